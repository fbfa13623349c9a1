/*
 * Reads a tab's definition from its node, replacing name, number and field keys on each load.
 */
#include "templates/tables/scTab.h"

#include "templates/tables/DefinitionKeys.h"
#include "templates/tables/DefinitionMembers.h"

void scTab::Load(uint32_t node) {
  name = DefinitionText(node, defkey::kEntryName);
  number = DefinitionInt(node, defkey::kAccess);
  fieldKeys = DefinitionRefKeys(node, defkey::kEntryList);
}
