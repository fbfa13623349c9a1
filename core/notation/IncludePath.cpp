/*
 * Looks for an included document first under its given name, then by its last part beside the base
 * document.
 */
#include "core/notation/IncludePath.h"

#include <filesystem>
#include <system_error>

#include "platform/OsPath.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string ResolveIncludePath(std::u16string_view name, std::u16string_view basePath) {
  std::string path = platform::ToOsPath(name);
  if (IsFile(path)) return path;
  if (basePath.empty()) return {};
  // Keeps the separator: "docs/main.txt" gives "docs/", and a base without one gives an empty
  // folder, so "parts/a.txt" is tried as "docs/a.txt" or "a.txt".
  size_t folderEnd = basePath.size();
  while (folderEnd > 0 && !IsSeparator(basePath[folderEnd - 1])) --folderEnd;
  // The whole name unless it has a folder mark after its first character.
  size_t nameStart = name.size();
  while (nameStart > 1 && !IsSeparator(name[nameStart - 1])) --nameStart;
  // The loop stops at 1 for both "a.txt" and "/a.txt"; only the first keeps its first character.
  if (nameStart == 1 && !IsSeparator(name[0])) nameStart = 0;
  std::u16string inFolder(basePath.substr(0, folderEnd));
  inFolder += name.substr(nameStart);
  path = platform::ToOsPath(inFolder);
  return IsFile(path) ? path : std::string();
}
