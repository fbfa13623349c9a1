#include "core/store/OleDate.h"

void SetOleDate(CJValue& value, const CDateTime::Parts& parts) {
  if (value.Kind() == 'x') return;
  CJValue::FromOleDate(value, parts);
}
