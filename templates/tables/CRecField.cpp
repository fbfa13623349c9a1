/*
 * Gives typed and textual access to one field of a list's current record. A read looks up the
 * definition, which sends it one of three ways: a computed expression, source expressions, or the
 * member stored in the record. Most typed getters convert what ReadValue returns, while GetText
 * chooses a display form by the field's kind. With no list, GetValue gives an empty value and
 * GetText an empty text.
 */
#include "templates/tables/CRecField.h"

#include "core/store/RecordShortName.h"
#include "core/text/Currency.h"
#include "core/text/Format.h"
#include "core/time/DateTexts.h"
#include "templates/expressions/ExprFormat.h"
#include "templates/expressions/ExprValues.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/COpenBase.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/CTableDef.h"

// The base's shared field wins over a table field with the same key. Only a field found in
// table.fields is cached, and the cache is not tied to key or list: code that changes either must
// set fieldDef back to null.
CFieldDef* CRecField::GetFieldDef() {
  if (fieldDef != nullptr) return fieldDef;
  if (list == nullptr) return nullptr;
  if (COpenBase* base = list->OwnerBase()) {
    if (CFieldDef* shared = base->SharedField(key)) return shared;
  }
  CTableDef& table = list->TableDef();
  if (enS::Equal(key, CRecordList::kShortNameKey)) return &table.shortNameField;
  if (enS::Equal(key, CRecordList::kLevelKey)) return &table.levelField;
  if (enS::Equal(key, CRecordList::kKeyFieldKey)) return &table.keyField;
  for (CFieldDef& field : table.fields) {
    if (enS::Equal(field.key, key)) return fieldDef = &field;
  }
  return table.FindField(0);
}

bool CRecField::HasSources() {
  CFieldDef* def = GetFieldDef();
  return def != nullptr && def->HasSources();
}

bool CRecField::IsKeyField() {
  return HasSources() && list != nullptr && enS::Equal(key, list->KeyField());
}

bool CRecField::IsMissing() {
  // Such a field is not read from a stored member, so it counts as missing even when its sources
  // would give a value.
  if (HasSources() && !IsKeyField()) return true;
  return list == nullptr || list->IsFieldMissing(key);
}

void CRecField::GetValue(CJValue& result, bool useSources) {
  CFieldDef* def = GetFieldDef();
  if (list == nullptr) {
    result = EmptyValue();
    return;
  }
  if (def != nullptr && def->IsComputed()) {
    def->computed.Evaluate(result, 1, 0, 0, list->CurrentNode());
    return;
  }
  if (def != nullptr && def->HasSources()) {
    if (IsKeyField()) {
      result = *list->GetField(key);
      return;
    }
    result = EmptyValue();
    if (!useSources) return;
    // Order decides: if the sources give empty, 5 and 7, the result is 5 and the third is not
    // evaluated.
    for (CExpression& source : def->sourceExpressions) {
      source.Evaluate(result, 1, 0, 0, list->CurrentNode());
      if (!result.IsEmpty()) return;
    }
    return;
  }
  result = *list->GetField(key);
}

CJValue CRecField::ReadValue() {
  CFieldDef* def = GetFieldDef();
  if (def != nullptr && def->IsDerived()) {
    CJValue value = EmptyValue();
    GetValue(value, true);
    return value;
  }
  return list != nullptr ? *list->GetField(key) : EmptyValue();
}

int64_t CRecField::GetInt() { return ExprToInt(ReadValue()); }
double CRecField::GetDouble() { return ReadValue().ToDouble(); }
int64_t CRecField::GetCurrency() { return ReadValue().ToCurrency(); }
bool CRecField::GetBool() { return ReadValue().ToBool(); }

CDateTime CRecField::GetDateTime() {
  CJValue value = ReadValue();
  ExprChangeType(value, 'd');
  // If the value is still not of kind 'd' after the change, the zero time is returned instead of
  // reading its bits as a date.
  return value.Kind() == 'd' ? CDateTime(value.Word64()) : CDateTime(0);
}

CJPath CRecField::GetPath() {
  CJPath path;
  path.Clear();
  const CJValue value = ReadValue();
  if (value.Kind() != 0) path.FromValue(value);
  return path;
}

uint32_t CRecField::GetRefHandle() { return list != nullptr ? list->GetRefHandle(key) : 0; }

std::u16string CRecField::GetText() {
  CFieldDef* def = GetFieldDef();
  if (list == nullptr) return {};
  if (enS::Equal(key, CRecordList::kKeyFieldKey)) return enS::ToText(list->KeyField());
  if (enS::Equal(key, CRecordList::kLevelKey)) {
    const auto& maps = list->TableDef().levelMaps;
    const int32_t level = list->Level();
    // With three level maps, levels 0 to 2 have a name; -1 or 3 gives an empty text.
    return level >= 0 && std::size_t(level) < maps.size() ? maps[std::size_t(level)].name
                                                           : std::u16string();
  }
  if (def == nullptr) return list->GetText(key);
  if (def->IsDerived()) {
    CJValue value = EmptyValue();
    GetValue(value, true);
    return def->FormatValue(value);
  }
  const std::u16string& format = def->format;
  switch (def->kind) {
    case 'a':
    case 'n':
    case 'u': {
      const uint32_t handle = GetPath().handle;
      return handle != 0 ? RecordShortName(handle) : std::u16string();
    }
    case 'b': {
      // The text for true comes first: true reads entry 0, false entry 1. With a single entry,
      // false shows as an empty text.
      const std::size_t index = GetBool() ? 0 : 1;
      return index < def->valueList.size() ? def->valueList[index].text : std::u16string();
    }
    case 'c':
      return FormatCurrency(GetCurrency(), 1);
    case 'd':
      return FormatDateValue(GetDateTime(), 0);
    case 'f':
    case 'r':
    case 's':
      return list->GetText(key);
    case 'i':
      return ExprSafeFormatWhole(format.empty() ? u"%d" : format, FormatArg(GetInt()));
    case 'l':
      // Without a format of its own, 2.5 shows as 2.500.
      return ExprSafeFormatWhole(format.empty() ? u"%.3f" : format, FormatArg(GetDouble()));
    case 't': {
      CFieldDef& field = *def;
      // The choices are built from listText on first use and kept in the definition, so this read
      // can change it. With three choices, index 2 gives the last, and -1 or 3 an empty text.
      if (field.valueList.empty()) field.BuildValueList(field.listText);
      const int64_t index = GetInt();
      return index >= 0 && uint64_t(index) < field.valueList.size()
                 ? field.valueList[std::size_t(index)].text
                 : std::u16string();
    }
    default:
      return {};
  }
}
