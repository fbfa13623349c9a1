#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/CJNodeList.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/time/CDateTime.h"
#include "templates/expressions/CExpression.h"
#include "templates/tables/CRecField.h"
#include "templates/tables/CTableDef.h"

class COpenBase;

// The record set of one table: the children of a parent node under the table's key, with a
// cursor, a filter text and the table's sort order. It holds node handles only and reads every
// value from the store. GUI thread.
class CRecordList : public CJNodeList {
 public:
  // Keys of the three built-in fields: short name, record key, level.
  static constexpr uint32_t kShortNameKey = 0xC5970000;
  static constexpr uint32_t kKeyFieldKey = 0xC4990000;
  static constexpr uint32_t kLevelKey = 0xC5100000;

  // A list of `table` (null: the default table): one field accessor per table field and the
  // table's base. Not open.
  explicit CRecordList(CTableDef* table = nullptr);
  ~CRecordList() override;

  // Closed: no parent, no handles, no cursor, not filtered or sorted; sort and refresh pending.
  void Clear();
  // Binds to the list's parent, or to the store's base root node when it has none; false when
  // there is neither or the table has no key.
  bool OpenTable();
  // Binds to `parent` under the table's key and takes its sort keys; false (nothing bound) for
  // a table whose key is an empty packed name.
  bool BindTable(uint32_t parent);
  // The cursor moves to the next record: false past the last one, with no current record and
  // the cursor where it was.
  bool Next();
  // Makes `record` current; the cursor index stays where it is.
  void SetCurrentRecord(uint32_t record) { SetCursor(Cursor(), record); }
  // No current record, or no parent.
  bool AtEnd() const { return Current() == 0 || Parent() == 0; }

  // The order of two lists by their tables' keys (bit 30 ignored); a list without table is
  // neither after nor before and always the same.
  bool TableAfter(const CRecordList& other) const;
  bool TableBefore(const CRecordList& other) const;
  bool SameTable(const CRecordList& other) const;

  // Moves to the first record for which `filter` is true; false when the text does not compile
  // or no record matches (the cursor then past the last).
  bool FindFirst(std::u16string_view filter);
  // Keeps the records whose value of `filter` is set (a non-zero number, true, a reference);
  // an empty text or one holding "[FIRM]" keeps all; a text that does not compile keeps all.
  // Sorted again when the list was sorted; no current record afterwards. The record count.
  int32_t ApplyFilter(std::u16string_view filter);
  // Keeps the records for which `filter` is true; the record count.
  int32_t FilterBy(CExpression& filter);
  // Reads the list again: opened and filtered by the filter text when it has neither parent
  // nor handles; else filtered again, or re-read and on its first record without filter text.
  void Requery();
  // Sorts the records by the table's sort keys (nothing without keys or records).
  void Sort();

  // Members of the current record by key, converted; the shared empty value when missing.
  std::u16string GetText(uint32_t key);
  int32_t GetInt(uint32_t key);
  double GetDouble(uint32_t key);
  // Units of 1/10,000.
  int64_t GetCurrency(uint32_t key);
  CDateTime GetDateTime(uint32_t key);
  bool GetBool(uint32_t key);
  // The member path of a reference member; empty (four empty keys) for other members.
  CJPath GetPath(uint32_t key);
  // Word 0 of a reference member, or word 1 when word 0 is 0; 0 for other kinds.
  uint32_t GetRefHandle(uint32_t key);
  // The member is missing or carries nothing.
  bool IsFieldMissing(uint32_t key);
  // The key of the current record's key field: the built-in key member's, else the key of the
  // first sourced field stored in the record, else the empty key.
  uint32_t KeyField();
  // The same question for any record node's value.
  uint32_t KeyOfNode(CJValue& node) const;
  // Consecutive ancestors of the current record that carry its key; 0 without one.
  int32_t Level();
  // The value of the parent node, or of the node its length word names when that is not 0.
  CJValue* ParentValue();
  // The topmost ancestor of the parent.
  uint32_t RootNode() const;
  // The accessor of a field by key (bit 30 ignored), else of a built-in field; null.
  CRecField* FieldByKey(uint32_t key);

  // Changes of the current record's member under key. Each is written into the change journal
  // inside the record's group and merged into the store; false (nothing written) when the gate
  // refuses or there is no current record.
  // An 'a' value of the record handle.
  bool SetAddress(uint32_t key, uint32_t record);
  // A text item; an empty text deletes the member instead (DeleteField).
  bool SetText(uint32_t key, std::u16string_view text);
  bool SetInt(uint32_t key, int64_t value);
  // Units of 1/10,000.
  bool SetCurrency(uint32_t key, int64_t amount);
  bool SetReal(uint32_t key, double value);
  bool SetBool(uint32_t key, bool value);
  bool SetDate(uint32_t key, const CDateTime& date);
  // An address item of the path's handle and index.
  bool SetPath(uint32_t key, const CJPath& path);
  // A 4-byte name key.
  bool SetKey(uint32_t key, uint32_t nameKey);
  // The 16-byte id of the node.
  bool SetUid(uint32_t key, uint32_t node);
  // Removes the member of key (when the record holds it; sorted again when the list is
  // sorted); with the empty packed key deletes the current record (its group becomes a
  // deletion, its node is marked deleted and leaves the list).
  bool DeleteField(uint32_t key);
  // A new record under the list's parent with the table's defaults; it becomes current. False
  // while the journal is suspended or when no node can be made.
  bool AddRecord();
  // The list of the owner base's table of key whose parent is the current record, filtered by
  // filter when not empty; null when the base has no such table.
  std::unique_ptr<CRecordList> OpenSubList(uint32_t key, std::u16string_view filter);
  // A list on the current record's children under key; without any, the member under key,
  // made as an object when missing and create is set; null when that member is no object.
  std::unique_ptr<CRecordList> OpenChildList(uint32_t key, bool create);
  // Adds an entry with the first text (and, with flag clear, the second) to the event list of
  // the current record (0xC5700000 with flag set, else 0xC4900000).
  bool LogEvent(bool flag, std::u16string_view first, std::u16string_view second);
  // Writes the change of the member key to newValue into the record's change log (table flag
  // 0x20) or, for a record deletion, into the deletion log; false while the journal is
  // suspended, true when nothing needs logging.
  bool LogChange(uint32_t key, const CJValue& newValue);
  // Changes are allowed: the journal runs and the user reaches the table's view and edit
  // levels.
  bool JournalGateOpen() const;

  // The filter text Requery applies.
  const std::u16string& FilterText() const { return filterText_; }
  void SetFilterText(std::u16string text) { filterText_ = std::move(text); }
  // The table (the default one for a list without table), and whether the list has its own.
  CTableDef& TableDef() const { return table_ ? *table_ : DefaultTableDef(); }
  bool HasTable() const { return table_ != nullptr; }
  COpenBase* OwnerBase() const { return ownerBase_; }
  // One accessor per table field.
  std::vector<CRecField>& FieldAccessors() { return fields_; }
  // State flags.
  bool IsFiltered() const { return filtered_; }
  bool IsSorted() const { return sorted_; }
  bool IsSortPending() const { return sortPending_; }
  bool IsStale() const { return stale_; }
  void SetStale(bool stale) { stale_ = stale; }
  // The handles stand for the filtered record set (an empty array: no records).
  bool IsMaterialised() const { return materialised_; }

 protected:
  // Reset's refresh: the handles no longer hold a filtered set.
  void Refresh() override;
  bool TextFieldIsEmpty() const override { return filterText_.empty(); }

 private:
  // The steps every setter shares: gate, log, the record's group, the item written by put,
  // then the merge.
  template <class Put>
  bool ChangeMember(uint32_t key, const CJValue& newValue, Put put);
  // Merges the journal from item start on into the store.
  void ApplyFrom(int32_t start);
  // One accessor per table field, when there are none yet.
  void FillAccessors();
  // The handles become `kept` (walk order); filtered, count to recount, sorted again when the
  // list is sorted, materialised.
  void TakeFiltered(const std::vector<uint32_t>& kept);
  // Materialised as given; the handles still answer the count while they hold any.
  void SetMaterialised(bool materialised);
  // The member of the current record, or the shared empty value.
  CJValue* Member(uint32_t key);

  std::vector<CExpression>* sortKeys_ = nullptr;
  bool ascending_ = true;
  bool filtered_ = false;
  bool sorted_ = false;
  bool sortPending_ = true;
  bool stale_ = true;
  bool materialised_ = false;
  COpenBase* ownerBase_ = nullptr;
  CTableDef* table_ = nullptr;
  CRecField shortNameField_;
  CRecField keyField_;
  CRecField levelField_;
  std::u16string filterText_;
  std::vector<CRecField> fields_;
};
