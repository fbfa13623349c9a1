#include "core/store/OleDate.h"

void SetOleDate(CJValue& value, const CDateTime::Parts& parts) {
  if (value.Kind() == 'x') return;
  CDateTime moment(0);
  moment.Set(parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second, parts.ad,
             false);
  value.SetKind('d');
  value.SetWord64(moment.GetRaw());
}
