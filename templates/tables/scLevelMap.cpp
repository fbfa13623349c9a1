/*
 * Converts a level map between its node and a vector of values counted from 0. Text lists count
 * from 1 and are shifted on reading, while integer members pass unshifted both ways.
 */
#include "templates/tables/scLevelMap.h"

#include <algorithm>

#include "core/store/CJValue.h"
#include "core/store/ValueKinds.h"
#include "core/text/CTextSplitter.h"
#include "core/text/NumberReaders.h"
#include "core/store/NodeOperations.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/DefinitionKeys.h"
#include "templates/tables/DefinitionMembers.h"

void scLevelMap::Load(uint32_t node) {
  name = DefinitionText(node, defkey::kEntryName);
  const std::vector<CJValue> members = DefinitionMembers(node, defkey::kEntryList);
  values.clear();
  hasArray = false;
  // Without members the map has no array, and Get then returns the level it was asked for.
  if (members.empty()) return;
  if (members.size() == 1 && IsTextKind(members[0].Kind())) {
    SetValuesFromText(members[0].GetText());
    return;
  }
  hasArray = true;
  for (const CJValue& member : members) values.push_back(member.ToInt());
}

void scLevelMap::SetValuesFromText(std::u16string_view text) {
  CTextSplitter items;
  items.SetText(text, u'|', false, false);
  values.clear();
  hasArray = true;
  for (int32_t i = 0; i < items.Count(); ++i) {
    std::size_t end = 0;
    // The text "1|3" becomes the values 0 and 2, which Save writes as integers, so reloading does
    // not subtract again.
    values.push_back(int32_t(ParseIntW(items.GetItem(i), end)) - 1);
  }
}

void scLevelMap::Save(uint32_t node) const {
  SaveDefinitionText(node, defkey::kEntryName, name);
  if (!hasArray) return;
  for (int32_t value : values) {
    CJValue number = EmptyValue();
    SetInt(number, value);
    SaveDefinitionMember(node, defkey::kEntryList, number, true);
  }
}

int32_t scLevelMap::Get(int32_t i) const {
  if (!hasArray) return i;
  if (values.empty()) return 0;
  // With values 0 and 2, Get(5) gives 2 and Get(-1) gives 0.
  return values[std::size_t(std::clamp(i, 0, int32_t(values.size()) - 1))];
}
