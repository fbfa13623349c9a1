#pragma once

#include <string>
#include <string_view>

// Where an included document lies: the name as given when that file exists, else the file of
// the name's last part ("/" and "\" alike) in the folder of the base path when that exists. The
// system's form of the path (platform::ToOsPath), empty when neither exists.
std::string ResolveIncludePath(std::u16string_view name, std::u16string_view basePath);
