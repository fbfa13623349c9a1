#pragma once

#include <string>
#include <string_view>

#include "platform/IdMaker.h"

namespace platform {

// The dashed text of an id: Data1 as 8, Data2 and Data3 as 4 lower-case hex digits of their
// values, then Data4[0..1] and Data4[2..7], joined by "-" (36 characters).
std::u16string IdToDashedText(const IdBytes& id);
// Reads exactly that 36-character form (digits of either case); false for anything else.
bool IdFromDashedText(std::u16string_view text, IdBytes& id);

}  // namespace platform
