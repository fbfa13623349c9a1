#pragma once

#include <string>
#include <string_view>

// The path of the file `name` in `folder`: the two joined by one "/", none added after a folder
// that ends with "/" or "\"; an empty folder gives the name alone.
std::u16string FileInFolder(std::u16string_view folder, std::u16string_view name);
