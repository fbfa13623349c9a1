#pragma once

#include <cstdint>

#include "core/store/enS.h"

class CFieldDef;
class CRecordList;

// The accessor of one field of the current record of a record list: the field's key, its
// definition once looked up (null until then) and the list it reads.
struct CRecField {
  // The field definition; null until first used.
  const CFieldDef* fieldDef = nullptr;
  // The list whose current record the field is read from.
  CRecordList* list = nullptr;
  // Member key of the field.
  uint32_t key = enS::kEmpty;
};
