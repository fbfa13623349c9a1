/*
 * Reads and writes a field's definition in the store, and turns its texts into a default value,
 * list entries and compiled expressions. Load fills the texts and the kind letter, and that letter
 * then decides how the default is parsed and which list is built. Expression texts stay plain text
 * until Compile runs, and GetValueOn evaluates what it produced; the list filter is compiled
 * later, on first use. Building a reference list changes the filter and position of the recordset
 * it reads.
 */
#include "templates/tables/CFieldDef.h"

#include <algorithm>

#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/StoreUtilities.h"
#include "core/store/ValueKinds.h"
#include "core/store/stNode.h"
#include "core/text/CTextSplitter.h"
#include "core/text/Currency.h"
#include "core/text/Format.h"
#include "core/text/LetterCase.h"
#include "core/text/NumberReaders.h"
#include "core/time/CDateTime.h"
#include "core/time/DateTexts.h"
#include "templates/expressions/ExprFormat.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CTableDef.h"
#include "templates/tables/DefinitionKeys.h"
#include "templates/tables/DefinitionMembers.h"
#include "templates/tables/RecordBaseState.h"

namespace {

// The index is the stored number. Both 0 and 7 give 's', so a field read as 7 is saved back as 0.
constexpr uint8_t kKindsByNumber[13] = {'s', 'i', 'd', 'c', 'f', 'a', 'l',
                                        's', 'b', 't', 'h', 'q', 'n'};

// The "|" items of a text (empty items kept, quotes not grouping).
CTextSplitter Items(std::u16string_view text) {
  CTextSplitter items;
  items.SetText(text, u'|', true, false);
  return items;
}

int64_t DecimalOf(std::u16string_view text) {
  std::size_t end = 0;
  return ParseIntW(text, end);
}

}  // namespace

// A number outside 0 to 12 becomes 'e', which FieldKindNumber turns into 13, so such a field is
// saved as 13 whatever number it had.
uint8_t FieldKindOfNumber(int32_t number) {
  return number >= 0 && number < 13 ? kKindsByNumber[number] : uint8_t('e');
}

int32_t FieldKindNumber(uint8_t kind) {
  switch (kind) {
    case 's': return 0;
    case 'i': return 1;
    case 'd': return 2;
    case 'c': return 3;
    case 'f': return 4;
    case 'a': return 5;
    case 'l': return 6;
    case 'b': return 8;
    case 't': return 9;
    case 'h': return 10;
    case 'q': return 11;
    case 'n': return 12;
    default: return 13;
  }
}

CFieldDef::CFieldDef(uint32_t fieldKey, std::u16string fieldCaption,
                     const int32_t (&accessWords)[5])
    : caption(std::move(fieldCaption)), key(fieldKey) {
  std::copy(std::begin(accessWords), std::end(accessWords), access);
}

void CFieldDef::Load(uint32_t node) {
  caption = DefinitionText(node, defkey::kCaption);
  kind = HasDefinitionMember(node, defkey::kKind)
             ? FieldKindOfNumber(DefinitionInt(node, defkey::kKind))
             : uint8_t('s');
  // Access levels come in two forms: a nested object with its own member names, or five members
  // directly in the node. Both key lists have the same order, so access[i] means the same level
  // either way; Save writes the direct form.
  const CJValue accessMember = DefinitionMember(node, defkey::kAccess);
  if (accessMember.Kind() == 'o') {
    const uint32_t object = accessMember.Word(0) & 0x3FFFFFFF;
    const uint32_t keys[5] = {defkey::kAccessRead, defkey::kAccessWrite, defkey::kAccessWriteMore,
                              defkey::kAccessAdd, defkey::kAccessDelete};
    for (int i = 0; i < 5; ++i) access[i] = DefinitionInt(object, keys[i]);
  } else {
    const uint32_t keys[5] = {defkey::kViewLevel, defkey::kEditLevel, defkey::kEditMoreLevel,
                              defkey::kAddLevel, defkey::kDeleteLevel};
    for (int i = 0; i < 5; ++i) access[i] = DefinitionInt(node, keys[i]);
  }
  key = DefinitionRefKey(node, defkey::kKey);
  if (key == 0) key = enS::kEmpty;
  format = DefinitionText(node, defkey::kFormat);
  defaultText = DefinitionText(node, defkey::kDefault);
  sourceTexts = DefinitionText(node, defkey::kSources);
  listText = DefinitionText(node, defkey::kList);
  refTableName = DefinitionText(node, defkey::kRefTable);
  refTableKey = refTableName.empty() ? enS::kEmpty : enS::FromText(refTableName);
  computedTexts = DefinitionText(node, defkey::kComputed);
  listFilterText = DefinitionText(node, defkey::kListFilter);
  defaultExprText = DefinitionText(node, defkey::kDefaultExpr);
  // A missing flag reads as true, which is why Save stores the member just for false.
  flag = HasDefinitionMember(node, defkey::kFlag) ? DefinitionBool(node, defkey::kFlag) : true;
  ParseDefault();
  if (kind == 'b' || kind == 't') BuildValueList(listText);
}

void CFieldDef::Save(uint32_t node) const {
  SaveDefinitionText(node, defkey::kCaption, caption);
  SaveDefinitionInt(node, defkey::kKind, FieldKindNumber(kind));
  const uint32_t keys[5] = {defkey::kViewLevel, defkey::kEditLevel, defkey::kEditMoreLevel,
                            defkey::kAddLevel, defkey::kDeleteLevel};
  for (int i = 0; i < 5; ++i) SaveDefinitionInt(node, keys[i], access[i]);
  SaveDefinitionRefKey(node, defkey::kKey, key, false);
  SaveDefinitionText(node, defkey::kFormat, format);
  SaveDefinitionText(node, defkey::kDefault, defaultText);
  SaveDefinitionText(node, defkey::kSources, sourceTexts);
  SaveDefinitionText(node, defkey::kList, listText);
  SaveDefinitionText(node, defkey::kRefTable, refTableName);
  SaveDefinitionText(node, defkey::kComputed, computedTexts);
  SaveDefinitionText(node, defkey::kListFilter, listFilterText);
  SaveDefinitionText(node, defkey::kDefaultExpr, defaultExprText);
  if (!flag) {
    CJValue value = EmptyValue();
    SetBool(value, false);
    SaveDefinitionMember(node, defkey::kFlag, value);
  }
}

void CFieldDef::Compile() {
  defaultExpression.reset();
  if (!defaultExprText.empty()) {
    defaultExpression.emplace();
    CExpression::Compile(defaultExprText, *defaultExpression);
  }
  if (kind == 'q' && !computedTexts.empty()) {
    const CTextSplitter items = Items(computedTexts);
    for (int i = 0; i < items.Count(); ++i) CExpression::Compile(items.ItemView(i), computed);
  }
  // Emptied first, so compiling again does not add the sources twice. Their order is kept, since
  // GetValueOn takes the first one that gives a value.
  sourceExpressions.clear();
  if (!sourceTexts.empty()) {
    const CTextSplitter items = Items(sourceTexts);
    for (int i = 0; i < items.Count(); ++i) {
      CExpression expression;
      CExpression::Compile(items.ItemView(i), expression);
      sourceExpressions.push_back(std::move(expression));
    }
  }
}

void CFieldDef::ParseDefault() {
  std::u16string text = defaultText;
  // Each "[FIRM]" is replaced before anything else is parsed: with firm 12, "[FIRM]-1" becomes
  // "12-1". The search goes on after the inserted number.
  if (text.find(u'[') != std::u16string::npos) {
    const std::u16string firm = FormatText(u"%d", CurrentFirmId());
    for (std::size_t at = text.find(u"[FIRM]"); at != std::u16string::npos;
         at = text.find(u"[FIRM]", at + firm.size())) {
      text.replace(at, 6, firm);
    }
  }
  if (EqualsNoCase(text, u"NULL")) {
    defaultValue = EmptyValue();
    return;
  }
  // NULL above leaves a plain empty value; AUTO leaves one marked with kind 'e', as CURRENT does
  // for kind 'a', so the two can be told apart.
  if (EqualsNoCase(text, u"AUTO")) {
    defaultValue = EmptyValue();
    defaultValue.SetKind('e');
    return;
  }
  CJValue value = EmptyValue();
  switch (kind) {
    case 'a':
      if (text == u"CURRENT") {
        defaultValue = EmptyValue();
        defaultValue.SetKind('e');
      }
      // Other texts of this kind leave defaultValue as it was, as do the kinds without a case.
      return;
    case 'b':
      value.SetKind('b');
      value.SetWord64(EqualsNoCase(text, u"TRUE") ? -1 : 0);
      break;
    case 'c': {
      const std::size_t point = text.find(u'.');
      const std::u16string_view all(text);
      const int64_t units = DecimalOf(all.substr(0, point));
      const int64_t hundredths =
          point == std::u16string::npos ? 0 : DecimalOf(all.substr(point + 1));
      // The value counts ten-thousandths, and the digits after the point are read as a number of
      // hundredths: "12.50" gives 12 * 10000 + 50 * 100 = 125000.
      value.InitCurrency(units * 10000 + hundredths * 100);
      break;
    }
    case 'd': {
      CDateTime moment;
      if (text != u"TODAY") {
        CTextSplitter parts;
        parts.SetText(text, u'-', true, false);
        int numbers[6] = {0, 0, 0, 0, 0, 0};
        // Missing parts stay 0 and parts past the sixth are ignored.
        for (int i = 0; i < 6 && i < parts.Count(); ++i) {
          numbers[i] = int(DecimalOf(parts.ItemView(i)));
        }
        moment.Set(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], true,
                   true);
      }
      value.SetKind('d');
      value.SetWord64(moment.GetRaw());
      break;
    }
    case 'f':
    case 'r':
    case 's':
      value.InitTextKind(kind, text);
      break;
    case 'i':
    case 't':
      SetInt64(value, DecimalOf(text));
      break;
    case 'l':
      SetReal(value, ParseNumberW(text));
      break;
    default:
      return;
  }
  defaultValue = value;
}

// Returns the number of entries, or 0 with valueList untouched when no branch applies. A reference
// table comes first; in the other lists the ids are positions, so "Yes|No" gives 0 for Yes and 1
// for No.
int32_t CFieldDef::BuildValueList(std::u16string_view list) {
  if (IsReferenceKind(kind) && !refTableName.empty()) return BuildReferenceList();
  if ((kind == 'b' || kind == 't') && !list.empty()) {
    valueList.clear();
    const CTextSplitter items = Items(list);
    for (int i = 0; i < items.Count(); ++i) valueList.emplace_back(uint32_t(i), items.GetItem(i));
    return int32_t(valueList.size());
  }
  if (kind == 'i' && enS::Equal(key, defkey::kLevelKey)) {
    valueList.clear();
    if (owningTable != nullptr) {
      for (std::size_t i = 0; i < owningTable->levelMaps.size(); ++i) {
        valueList.emplace_back(uint32_t(i), owningTable->levelMaps[i].name);
      }
    }
    return int32_t(valueList.size());
  }
  return 0;
}

int32_t CFieldDef::BuildReferenceList() {
  CRecordList* records = GlobalFieldSet().OpenRecordset(refTableKey);
  // Emptied before the check, so a table that cannot be opened leaves no entries from an earlier
  // build.
  valueList.clear();
  if (records == nullptr) return 0;
  const bool filtered = !listFilterText.empty();
  if (filtered) {
    if (listFilter.Tokens().empty()) CExpression::Compile(listFilterText, listFilter);
    records->FilterBy(listFilter);
  } else {
    records->ApplyFilter({});
  }
  CRecField* shortName = records->FieldByKey(CRecordList::kShortNameKey);
  for (records->First(); !records->AtEnd(); records->Next()) {
    valueList.emplace_back(records->Current(), shortName->GetText());
  }
  if (!filtered) records->ApplyFilter({});
  return int32_t(valueList.size());
}

bool CFieldDef::IsReadOnly() const {
  const int32_t editLevel = access[kEditLevel];
  // -1 needs its own test because no level of 0 or more is below it: it locks the field for
  // everyone. Otherwise level 3 cannot edit a field with edit level 5, while level 5 can, unless
  // the journal is suspended.
  return JournalSuspended() || editLevel == -1 || CurrentAccessLevel() < editLevel;
}

void CFieldDef::AddTableKey(uint32_t tableKey) {
  for (uint32_t known : tableKeys) {
    if (enS::Equal(known, tableKey)) return;
  }
  tableKeys.push_back(tableKey);
}

// The first key, in the order of adding, that the base prefers wins. With keys A, B, C and B
// preferred the result is B; with none preferred, or no base, it is the last one added, C.
uint32_t CFieldDef::TableKey() const {
  if (tableKeys.empty()) return enS::kEmpty;
  const COpenBase* base = owningTable != nullptr ? owningTable->owner : nullptr;
  if (base != nullptr) {
    for (uint32_t tableKey : tableKeys) {
      if (KeyListContains(base->preferredTables, tableKey)) return tableKey;
    }
  }
  return tableKeys.back();
}

// Goes by the kind of the value, not of the field; a kind without a case gives empty text. The
// field's own format is used for 'i' and 'l' alone.
std::u16string CFieldDef::FormatValue(const CJValue& value) const {
  switch (value.Kind()) {
    case 's':
      return value.GetText();
    case 'b': {
      // Entry 0 is the text for true and entry 1 the one for false, as in "Yes|No"; a list too
      // short for the index gives empty text.
      const std::size_t index = value.Word64() != 0 ? 0 : 1;
      return index < valueList.size() ? valueList[index].text : std::u16string();
    }
    case 'i':
      return ExprSafeFormatWhole(format.empty() ? u"%d" : format, FormatArg(value.Word64()));
    case 'l':
      return ExprSafeFormatWhole(format.empty() ? u"%.3f" : format, FormatArg(value.Real()));
    case 'c':
      return FormatCurrency(value.Word64(), 1);
    case 'd':
      return FormatDateValue(CDateTime(value.Word64()), 0);
    default:
      return {};
  }
}

void CFieldDef::GetValueOn(CJValue& result, bool useSources, uint32_t node,
                           const CRecordList* list) {
  stNode* record = ValuePool().GetNode(node);
  if (IsComputed()) {
    computed.Evaluate(result, 1, 0, 0, record);
    return;
  }
  if (HasSources()) {
    // For the list's own key field the stored value is taken even though the field has sources,
    // and whatever useSources says.
    const bool isKey =
        list != nullptr && enS::Equal(list->KeyOfNode(record->value), key);
    if (isKey) {
      result = record->GetField(key, false);
      return;
    }
    result = EmptyValue();
    if (!useSources) return;
    // Sources are tried in order until one gives a non-empty value; if none does, the result stays
    // as the last one left it.
    for (CExpression& source : sourceExpressions) {
      source.Evaluate(result, 1, 0, 0, ValuePool().GetNode(node));
      if (!result.IsEmpty()) return;
    }
    return;
  }
  result = record->GetField(key, false);
}
