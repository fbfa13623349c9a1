/*
 * Finds a base's settings node in the value store and turns it into tables, shared fields, user
 * settings and preferred keys. Open settles the root and the settings node; Load then reads the
 * base root, whose id the lock is taken under, next the users and shared fields, and last the
 * tables. A lock held elsewhere is noted early but acted on only at the end. Both methods hold the
 * store lock while IdOf takes it again, so it has to allow nesting on one thread.
 */
#include <string>

#include "core/memory/StoreLock.h"
#include "core/store/BaseNodes.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeOperations.h"
#include "core/store/enS.h"
#include "platform/MessageBox.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/CurrentUserName.h"
#include "templates/tables/DefinitionMembers.h"
#include "templates/tables/SettingsKeys.h"

namespace {

constexpr int32_t kReadOnlyMode = 5;
constexpr std::u16string_view kErrorCaption = u"MarloBase error";

NodeId IdOf(uint32_t handle) {
  StoreLockGuard lock;
  const stNode* node = ValuePool().NodePtr(handle);
  return node ? node->id : NodeId{};
}

// A fresh object node with a new id, without parent.
uint32_t NewRootNode() {
  uint32_t node = 0;
  ValuePool().SetNode(node, enS::kEmpty, 0, 'o', 0);
  return node;
}

}  // namespace

bool COpenBase::Open() {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  uint32_t root = store.RootNode();
  const std::vector<uint32_t> children = ChildList(root);
  if (children.size() == 1) {
    root = children.front();
    store.SetRootNode(root);
  }
  uint32_t settings = ChildNodeByKey(root, setkey::kSettings)->Number();
  const stNode& rootRecord = *store.GetNode(root);
  // This happens when the settings node was the root's only child: the descent above then made it
  // the root. SaveSettings looks for it below the root, so it gets a parent again.
  if (settings == 0 && root != 0 &&
      (enS::Equal(NodeKeyOf(rootRecord), setkey::kSettings) ||
       enS::Equal(rootRecord.Key(), setkey::kSettings))) {
    // The root is itself a settings node: a new root above it.
    const uint32_t top = NewRootNode();
    store.SetParent(*store.NodePtr(root), top);
    settings = root;
    store.SetRootNode(top);
  }
  return Load(settings);
}

bool COpenBase::Load(uint32_t settings) {
  StoreLockGuard lock;
  settingsNode = settings;
  texts[kTitleText] = DefinitionText(settings, setkey::kTitle);
  texts[kNameText] = DefinitionText(settings, setkey::kName);
  texts[kDescriptionText] = DefinitionText(settings, setkey::kDescription);
  modeNumber = DefinitionInt(settings, setkey::kModeNumber);
  flagAU = DefinitionBool(settings, setkey::kFlagAU);
  flagEC = DefinitionBool(settings, setkey::kFlagEC);
  const CJValue id = DefinitionMember(settings, setkey::kBaseId);
  // A missing reference gives 0 and leads to a new root, stored back in the settings; with no
  // settings node either, no root is made.
  rootNode = id.Kind() == 'u' ? id.Word(0) & CMMValPool::kNumberMask : 0;
  if (rootNode == 0 && settings != 0) {
    rootNode = NewRootNode();
    SetMemberByHandle(settings, NodeRefValue('u', rootNode, setkey::kBaseId), false);
  }
  guid = IdOf(rootNode);
  // The lock is named after the root's id, so the root must exist by now; without one no lock is
  // asked for and it counts as taken.
  const bool lockTaken = rootNode == 0 || GlobalFieldSet().CreateBaseEvent(rootNode);

  userSettings.clear();
  for (uint32_t entry : DefinitionChildren(settings, setkey::kUser)) {
    std::u16string login = DefinitionText(entry, setkey::kLogin);
    if (login.empty()) continue;
    UserSettings user;
    user.accessLevel = DefinitionInt(entry, setkey::kLevel);
    user.node = entry;
    user.nodeId = IdOf(entry);
    for (const CJValue& text : DefinitionMembers(entry, setkey::kUserText)) {
      user.texts.push_back(text.GetText());
    }
    userSettings[std::move(login)] = std::move(user);
  }
  preferredTables = DefinitionRefKeys(settings, setkey::kPreferred);
  for (uint32_t holder : DefinitionChildren(settings, setkey::kSharedFields)) {
    for (uint32_t node : ChildList(holder)) {
      CFieldDef field;
      field.Load(node);
      if (!enS::IsEmptyName(field.key)) PutSharedField(field);
    }
  }
  // A second pass, so that each field is compiled with the whole map filled; where a key came
  // twice, only the later field is left.
  for (auto& [key, field] : sharedFields_) field.Compile();
  for (uint32_t holder : DefinitionChildren(settings, setkey::kTables)) {
    for (uint32_t node : ChildList(holder)) {
      auto table = std::make_unique<CTableDef>();
      table->owner = this;
      table->Load(node);
      if (enS::IsEmptyName(table->key)) continue;
      table->Prepare();
      AddTable(std::move(table));
    }
  }
  // Waits until here because SetReadOnly prepares the tables again and so needs them loaded. Mode
  // 5 is not below kWritableModes (2), so OpenBase leaves the journal suspended.
  if (!lockTaken) {
    std::u16string text = u"База \"" + texts[kNameText] +
                          u"\" уже открыта на этом компьютере!\nОткрывается копия только для чтения.";
    ShowMessageOutsideStoreLock(text, kErrorCaption, platform::MB_OK | platform::MB_ICONWARNING);
    SetReadOnly();
    modeWord = kReadOnlyMode;
  }
  return true;
}

bool COpenBase::SetReadOnly() {
  readOnly = true;
  CFieldSet& fields = GlobalFieldSet();
  fields.CloseBaseEvent();
  if (fields.userLogin.empty()) fields.userLogin = CurrentUserName();
  for (const std::unique_ptr<CTableDef>& table : tables_) table->Prepare();
  return true;
}

CTableDef* COpenBase::AddTableUnder(uint32_t mapKey, std::unique_ptr<CTableDef> table) {
  CTableDef* added = AddTable(std::move(table));
  // The table may now have two map entries but stands once in the lists. Bit 30 follows the rule
  // of TableMapKey: 0x80000001 is stored as 0xC0000001.
  tableMap_[mapKey | (mapKey & 0x80000000 ? enS::kKeyFormBit : 0)] = added;
  return added;
}
