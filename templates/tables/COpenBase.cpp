/*
 * Keeps the tables and shared fields of a base. tables_ owns the definitions, while tableMap_ and
 * tableList_ hold plain pointers to them for the lookup by key, so the three must change together.
 */
#include "templates/tables/COpenBase.h"

#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"

namespace {

// Clears bit 30: 0xC0000001 and 0x80000001 both become 0x80000001 and share one entry.
uint32_t MapKey(uint32_t key) { return key & ~enS::kKeyFormBit; }

// The table map holds packed names with bit 30 set, so that either form finds its table.
uint32_t TableMapKey(uint32_t key) { return key & 0x80000000 ? key | enS::kKeyFormBit : key; }

}  // namespace

CTableDef* COpenBase::AddTable(std::unique_ptr<CTableDef> table) {
  table->owner = this;
  CTableDef* added = table.get();
  // A second table with the same key takes over the map entry; the first stays owned and listed.
  tableMap_[TableMapKey(added->key)] = added;
  tableList_.push_back(added);
  tables_.push_back(std::move(table));
  return added;
}

CTableDef* COpenBase::FindTable(uint32_t key) const {
  const TableDefinition* found = FindTableByKey(tableMap_, tableList_, TableMapKey(key));
  // Every table of the base is one of its own, held non-const.
  return const_cast<CTableDef*>(static_cast<const CTableDef*>(found));
}

CTableDef* COpenBase::FindTableByName(std::u16string_view tableName) const {
  return FindTable(enS::FromText(tableName));
}

CFieldDef* COpenBase::SharedField(uint32_t key) {
  auto found = sharedFields_.find(MapKey(key));
  return found != sharedFields_.end() ? &found->second : nullptr;
}

CFieldDef& COpenBase::PutSharedField(const CFieldDef& field) {
  return sharedFields_[MapKey(field.key)] = field;
}

// modeWord, templateFolders and textFile are not touched, so OpenBase sets modeWord itself.
void COpenBase::Close() {
  tableMap_.clear();
  secondMap.clear();
  tableList_.clear();
  tables_.clear();
  preferredTables.clear();
  for (std::u16string& each : texts) each.clear();
  for (std::u16string& each : folderTexts) each.clear();
  text.clear();
  userSettings.clear();
  sharedFields_.clear();
  settingsNode = 0;
  modeNumber = 0;
  flagAU = flagEC = readOnly = false;
  usersTable = nullptr;
  rootNode = 0;
  guid = NodeId{};
}
