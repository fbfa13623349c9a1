/*
 * Converts a table definition between its stored node and its working form. Load reads the
 * members, then copies the fields named on the tabs from the shared fields of `owner`, so the
 * owner has to be set first. Prepare follows Load, because it compiles the sort, short-name and
 * field expressions from the texts that Load left. Each field points back at its table, so copying
 * a definition and adding a field both redirect that pointer.
 */
#include "templates/tables/CTableDef.h"

#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/text/CTextSplitter.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/DefinitionKeys.h"
#include "templates/tables/DefinitionMembers.h"
#include "templates/tables/RecordBaseState.h"

namespace {

constexpr uint32_t kAccessKeys[5] = {defkey::kViewLevel, defkey::kEditLevel,
                                     defkey::kEditMoreLevel, defkey::kAddLevel,
                                     defkey::kDeleteLevel};

// The flags word of eight booleans: each present one sets or clears its bit.
uint32_t FlagsFromBooleans(uint32_t node, const uint32_t (&keys)[8]) {
  // Starting from the defaults means an absent boolean keeps its default bit. With 0xD0, a true at
  // index 2 gives 0xD4, a false at index 4 gives 0xC0, and a node with none of the keys gives
  // 0xD0.
  uint32_t flags = CTableDef::kDefaultFlags;
  for (int bit = 0; bit < 8; ++bit) {
    if (!HasDefinitionMember(node, keys[bit])) continue;
    if (DefinitionBool(node, keys[bit])) {
      flags |= 1u << bit;
    } else {
      flags &= ~(1u << bit);
    }
  }
  return flags;
}

// Writes false bits as well as true ones: bits 4, 6 and 7 are on by default, so leaving out a
// false would load it back as set.
void SaveBooleans(uint32_t node, const uint32_t (&keys)[8], uint32_t flags) {
  for (int bit = 0; bit < 8; ++bit) {
    CJValue value = EmptyValue();
    SetBool(value, (flags >> bit) & 1);
    SaveDefinitionMember(node, keys[bit], value);
  }
}

// A new object child of the node under key.
uint32_t NewChild(uint32_t node, uint32_t key) {
  uint32_t child = 0;
  ValuePool().SetNode(child, key, 0, 'o', node);
  return child;
}

// Text before the first `marker`; true when there was one.
bool CutAt(std::u16string& text, std::u16string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == std::u16string::npos) return false;
  text.erase(at);
  return true;
}

}  // namespace

CTableDef::CTableDef()
    : shortNameField(0xC5970000, u"Краткое название записи"),
      keyField(0xC4990000),
      levelField(0xC5100000) {}

CTableDef::CTableDef(const CTableDef& other) : TableDefinition(other) { *this = other; }

// Copies member by member, then adopts the fields, since a copied field must name this definition
// and not `other`. The owner is copied as a pointer, so both definitions refer to the same base.
CTableDef& CTableDef::operator=(const CTableDef& other) {
  if (this == &other) return *this;
  fields = other.fields;
  owner = other.owner;
  shortNameField = other.shortNameField;
  key = other.key;
  count = other.count;
  name = other.name;
  keyField = other.keyField;
  levelField = other.levelField;
  sortKeys = other.sortKeys;
  ascending = other.ascending;
  shortNameText = other.shortNameText;
  sortText = other.sortText;
  ownerFilterText = other.ownerFilterText;
  flags = other.flags;
  std::copy(std::begin(other.access), std::end(other.access), access);
  number = other.number;
  tabs = other.tabs;
  levelMaps = other.levelMaps;
  keyList = other.keyList;
  linkKey = other.linkKey;
  prepared = other.prepared;
  AdoptFields();
  return *this;
}

void CTableDef::AdoptFields() {
  for (CFieldDef& field : fields) field.owningTable = this;
  for (CFieldDef* builtIn : {&shortNameField, &keyField, &levelField}) {
    // A built-in field without an owning table stays without one here; Prepare is what first
    // attaches the three of them.
    if (builtIn->owningTable != nullptr) builtIn->owningTable = this;
  }
}

// The key and the flags must be read before the closing loop, because FindOrAddField uses both.
// Tabs, level maps and the key list are replaced, while fields already in the table stay and are
// not added twice.
void CTableDef::Load(uint32_t node) {
  key = DefinitionRefKey(node, defkey::kKey);
  if (key == 0) key = enS::kEmpty;
  // A count of zero or below is raised to 1, the one value Save leaves out of the node.
  count = std::max(DefinitionInt(node, defkey::kCount), 1);
  name = DefinitionText(node, defkey::kCaption);
  shortNameText = DefinitionText(node, defkey::kShortName);
  sortText = DefinitionText(node, defkey::kSort);
  ownerFilterText = DefinitionText(node, defkey::kOwnerFilter);
  flags = FlagsFromBooleans(node, defkey::kFlagBooleans);
  for (int i = 0; i < 5; ++i) access[i] = DefinitionInt(node, kAccessKeys[i]);
  number = DefinitionInt(node, defkey::kNumber);
  tabs.clear();
  for (uint32_t child : DefinitionChildren(node, defkey::kTabs)) {
    tabs.emplace_back();
    tabs.back().Load(child);
  }
  levelMaps.clear();
  for (uint32_t child : DefinitionChildren(node, defkey::kLevelMaps)) {
    levelMaps.emplace_back();
    levelMaps.back().Load(child);
    // One stored level map is enough to make the table levelled, even when its boolean says false.
    // This works only after the flags word has been read, which would overwrite the bit.
    flags |= kLevelledFlag;
  }
  keyList.Clear();
  for (uint32_t listed : DefinitionRefKeys(node, defkey::kKeyList)) keyList.Push(listed);
  linkKey = HasDefinitionMember(node, defkey::kLink) ? DefinitionRefKey(node, defkey::kLink)
                                                     : uint32_t(enS::kEmpty);
  // Applies to exactly one tab; among two or more, a tab without keys stays empty.
  if (tabs.size() == 1 && tabs[0].fieldKeys.empty()) {
    // A lone tab without keys shows every field: the table's, else all the base shares.
    for (const CFieldDef& field : fields) tabs[0].fieldKeys.push_back(field.key);
    if (tabs[0].fieldKeys.empty() && owner != nullptr) {
      for (const auto& [mapKey, field] : owner->SharedFields()) {
        tabs[0].fieldKeys.push_back(field.key);
      }
    }
  }
  // Fields are added in the order the tabs name them, and a key on two tabs yields one field. A
  // key that neither the table nor the base knows adds nothing, yet it stays in the tab's list.
  for (const scTab& tab : tabs) {
    for (uint32_t fieldKey : tab.fieldKeys) FindOrAddField(fieldKey);
  }
}

// Field definitions are not written, only their keys on the tabs; Load takes the fields from the
// base again.
void CTableDef::Save(uint32_t node) const {
  SaveDefinitionRefKey(node, defkey::kKey, key);
  if (count != 1) SaveDefinitionInt(node, defkey::kCount, count);
  SaveDefinitionText(node, defkey::kCaption, name);
  SaveDefinitionText(node, defkey::kShortName, shortNameText);
  SaveDefinitionText(node, defkey::kSort, sortText);
  SaveDefinitionText(node, defkey::kOwnerFilter, ownerFilterText);
  SaveBooleans(node, defkey::kFlagBooleans, flags);
  for (int i = 0; i < 5; ++i) SaveDefinitionInt(node, kAccessKeys[i], access[i]);
  SaveDefinitionInt(node, defkey::kNumber, number);
  for (const scTab& tab : tabs) {
    const uint32_t child = NewChild(node, defkey::kTabs);
    SaveDefinitionText(child, defkey::kEntryName, tab.name);
    SaveDefinitionInt(child, defkey::kAccess, tab.number);
    for (uint32_t fieldKey : tab.fieldKeys) {
      // Appending places each key after the ones already written, so Load sees them in the tab's
      // order.
      SaveDefinitionRefKey(child, defkey::kEntryList, fieldKey, true);
    }
  }
  for (const scLevelMap& map : levelMaps) map.Save(NewChild(node, defkey::kLevelMaps));
  for (int32_t i = 0; i < keyList.Count(); ++i) {
    SaveDefinitionRefKey(node, defkey::kKeyList, keyList.At(i), true);
  }
  SaveDefinitionRefKey(node, defkey::kLink, linkKey);
}

void CTableDef::Prepare() {
  prepared = true;
  sortKeys.clear();
  if (!sortText.empty()) {
    ascending = true;
    std::u16string keysText = sortText;
    // The marker goes before the split, or it would end up in the last expression. "A|B DESC"
    // becomes "A|B ", which gives two sort keys and a descending order that holds for the whole
    // sort. Only the two spellings "DESC" and "desc" are recognized.
    if (CutAt(keysText, u"DESC")) ascending = false;
    if (CutAt(keysText, u"desc")) ascending = false;
    CTextSplitter items;
    items.SetText(keysText, u'|', false, false);
    for (int i = 0; i < items.Count(); ++i) {
      CExpression expression;
      CExpression::Compile(items.ItemView(i), expression);
      sortKeys.push_back(std::move(expression));
    }
  }
  // Without a short-name expression the first field's key serves as one. The fallback is stored in
  // the definition itself, so a later Save writes it too.
  if (shortNameText.empty() && !fields.empty()) shortNameText = enS::ToText(fields[0].key);
  shortNameField.computedTexts = shortNameText;
  // The earlier result is dropped first, so an empty text leaves no old expression behind.
  shortNameField.computed.Reset();
  if (!shortNameText.empty()) CExpression::Compile(shortNameText, shortNameField.computed);
  shortNameField.kind = 'q';
  for (CFieldDef* builtIn : {&shortNameField, &keyField, &levelField}) builtIn->owningTable = this;
  for (CFieldDef& field : fields) {
    field.Compile();
    // A field of kind 'q' with an expression gets its value by computation, so its reference
    // table's name and key are both cleared, after its own Compile has run.
    if (field.kind == 'q' && !field.computedTexts.empty()) {
      field.refTableName.clear();
      field.refTableKey = enS::kEmpty;
    }
  }
}

// The base's shared field wins over the table's own copy, so a change through the result may
// affect the whole base. Of the built-in fields only the short name is found here. A pointer into
// `fields` holds only until that vector grows.
CFieldDef* CTableDef::FindField(uint32_t fieldKey) {
  if (owner != nullptr) {
    if (CFieldDef* shared = owner->SharedField(fieldKey)) return shared;
  }
  for (CFieldDef& field : fields) {
    if (enS::Equal(field.key, fieldKey)) return &field;
  }
  if (enS::Equal(fieldKey, shortNameField.key)) return &shortNameField;
  return nullptr;
}

CFieldDef* CTableDef::FindFieldByName(std::u16string_view fieldName) {
  return FindField(enS::FromText(fieldName));
}

// Searches the table's own fields first, the reverse of FindField, so a repeated call returns the
// existing copy.
CFieldDef* CTableDef::FindOrAddField(uint32_t fieldKey) {
  for (CFieldDef& field : fields) {
    if (enS::Equal(field.key, fieldKey)) return &field;
  }
  CFieldDef* shared = owner != nullptr ? owner->SharedField(fieldKey) : nullptr;
  if (shared == nullptr) return nullptr;
  // The shared field is told of this table before the copy is taken from it.
  if (flags & kRememberFlag) shared->AddTableKey(key);
  fields.push_back(*shared);
  fields.back().owningTable = this;
  return &fields.back();
}

bool CTableDef::IsVisible() const {
  const int32_t viewLevel = access[kViewLevel];
  // The test for -1 has to stand alone, since -1 is not above an ordinary user level. With view
  // level 3, a user at level 2 is refused and one at level 3 passes.
  if (viewLevel == -1 || viewLevel > CurrentAccessLevel()) return false;
  // Bit 0x10 must be set and bit 0x08 clear: the default 0xD0 gives 0x10 and passes, 0xD8 gives
  // 0x18 and fails.
  return (flags & 0x18) == 0x10;
}

void CTableDef::AddLevelMap(std::u16string_view mapName, std::u16string_view numbers) {
  flags |= kLevelledFlag;
  scLevelMap map;
  map.name = std::u16string(mapName);
  map.SetValuesFromText(numbers);
  levelMaps.push_back(std::move(map));
}

CTableDef& DefaultTableDef() {
  // Built on the first call and shared from then on, so a change made through the reference is
  // seen by later callers.
  static CTableDef table;
  return table;
}

uint32_t TableFlagsLoad(uint32_t node) { return FlagsFromBooleans(node, defkey::kFlagBooleans2); }

void TableFlagsSave(uint32_t node, uint32_t flagsWord) {
  SaveBooleans(node, defkey::kFlagBooleans2, flagsWord);
}
