#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/KeyList.h"
#include "core/store/TableDefinition.h"
#include "core/store/enS.h"
#include "templates/expressions/CExpression.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/scLevelMap.h"
#include "templates/tables/scTab.h"

class COpenBase;

// The definition of a table of a record base: which child nodes are its records (its key and
// key list), their fields, how they are named, sorted, grouped on tabs and levelled, and who
// may see them. Copies are deep and their fields belong to the copy.
class CTableDef : public TableDefinition {
 public:
  // Flags of a fresh definition.
  static constexpr uint32_t kDefaultFlags = 0xD0;
  // Flag of a levelled table.
  static constexpr uint32_t kLevelledFlag = 0x04;
  // Flag of fields that remember the tables showing them.
  static constexpr uint32_t kRememberFlag = 0x10;
  // Index of the view level and of the edit level in the access words.
  static constexpr int kViewLevel = 0;
  static constexpr int kEditLevel = 1;

  // The defaults and the three built-in fields.
  CTableDef();
  CTableDef(const CTableDef& other);
  CTableDef& operator=(const CTableDef& other);
  ~CTableDef() override = default;

  // The keys that all belong to the table, or none when the list is empty.
  const KeyList* Keys() const override { return keyList.Count() > 0 ? &keyList : nullptr; }
  // The key of the table's record nodes.
  uint32_t TableKey() const override { return key; }

  // Reads the definition node: members, tabs, level maps, key list; then the fields named on
  // the tabs from the base's shared fields, in tab order.
  void Load(uint32_t node);
  // Writes the definition back into the node (empty texts and zero numbers skipped).
  void Save(uint32_t node) const;
  // Compiles the sort keys, the short name and every field's expressions.
  void Prepare();
  // The field of key (bit 30 ignored): the base's shared field, else the table's own; the
  // short-name field for its key; null.
  CFieldDef* FindField(uint32_t fieldKey);
  // FindField of the key packed from the name.
  CFieldDef* FindFieldByName(std::u16string_view name);
  // The table's own field of key, else the base's shared field appended to the table; null.
  CFieldDef* FindOrAddField(uint32_t fieldKey);
  // The current user may see the table and it can be the current table.
  bool IsVisible() const;
  // Appends a level map of "|"-separated numbers counted from 1; the table becomes levelled.
  void AddLevelMap(std::u16string_view mapName, std::u16string_view numbers);

  // The table's fields in load order.
  std::vector<CFieldDef> fields;
  // The base the table belongs to; null for none.
  COpenBase* owner = nullptr;
  // The built-in computed short-name field.
  CFieldDef shortNameField;
  // Key of the table's record nodes (the empty key until loaded).
  uint32_t key = enS::kEmpty;
  // Count word (at least 1).
  int32_t count = 1;
  // The table's name.
  std::u16string name;
  // The built-in fields of the record's key and of its level name.
  CFieldDef keyField;
  CFieldDef levelField;
  // Compiled sort-key expressions, most significant first.
  std::vector<CExpression> sortKeys;
  // Sort direction: true ascending.
  bool ascending = true;
  // Expression of the records' short name.
  std::u16string shortNameText;
  // Sort expressions separated by "|", optionally followed by "DESC".
  std::u16string sortText;
  // Owner filter ("m_Owner = [FIRM]": new records belong to the current firm).
  std::u16string ownerFilterText;
  // Flag bits (0x10 under 0x18: a table that can be current; 0x04: levelled).
  uint32_t flags = kDefaultFlags;
  // View level (-1 hides the table), edit level and three more.
  int32_t access[5] = {0, 0, 0, 0, 0};
  // A number of the table.
  int32_t number = 0;
  // The table's tabs and level maps.
  std::vector<scTab> tabs;
  std::vector<scLevelMap> levelMaps;
  // The keys that all belong to the table.
  KeyList keyList;
  // The key of the linked table (the empty key for none).
  uint32_t linkKey = enS::kEmpty;
  // Set by Prepare.
  bool prepared = false;

 private:
  // Every field's owning table becomes this definition.
  void AdoptFields();
};

// The process's definition of lists without a table: no key, no fields, no sort keys.
CTableDef& DefaultTableDef();

// A flags word from the eight booleans of its second form (absent ones as in 0xD0), and back.
uint32_t TableFlagsLoad(uint32_t node);
void TableFlagsSave(uint32_t node, uint32_t flags);
