#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/CJValue.h"
#include "core/store/KeyText.h"
#include "core/store/enS.h"
#include "templates/expressions/CExpression.h"

class CTableDef;
class CRecordList;

// The definition of one field of a table: how a member of a record is named, typed, shown,
// defaulted, listed and computed. Copies are deep; a copy keeps pointing at the table of its
// original until that table's copy repoints it.
class CFieldDef {
 public:
  // Index of the view level and of the edit level in the access words.
  static constexpr int kViewLevel = 0;
  static constexpr int kEditLevel = 1;

  CFieldDef() = default;
  // A field of `key` with a caption and access words, kind 's', no expressions.
  explicit CFieldDef(uint32_t fieldKey, std::u16string fieldCaption = {},
                     const int32_t (&accessWords)[5] = {0, 0, 0, 0, 0});

  // Reads the definition node's members, then the default; 'b' and 't' build their value
  // list from the list text.
  void Load(uint32_t node);
  // Writes the members back into the node (empty texts and zero numbers skipped).
  void Save(uint32_t node) const;
  // Compiles the default expression, a 'q' field's computed texts and the source texts.
  void Compile();
  // The default value from the default text, by the field's kind.
  void ParseDefault();
  // The value list: for a reference field with a reference table {handle, short name} of each
  // record of that table (filtered by the list filter when there is one); from `list` for 'b'
  // and 't' (one item a "|" item); for an 'i' level field the owning table's level maps; other
  // kinds none. The item count.
  int32_t BuildValueList(std::u16string_view list);
  // No change is allowed: the journal is suspended, the edit level is -1 or above the user's.
  bool IsReadOnly() const;
  // Appends a table key unless an equal one (bit 30 ignored) is there.
  void AddTableKey(uint32_t tableKey);
  // The table a single-field expression reads from: the first table key that the open base
  // prefers, else the last; the empty key without table keys.
  uint32_t TableKey() const;

  // Kind 'q' or source expressions.
  bool IsDerived() const { return IsComputed() || HasSources(); }
  // Kind 'q'.
  bool IsComputed() const { return kind == 'q'; }
  // The field has source expressions.
  bool HasSources() const { return !sourceExpressions.empty(); }

  // The value's display text: texts as they are, booleans by the value list, integers and
  // reals by the format ("%d", "%.3f" without one) through the safe formatter, amounts in words
  // with digits, dates in words; other kinds empty.
  std::u16string FormatValue(const CJValue& value) const;
  // The field's value on any record node (see CRecField::GetValue); the key-field test asks
  // `list` (none: no key field).
  void GetValueOn(CJValue& result, bool useSources, uint32_t node, const CRecordList* list);

  // The field's name as shown.
  std::u16string caption;
  // Kind letter of the field's values.
  uint8_t kind = 's';
  // View level, edit level and three more.
  int32_t access[5] = {0, 0, 0, 0, 0};
  // Member key of the field in a record.
  uint32_t key = enS::kEmpty;
  // printf format of numbers shown as text.
  std::u16string format;
  // The default value as text.
  std::u16string defaultText;
  // Source expressions separated by "|".
  std::u16string sourceTexts;
  // Value texts separated by "|" of boolean and list fields.
  std::u16string listText;
  // The default value parsed from the default text.
  CJValue defaultValue = EmptyValue();
  // The table whose records a reference field points to.
  std::u16string refTableName;
  // A computed field's expressions separated by "|".
  std::u16string computedTexts;
  // Key packed from the reference table name.
  uint32_t refTableKey = enS::kEmpty;
  // Filter of the reference table when the value list is built.
  std::u16string listFilterText;
  CExpression listFilter;
  // The default expression, compiled when its text is not empty.
  std::u16string defaultExprText;
  std::optional<CExpression> defaultExpression;
  // Field flag (1 by default).
  bool flag = true;
  // The choices of the field.
  std::vector<KeyText> valueList;
  // The table the field was prepared for; null before.
  const CTableDef* owningTable = nullptr;
  // Compiled source expressions, one per "|" item of the source texts.
  std::vector<CExpression> sourceExpressions;
  // Keys of the tables whose tabs show the field.
  std::vector<uint32_t> tableKeys;
  // The expression of a computed field.
  CExpression computed;

 private:
  // BuildValueList of a reference field.
  int32_t BuildReferenceList();
};

// The kind letter of a stored kind number (unknown numbers 'e') and back (unknown kinds 13).
uint8_t FieldKindOfNumber(int32_t number);
int32_t FieldKindNumber(uint8_t kind);
