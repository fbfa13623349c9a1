/*
 * Writes a base's settings back into the value store under the keys Load reads. SaveSettings
 * replaces the whole settings node and WriteSettings fills the new one: base root, texts, flags,
 * preferred keys, then a holder node each for the shared fields and the tables, and last an entry
 * per user.
 */
#include "core/memory/StoreLock.h"
#include "core/store/BaseNodes.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/DefinitionMembers.h"
#include "templates/tables/SettingsKeys.h"

namespace {

// A fresh object child of parent under key.
uint32_t NewChild(uint32_t parent, uint32_t key) {
  uint32_t child = 0;
  ValuePool().SetNode(child, key, 0, 'o', parent);
  return child;
}

void PutBool(uint32_t node, uint32_t key, bool truth) {
  CJValue value = EmptyValue();
  SetBool(value, truth);
  value.SetKey(key);
  SetMemberByHandle(node, value, false);
}

}  // namespace

void COpenBase::UserSettings::Save(uint32_t settings, std::u16string_view login) const {
  const uint32_t entry = NewChild(settings, setkey::kUser);
  SaveDefinitionText(entry, setkey::kLogin, login);
  SaveDefinitionInt(entry, setkey::kLevel, accessLevel);
  for (const std::u16string& each : texts) {
    CJValue value = EmptyValue();
    SetTextValue(value, each);
    // One member per text under the same key; Load gathers them all into the entry's texts.
    SaveDefinitionMember(entry, setkey::kUserText & ~enS::kKeyFormBit, value, true);
  }
}

void COpenBase::WriteSettings(uint32_t node) const {
  StoreLockGuard lock;
  // Stored as a reference by handle; without it the next Load would make a new root with a new id.
  if (rootNode != 0) SetMemberByHandle(node, NodeRefValue('u', rootNode, setkey::kBaseId), false);
  SaveDefinitionText(node, setkey::kTitle, texts[kTitleText]);
  SaveDefinitionText(node, setkey::kDescription, texts[kDescriptionText]);
  SaveDefinitionText(node, setkey::kName, texts[kNameText]);
  PutBool(node, setkey::kFlagAU, flagAU);
  PutBool(node, setkey::kFlagEC, flagEC);
  SaveDefinitionInt(node, setkey::kModeNumber, modeNumber);
  for (uint32_t key : preferredTables) SaveDefinitionRefKey(node, setkey::kPreferred, key, true);
  const uint32_t shared = NewChild(node, setkey::kSharedFields);
  for (const auto& [key, field] : sharedFields_) field.Save(NewChild(shared, field.key));
  const uint32_t tables = NewChild(node, setkey::kTables);
  for (const std::unique_ptr<CTableDef>& table : tables_) {
    // The users table is left out because OpenUsersTable builds it anew when a base is opened;
    // saved here, it would be loaded as well.
    if (table.get() != usersTable) table->Save(NewChild(tables, table->key));
  }
  for (const auto& [login, user] : userSettings) user.Save(node, login);
}

bool COpenBase::SaveSettings() {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  uint32_t root = store.RootNode();
  if (root == 0) {
    store.SetNode(root, enS::kEmpty, 0, 'o', 0);
    store.SetRootNode(root);
  }
  const uint32_t old = ChildNodeByKey(root, setkey::kSettings)->Number();
  // Deleted before the new node is made, so that the root does not hold two settings nodes under
  // one key.
  if (old != 0) store.DeleteNode(old);
  settingsNode = NewChild(root, setkey::kSettings);
  WriteSettings(settingsNode);
  return true;
}
