/*
 * Opens and closes the record base of a field set. OpenBase settles the full path, closes what was
 * open, derives the folder texts, loads the file into the value store and lets openBase read its
 * settings there; the users table and the preferred tables then go into registry_ as record lists
 * built on openBase's tables. The base lock is asked for inside openBase.Open, through the global
 * field set, and its outcome comes back as modeWord, which decides whether the journal resumes.
 */
#include <filesystem>
#include <string>

#include "core/notation/ValueTextLoad.h"
#include "core/settings/AppFolders.h"
#include "core/store/BaseNodes.h"
#include "core/store/MemoryPools.h"
#include "core/store/StoreUtilities.h"
#include "core/store/enS.h"
#include "core/stream/CValStreamWriter.h"
#include "core/text/PathText.h"
#include "platform/OsPath.h"
#include "templates/tables/BaseLockFile.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CurrentUserName.h"
#include "templates/tables/RecordBaseState.h"
#include "templates/tables/SettingsKeys.h"
#include "templates/tables/UsersObject.h"

namespace {

constexpr uint32_t kUsersLoginKey = 0xE7200000;
constexpr std::u16string_view kUsersTableName = u"Пользователи базы";
constexpr std::u16string_view kLoginCaption = u"Имя";
constexpr int32_t kWritableModes = 2;

// A relative base path names a file of the current base's folder, else of the data folder;
// false when that is needed and cannot be had.
bool FullBasePath(std::u16string_view path, std::u16string folder, std::u16string& full) {
  if (path.empty() || path.front() == u'/') {
    full = std::u16string(path);
    return true;
  }
  if (folder.empty() && !GetAppDataFolder(folder, false)) return false;
  while (!folder.empty() && folder.back() == u'/') folder.pop_back();
  // The loop above removed closing slashes, so `/srv/b//` and `main` give `/srv/b/main`, and a
  // bare `/` gives `/main`.
  full = folder + u"/" + std::u16string(path);
  return true;
}

bool FileExists(std::u16string_view path) {
  std::error_code error;
  return std::filesystem::is_regular_file(platform::ToOsPath(path), error);
}

}  // namespace

bool CFieldSet::CreateBaseEvent(uint32_t rootNode) {
  // Without this, Take would run while the old lock is still held.
  baseLock.reset();
  NodeId id{};
  if (const stNode* node = ValuePool().NodePtr(rootNode)) id = node->id;
  BaseLockFile::Result result = BaseLockFile::Result::kFailed;
  baseLock = BaseLockFile::Take(GuidToTextA(id), result);
  // kFailed gives true as well, so Load makes a read-only copy for kHeldElsewhere alone.
  return result != BaseLockFile::Result::kHeldElsewhere;
}

bool CFieldSet::CloseBaseEvent() {
  if (!baseLock) return false;
  baseLock.reset();
  return true;
}

bool CFieldSet::OpenUsersTable() {
  auto table = std::make_unique<CTableDef>();
  table->owner = &openBase;
  table->key = kUserNodeKey;
  table->flags &= ~0xFFu;
  table->name = std::u16string(kUsersTableName);
  table->shortNameText = u"NM";
  table->sortText = u"NM";
  CFieldDef* login = table->FindOrAddField(kUsersLoginKey);
  if (login == nullptr) {
    table->fields.emplace_back(kUsersLoginKey);
    login = &table->fields.back();
  }
  login->key = kUsersLoginKey;
  login->caption = std::u16string(kLoginCaption);
  login->kind = 's';
  table->Prepare();
  // The table's own key is kUserNodeKey, yet it must also be found under kUsersTableKey, so it
  // gets both map entries. usersTable marks it for WriteSettings, which leaves it out of the saved
  // settings.
  CTableDef* stored = openBase.AddTableUnder(kUsersTableKey, std::move(table));
  openBase.usersTable = stored;
  auto list = std::make_unique<CRecordList>(stored);
  list->OpenTable();
  registry_[kUsersTableKey] = std::move(list);
  return true;
}

bool CFieldSet::OpenBase(std::u16string_view given) {
  std::u16string path;
  // Resolved before anything closes, since closing clears the folder text that a relative path
  // rests on.
  if (!FullBasePath(given, openBase.folderTexts[COpenBase::kFolderText], path)) {
    // Nothing is opened beside the program; the open base stays as it was.
    ShowDataFolderNotWritable(false);
    return false;
  }
  SetJournalSuspended(true);
  CloseBase();
  registry_.clear();
  ResetWalk();
  openCloseFlag = 0;
  CloseBaseEvent();
  SetJournalSuspended(true);
  if (userLogin.empty()) userLogin = CurrentUserName();
  closedFlag = 1;
  openBase.Close();
  // Close leaves modeWord alone; a 5 left by a read-only copy would otherwise keep the journal of
  // the next base suspended.
  openBase.modeWord = 1;

  const std::u16string folder = GetPathFolder(path);
  const std::u16string title = PathFileTitle(path);
  // Set after both closings, because Close empties folderTexts. For folder `/srv/b` and title
  // `main` the data folder is `/srv/b/main/`.
  openBase.folderTexts[COpenBase::kFolderText] = folder;
  openBase.folderTexts[1] = folder;
  openBase.folderTexts[COpenBase::kShortNameText] = title;
  openBase.folderTexts[COpenBase::kDataFolderText] = folder + u"/" + title + u"/";
  baseFilePath = path;
  baseGuid = NodeId{};
  users.clear();
  usersNode = 0;

  if (FileExists(baseFilePath)) {
    CMMValPool& store = ValuePool();
    uint32_t root = 0;
    LoadValueFile(baseFilePath, root);
    root = store.RootNode();
    const std::vector<uint32_t> children = ChildList(root);
    // A lone child of the file's root takes its place. Open repeats the step, one level further
    // down, if the new root again has a single child.
    if (children.size() == 1) store.SetRootNode(root = children.front());
    UsersObject::Find(*this, root);
    openBase.Open();
    baseName = openBase.texts[COpenBase::kNameText];
    OpenUsersTable();
    for (uint32_t key : openBase.preferredTables) {
      CTableDef* table = openBase.FindTable(key);
      if (table == nullptr) continue;
      table->Prepare();
      auto list = std::make_unique<CRecordList>(table);
      if (!list->OpenTable()) continue;
      if (enS::Equal(key, kShortNameTableKey)) {
        if (list->FindFirst(u"ShortName = '" + shortName + u"'")) shortNameRecord = list->Current();
      }
      registry_[key] = std::move(list);
    }
    const stNode* base = store.NodePtr(openBase.rootNode);
    baseGuid = base ? base->id : NodeId{};
    // The id is null when no settings node was found, as Load then makes no base root; users are
    // not loaded and no journal group is begun.
    if (IsNonNullId(baseGuid)) {
      if (openBase.rootNode != store.RootNode()) IdMerge(store.RootNode(), openBase.rootNode);
      UsersObject::Load(*this);
      StartJournal(NodeId{});
    }
  }
  // Mode 1 is below 2 and resumes the journal; mode 5, set by Load for a base open elsewhere,
  // leaves it suspended.
  if (openBase.modeWord < kWritableModes) SetJournalSuspended(false);
  const auto user = openBase.userSettings.find(userLogin);
  if (user != openBase.userSettings.end()) {
    accessLevel = user->second.accessLevel;
    userSettingsNode = user->second.node;
    userTexts = user->second.texts;
  } else {
    accessLevel = 0;
    userSettingsNode = 0;
    userTexts.clear();
  }
  SetCurrentAccessLevel(accessLevel);
  ReloadTemplates();
  closedFlag = 0;
  openFlag = 1;
  return true;
}

bool CFieldSet::CloseBase() {
  std::vector<uint8_t> block;
  FlushChanges(block);
  // FlushChanges empties the journal only when it hands over a block; this also drops a wrapper
  // that held no changes.
  ChangeStream().Clear();
  CloseBaseEvent();
  SetJournalSuspended(true);
  if (closedFlag == 0) wasWritableFlag = 1;
  closedFlag = 1;
  reportTemplates.clear();
  formTemplates.clear();
  openBase.Close();
  spareWord32 = 0;
  spareWord16 = 0;
  shortName = std::u16string(kDefaultShortName);
  shortNameRecord = 0;
  aliases.clear();
  history_.Reset();
  openFlag = 0;
  openBase.Close();
  registry_.clear();
  openCloseFlag = 0;
  return true;
}
