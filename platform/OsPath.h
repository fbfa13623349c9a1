#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system's own relative names use "\" as the folder mark ("EPHE\", "ATLAS\Towns.fil").
// This is the one place where such a name becomes a path for the OS: UTF-8 with "/".
std::string ToOsPath(std::u16string_view name);

// A path that came from the OS, as a UTF-16 text of the system (the "/" marks stay).
std::u16string FromOsPath(std::string_view path);

// A path of the system as the user reads it in a message: the OS form, "/" for "\".
std::u16string ShownPath(std::u16string_view name);

}  // namespace platform
