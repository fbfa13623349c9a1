#pragma once

#include <cstdint>
#include <string>

#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/enS.h"
#include "core/time/CDateTime.h"

class CFieldDef;
class CRecordList;

// The accessor of one field of the current record of a record list: the field's key, its
// definition once looked up (null until then) and the list it reads. A field is computed (kind
// 'q'), sourced (source expressions: the first non-empty result, unless it is the record's key
// field, which is stored) or stored (the record's member).
struct CRecField {
  // The field definition; null until first used.
  CFieldDef* fieldDef = nullptr;
  // The list whose current record the field is read from.
  CRecordList* list = nullptr;
  // Member key of the field.
  uint32_t key = enS::kEmpty;

  // The definition: cached, the base's shared field, a built-in field or the table's field of
  // the key (then cached); null.
  CFieldDef* GetFieldDef();
  // A sourced field that is the current record's key field.
  bool IsKeyField();
  // A sourced field other than the key field, or a member that is missing or void.
  bool IsMissing();
  // The definition has source expressions.
  bool HasSources();
  // The field's value on the current record; sources are evaluated only with `useSources`.
  void GetValue(CJValue& result, bool useSources);
  // The value (with sources for derived fields, else the stored member) converted.
  int64_t GetInt();
  double GetDouble();
  // Units of 1/10,000.
  int64_t GetCurrency();
  CDateTime GetDateTime();
  CJPath GetPath();
  bool GetBool();
  // The stored reference handle (word 0, else word 1).
  uint32_t GetRefHandle();
  // The display text of the field on the current record.
  std::u16string GetText();

 private:
  // The value a typed read converts: GetValue with sources for derived fields, else the member.
  CJValue ReadValue();
};
