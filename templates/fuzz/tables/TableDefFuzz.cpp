// Fuzz target for table and field definitions. The input is a small program that builds
// definition nodes: each step is a byte choosing a member key of the definitions (or a tab or
// level-map child, or a step back up), a byte choosing the member's kind and its payload bytes.
// The nodes are loaded as a table with its fields, prepared, and every field of a record made
// of the same members is shown as text. No crash, no hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/NodeOperations.h"
#include "core/text/CodePage1251.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CTableDef.h"
#include "templates/tables/DefinitionKeys.h"
#include "tests/support/FuzzSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using testsupport::Require;

constexpr uint32_t kMemberKeys[] = {
    defkey::kCaption, defkey::kKind,       defkey::kAccess,     defkey::kViewLevel,
    defkey::kEditLevel, defkey::kKey,      defkey::kFormat,     defkey::kDefault,
    defkey::kSources, defkey::kList,       defkey::kRefTable,   defkey::kComputed,
    defkey::kListFilter, defkey::kDefaultExpr, defkey::kFlag,   defkey::kCount,
    defkey::kShortName, defkey::kSort,     defkey::kOwnerFilter, defkey::kNumber,
    defkey::kEntryName, defkey::kEntryList, defkey::kKeyList,   defkey::kLink,
    defkey::kFlagBooleans[0], defkey::kFlagBooleans[4], 0xC4990000, 0xC5100000};
constexpr std::size_t kKeyCount = sizeof(kMemberKeys) / sizeof(kMemberKeys[0]);
// Field keys the fuzzed references name, so that tabs find shared fields.
constexpr uint32_t kFieldKeys[] = {0xCE000000, 0xCE400000, 0xCE800000, 0xCEC00000};

struct Reader {
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
};

CJValue FuzzedValue(Reader& input) {
  CJValue value = EmptyValue();
  const uint8_t kind = input.Byte() % 7;
  switch (kind) {
    case 0: {
      std::string text;
      const int length = input.Byte() % 24;
      for (int i = 0; i < length && input.More(); ++i) text += char(input.Byte());
      SetTextValue(value, FromCp1251(text));
      break;
    }
    case 1:
      SetInt64(value, int64_t(int8_t(input.Byte())) * (input.Byte() + 1));
      break;
    case 2:
      SetBool(value, input.Byte() & 1);
      break;
    case 3:
      value.SetKind('n');
      value.SetWord(1, kFieldKeys[input.Byte() % 4]);
      break;
    case 4:
      SetReal(value, double(int8_t(input.Byte())) / 4.0);
      break;
    case 5:
      SetCurrency(value, int64_t(int8_t(input.Byte())) * 10000);
      break;
    default:
      value.SetKind('d');
      value.SetWord64(int64_t(input.Byte()) << (input.Byte() % 40));
      break;
  }
  return value;
}

// Builds nodes from the input below root; child steps open tabs and level maps.
void BuildNodes(Reader& input, uint32_t root, int budget) {
  std::vector<uint32_t> stack{root};
  while (input.More() && budget-- > 0) {
    const uint8_t step = input.Byte();
    if (step == 0xFF) {
      if (stack.size() > 1) stack.pop_back();
      continue;
    }
    if (step >= 0xF0 && stack.size() < 4) {
      uint32_t child = 0;
      const uint32_t key = step & 1 ? defkey::kTabs : defkey::kLevelMaps;
      ValuePool().SetNode(child, key, 0, 'o', stack.back());
      stack.push_back(child);
      continue;
    }
    CJValue value = FuzzedValue(input);
    value.SetKey(kMemberKeys[step % kKeyCount]);
    SetMemberByHandle(stack.back(), value, (step & 0x80) != 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::ScriptedPresenter presenter;
  presenter.Clear();
  ResetMemoryPools();
  Reader input{data, data != nullptr ? size : 0};

  COpenBase base;
  for (uint32_t fieldKey : kFieldKeys) {
    const uint32_t fieldNode = NewNodeHandle();
    BuildNodes(input, fieldNode, 12);
    CFieldDef field;
    field.Load(fieldNode);
    field.key = fieldKey;
    base.PutSharedField(field);
  }
  const uint32_t tableNode = NewNodeHandle();
  BuildNodes(input, tableNode, 64);
  auto loaded = std::make_unique<CTableDef>();
  loaded->owner = &base;
  loaded->Load(tableNode);
  CTableDef& table = *base.AddTable(std::move(loaded));
  table.Prepare();
  Require(table.count >= 1, "count word below 1");
  for (const scLevelMap& map : table.levelMaps) {
    Require(map.Count() < 0 || map.Get(map.Count() + 5) == map.Get(map.Count() - 1),
            "level past the end is not the last");
  }

  // A record under the table's key with the members of the rest of the input.
  const uint32_t parent = NewNodeHandle();
  uint32_t record = 0;
  ValuePool().SetNode(record, table.key, 0, 'o', parent);
  BuildNodes(input, record, 32);
  CRecordList list(&table);
  if (list.BindTable(parent)) {
    list.First();
    for (CRecField& field : list.FieldAccessors()) {
      (void)field.GetText();
      CJValue value = EmptyValue();
      field.GetValue(value, true);
    }
    for (uint32_t builtIn : {CRecordList::kShortNameKey, CRecordList::kKeyFieldKey,
                             CRecordList::kLevelKey}) {
      if (CRecField* field = list.FieldByKey(builtIn)) (void)field->GetText();
    }
    list.Sort();
  }
  return 0;
}
