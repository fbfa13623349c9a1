#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/NodeId.h"
#include "core/store/RecordShortName.h"
#include "core/text/CTextSplitter.h"
#include "core/time/CDateTime.h"
#include "templates/expressions/OutputMode.h"
#include "templates/rtf/CRtfHelper.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/NavHistory.h"

class CExprContext;
class FieldDefinitionSource;
class RegistryFieldDefinitions;
class CValStreamWriter;
struct stFieldRef;
struct TemplateInfo;

// What holds an open base's lock while the base is open; the base opening derives its lock.
class BaseLockHolder {
 public:
  virtual ~BaseLockHolder() = default;
};

// One user of the open base.
struct BaseUser {
  // When the user was made (packed date-time).
  CDateTime made;
  // The user's node.
  uint32_t node = 0;
  // The user's number.
  int32_t number = 0;
  // Member paths of the user.
  std::vector<CJPath> paths;
};

// The field source of templates and expressions: which table is current, which of its records
// is current and how to walk them, through the table registry (one cached record list per table
// key). It also holds the state of one open record base. The registry, the record position and
// the open-record walk are always the global instance's, whichever instance is called. GUI thread.
class CFieldSet : public CRtfHelper {
 public:
  // The default short name of the base.
  static constexpr std::u16string_view kDefaultShortName = u"ТОРВ";
  // Key of the short-name table, the initial current key.
  static constexpr uint32_t kShortNameTableKey = 0xCC000000;
  // Users' records (bit 30 ignored) are named through the table registered under 1USERS.
  static constexpr uint32_t kUserNodeKey = 0xF5800000;
  static constexpr uint32_t kUsersTableKey = 0xC5AC2AF8;

  CFieldSet();
  ~CFieldSet() override;
  CFieldSet(const CFieldSet&) = delete;
  CFieldSet& operator=(const CFieldSet&) = delete;

  // The current record list; when there is one and `record` is not 0 that record becomes its
  // current one. During the open-record walk a non-zero `record` sets the record position to
  // record - 1 and null is the result.
  virtual CRecordList* GetRecordset(uint32_t record);
  // The current list moves to its first record; false without one.
  virtual bool MoveFirst();
  // The current list steps on; true also past the end, false without a list.
  virtual bool MoveNext();
  // ResetWalk, then the record count of the current list (0 without one).
  virtual int32_t GetRecordCount();

  // No current list, it has no parent, or no current record.
  bool IsEof();
  // Handle of the current record of the current list (0: none).
  uint32_t CurrentRecord();
  // The current record list of the global instance's history, preferred tables or table list.
  CRecordList* CurrentRecordset();
  // The record list of table `key`, cached in the global instance; null when it cannot open.
  CRecordList* OpenRecordset(uint32_t key);
  // OpenRecordset of the key packed from the first six characters of `name`.
  CRecordList* OpenRecordsetByName(std::u16string_view name);
  // The table named by item 1 of `items`; null without item 1 or table.
  CTableDef* FindTableByItem(const CTextSplitter& items) const;
  // Sets every pair of the global alias map into `aliases`, in the map's order.
  void CopyAliases(std::map<std::u16string, uint32_t>& aliases) const;
  // The chart field provider's value of a copy of `ref` in `context`, into result.
  CJValue& CallFieldProvider(CJValue& result, const stFieldRef& ref, CExprContext& context);
  // Adds 1 to the running number; the new value.
  int32_t NextNumber();
  // Running number and record position 0, explicit records emptied, history reset.
  void ResetWalk();
  // True (and the matched flag set) when `id` is the base GUID.
  bool MatchBaseGuid(const NodeId& id);
  // The display name of a record node through its table's short-name expression; "" when the
  // table is not registered.
  std::u16string FormatRecordName(const stNode& node);
  // The table of the records under node key `nodeKey` (users' records: 1USERS); null.
  CTableDef* FindTableOfNode(uint32_t nodeKey) const;
  // FormatRecordName of the node of `handle` on the global instance; "" without node.
  static std::u16string RecordShortName(uint32_t handle);
  // The cached list whose parent is node `parent`; null for 0 or none.
  CRecordList* FindRecordsetByParent(uint32_t parent);
  // The cached list whose parent value is `node`; null.
  CRecordList* FindRecordsetByNode(const CJValue* node);
  // Requeries every cached list that has a parent or handles.
  void RequeryAll();
  // Marks stale every cached list whose parent's topmost ancestor is `node`.
  void MarkStale(uint32_t node);
  // Pushes the default tables into the global history when this history's entry has no table.
  void SelectDefaultTable();

  // Walk over the open record windows (global instance): on from Start (given the number of
  // open windows) until Stop; used only while no record list is current.
  void StartOpenRecordWalk(int32_t openCount);
  void StopOpenRecordWalk();
  bool OpenRecordWalkOn() const;
  // Index of the open record window the chart fields read (global instance).
  int32_t RecordPosition() const;
  void SetRecordPosition(int32_t position);

  // The global registry's list of table `key` (bit 30 ignored), without opening one; null.
  CRecordList* CachedRecordset(uint32_t key);
  // Deletes every list of the global registry and resets the global history (before the
  // base's tables go).
  void ClearRegistry();
  // The registry's lists by table key.
  const std::map<uint32_t, std::unique_ptr<CRecordList>>& Registry() const { return registry_; }
  // The history of current tables.
  NavHistory& History() { return history_; }
  // The running number.
  int32_t RunningNumber() const { return runningNumber_; }
  // The change journal of the open base (the process's one).
  CValStreamWriter& ChangeStream();

  // --- State of one open base. ---
  // Holds the base's lock while a base is open (null otherwise).
  std::unique_ptr<BaseLockHolder> baseLock;
  // Alias name to the packed name key of its target.
  std::map<std::u16string, uint32_t> aliases;
  // Tables and settings of the open base.
  COpenBase openBase;

 private:
  NavHistory history_;
  std::map<uint32_t, std::unique_ptr<CRecordList>> registry_;

 public:
  uint16_t spareWord = 0;
  // The login name of the user.
  std::u16string userLogin;
  // The user's settings node, access level and texts.
  uint32_t userSettingsNode = 0;
  int32_t accessLevel = 0;
  std::vector<std::u16string> userTexts;
  uint32_t spareWord32 = 0;
  uint16_t spareWord16 = 0;
  // The current short name.
  std::u16string shortName{kDefaultShortName};
  // The record of table 0xCC000000 of the short name (0: none).
  uint32_t shortNameRecord = 0;
  // The current key.
  uint32_t currentKey = kShortNameTableKey;
  // The open base's name.
  std::u16string baseName;
  // Report templates and form templates.
  std::vector<std::shared_ptr<TemplateInfo>> reportTemplates;
  std::vector<std::shared_ptr<TemplateInfo>> formTemplates;
  // The users node and the base's users.
  uint32_t usersNode = 0;
  std::vector<BaseUser> users;
  std::vector<uint32_t> spareArray;
  uint8_t spareFlag = 0;
  // The open base's file path.
  std::u16string baseFilePath;
  // Closed (1 without a base), open, was-writable and a flag the opening and closing clear.
  uint8_t closedFlag = 1;
  uint8_t openFlag = 0;
  uint8_t wasWritableFlag = 0;
  uint8_t openCloseFlag = 0;
  // Id of the open base's root node.
  NodeId baseGuid{};
  // A flag the opening clears, the base-matched flag and a flag that is 1 at construction.
  uint8_t openingFlag = 0;
  uint8_t baseMatched = 0;
  uint8_t initialFlag = 1;

  // --- Record base opening, users and base lock. ---
  // Key of the users node under the root and of its records' members.
  static constexpr uint32_t kUsersNodeKey = 0xC5AAA400;
  // Opens the base of the file at path (a relative one in the current base's folder, else in
  // the data folder): its settings, tables and users, the current user and the base lock; a
  // missing file leaves an open base with an empty registry. True; false, with the data
  // folder's failure shown and nothing changed, when a relative path needs a data folder that
  // cannot be had.
  bool OpenBase(std::u16string_view path);
  // Flushes and drops the journal, releases the lock and empties the base's state. True.
  bool CloseBase();
  // Takes the lock of the root node's id (any held one released first); false when another
  // holder has it.
  bool CreateBaseEvent(uint32_t rootNode);
  // Releases the held lock; false when none was held.
  bool CloseBaseEvent();
  // Registers the users table under 1USERS with its record list. True.
  bool OpenUsersTable();
  // Empties both template lists and scans the base's template folder "Dot/" under the data
  // folder, then each further template folder; the number of entries.
  int32_t ReloadTemplates();
  // Adds the catalogue's templates of `folder` (ending with "/"): "*.rtf", "*.txt", "*.htm",
  // RTF headers read within the first 50,000 bytes, the share mode filled; the entries added.
  int32_t ScanTemplateFolder(std::u16string_view folder);
  // Fills the template file `path` in `mode` and writes the document into the base's data
  // folder under the first free numbered name of its mask; its path, or empty when nothing was
  // written (also without an open base).
  std::u16string MakeDocument(std::u16string_view path, TemplateOutputMode mode);

  // --- Record changes and journal. ---
  // Closes every open group of the journal (END repeating its key); unless the journal holds
  // only END and WRP items, moves all its items in order into `block` (their summed lengths,
  // bytes) and clears it. False (block untouched) when there was nothing to hand over.
  bool FlushChanges(std::vector<uint8_t>& block);
  // The journal holds an item that is neither END nor WRP.
  bool HasChanges() const;
  // Clears the journal and opens its wrapper group (WRP) keyed by id, a new id when all zero.
  void StartJournal(const NodeId& id);

  // --- Report export. ---
  // Writes the list report of the open records (true) or the record report of the active
  // record window (false) from the templates "List_Port", "Rec_Land" or "Rec_Port" and opens
  // the document; a missing template may be downloaded. Every outcome is shown or silent.
  void MakeReport(bool list);
  // Rebuilds the report and form lists from the templates folders; the entries made.
  int ScanTemplates();
  // Fills the template file `path` in `mode` and writes the document; its path, or empty when
  // nothing was written.
  std::u16string RunTemplate(std::u16string_view path, TemplateOutputMode mode);

 private:
  friend CFieldSet& GlobalFieldSet();
  class RecordWalk;
  struct GlobalInstance {};

  // The global instance: installs the hooks of the store and of the aggregates.
  explicit CFieldSet(GlobalInstance);

  int32_t runningNumber_ = 0;
  std::vector<uint32_t> explicitRecords_;
  int32_t recordPosition_ = 0;
  bool walkActive_ = false;
  int32_t walkCount_ = 0;
  std::unique_ptr<RecordWalk> recordWalk_;
  std::unique_ptr<RegistryFieldDefinitions> definitions_;
  const FieldDefinitionSource* previousDefinitions_ = nullptr;
  std::unique_ptr<RecordShortNameHook> previousShortName_;
};

// The process's field set: made on first use (after the value store, so it goes first).
CFieldSet& GlobalFieldSet();

// Switches the global field set's open-record walk on for its lifetime (unless a record list is
// current).
class OpenRecordWalkScope {
 public:
  explicit OpenRecordWalkScope(int32_t openCount);
  ~OpenRecordWalkScope();
  OpenRecordWalkScope(const OpenRecordWalkScope&) = delete;
  OpenRecordWalkScope& operator=(const OpenRecordWalkScope&) = delete;

 private:
  bool started_ = false;
};
