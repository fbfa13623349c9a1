#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/CTextFile.h"
#include "core/store/NodeId.h"
#include "core/store/TableDefinition.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CTableDef.h"

// The open record base of a field set: its table definitions, the fields its tables share,
// the tables it prefers and its settings. Built empty; Close empties it again.
class COpenBase {
 public:
  // One user's settings: access level, settings node, that node's id and its texts.
  struct UserSettings {
    int32_t accessLevel = 0;
    uint32_t node = 0;
    NodeId nodeId{};
    std::vector<std::u16string> texts;

    // Writes the entry as a child of the settings node under key 0xF5800000: login, access
    // level when not 0, one text member per text.
    void Save(uint32_t settingsNode, std::u16string_view login) const;
  };

  COpenBase() = default;
  ~COpenBase() { Close(); }
  COpenBase(const COpenBase&) = delete;
  COpenBase& operator=(const COpenBase&) = delete;

  // Takes the table, which now belongs to this base; the table.
  CTableDef* AddTable(std::unique_ptr<CTableDef> table);
  // The table of key: through the table map when it holds entries, else the first of the
  // table list with that key (bit 30 ignored); null.
  CTableDef* FindTable(uint32_t key) const;
  // FindTable of the key packed from the name.
  CTableDef* FindTableByName(std::u16string_view tableName) const;
  // The shared field of key (bit 30 ignored), or null.
  CFieldDef* SharedField(uint32_t key);
  // Adds or replaces a shared field under its key; the stored field.
  CFieldDef& PutSharedField(const CFieldDef& field);
  // The shared fields by key (bit 30 cleared).
  const std::map<uint32_t, CFieldDef>& SharedFields() const { return sharedFields_; }
  // Deletes every table and empties the lists, the texts and the maps; usable again.
  void Close();

  // Number of tables.
  std::size_t TableCount() const { return tables_.size(); }
  // The tables in the order they were added.
  const std::vector<std::unique_ptr<CTableDef>>& Tables() const { return tables_; }

  // A second map of tables by key, kept for the base's own use.
  std::map<uint32_t, CTableDef*> secondMap;

  // Keys of the tables opened with the base.
  std::vector<uint32_t> preferredTables;
  // Texts of the base.
  std::u16string texts[4];
  // Handle of the base root node (0: none).
  uint32_t rootNode = 0;
  // Id of the base root node.
  NodeId guid{};
  // Mode word of the base.
  int32_t modeWord = 1;
  // The base folder and the names made from the base file path.
  std::u16string folderTexts[4];
  // The base's text file (closed until used).
  CTextFile textFile;
  // Further template folders of the base's catalogue, scanned after its own "Dot/"; a folder
  // may end with "/" or not. Set by the base's user; Close keeps them.
  std::vector<std::u16string> templateFolders;
  // Users' settings by login name.
  std::map<std::u16string, UserSettings> userSettings;
  // A text of the base.
  std::u16string text;

  // --- Opening and saving the base (the record-base layer). ---
  // Indexes of the base's texts.
  static constexpr int kTitleText = 0;
  static constexpr int kNameText = 1;
  static constexpr int kDescriptionText = 2;
  // Indexes of the folder texts: the folder of the base file, again, the file title, the data
  // folder (folder, short name and a separator).
  static constexpr int kFolderText = 0;
  static constexpr int kShortNameText = 2;
  static constexpr int kDataFolderText = 3;

  // Reads the settings node: texts, mode number, the base root and its id (a new node with a
  // new id when missing, stored in the settings), the users' settings, preferred tables, the
  // shared fields (compiled) and the tables (prepared). Takes the base lock of the global field
  // set; a base open elsewhere on this computer becomes a read-only copy (mode word 5). True.
  bool Load(uint32_t settingsNode);
  // Under the store lock: the settings node of the store's root, descending into the root's
  // only child; a root that is itself a settings node gets a new root above it. Then Load.
  bool Open();
  // Read-only flag set, the base lock released, the user name filled, every table prepared
  // again. True.
  bool SetReadOnly();
  // Replaces the settings node of the store's root (descendants included) with a new one
  // written by WriteSettings (a root made first when there is none). True.
  bool SaveSettings();
  // Writes the base's settings into node.
  void WriteSettings(uint32_t node) const;
  // AddTable, and the table is also found under mapKey.
  CTableDef* AddTableUnder(uint32_t mapKey, std::unique_ptr<CTableDef> table);

  // The settings node the base was loaded from (0: none).
  uint32_t settingsNode = 0;
  // The base's mode number and its two flags.
  int32_t modeNumber = 0;
  bool flagAU = false;
  bool flagEC = false;
  // A copy opened while the base was open elsewhere.
  bool readOnly = false;
  // The users table the opening registers (not part of the settings).
  const CTableDef* usersTable = nullptr;

 private:
  std::map<uint32_t, const TableDefinition*> tableMap_;
  std::vector<std::unique_ptr<CTableDef>> tables_;
  std::vector<const TableDefinition*> tableList_;
  std::map<uint32_t, CFieldDef> sharedFields_;
};
