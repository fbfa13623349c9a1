#pragma once

#include "core/store/CJValue.h"
#include "core/time/CDateTime.h"

// Unless the value is deleted ('x'): kind 'd' holding the moment of `parts` (year to second),
// packed by CDateTime::Set as given.
void SetOleDate(CJValue& value, const CDateTime::Parts& parts);
