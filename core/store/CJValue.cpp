#include "core/store/CJValue.h"

void CJValue::ClearData() {
  const bool keepsWord1 = Kind() == 'y' && Word(0) != 0;
  SetWord(0, 0);
  if (!keepsWord1) SetWord(1, 0);
}

CJValue EmptyValue() {
  CJValue value;
  value.Init();
  value.SetKey(CJValue::kEmptyKey);
  return value;
}
