#include "platform/OsPath.h"

#include <algorithm>

#include "platform/Utf.h"

namespace platform {

std::string ToOsPath(std::u16string_view name) {
  std::string path = Utf16ToUtf8(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::u16string FromOsPath(std::string_view path) { return Utf8ToUtf16(path); }

std::u16string ShownPath(std::u16string_view name) { return FromOsPath(ToOsPath(name)); }

}  // namespace platform
