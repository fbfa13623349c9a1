#include "core/text/PathText.h"

std::u16string PathFileTitle(std::u16string_view path) {
  const size_t folderEnd = path.find_last_of(u"/:\\");
  const size_t start = folderEnd == std::u16string_view::npos ? 0 : folderEnd + 1;
  std::u16string_view title = path.substr(start);
  const size_t dot = title.rfind(u'.');
  if (dot != std::u16string_view::npos && dot > 0) title = title.substr(0, dot);
  return std::u16string(title);
}

void AddTrailingBackslash(std::u16string& path) {
  if (path.empty() || path.back() == u'\\' || path.back() == u'/') return;
  path += u'\\';
}

std::u16string PathJoin(std::u16string_view first, std::u16string_view second) {
  std::u16string joined;
  joined.reserve(first.size() + second.size());
  joined.append(first);
  joined.append(second);
  return joined;
}

std::u16string FileInFolder(std::u16string_view folder, std::u16string_view name) {
  std::u16string path(folder);
  if (!path.empty() && path.back() != u'/' && path.back() != u'\\') path += u'/';
  path += name;
  return path;
}

std::u16string GetPathFolder(std::u16string_view path) {
  const size_t at = path.find_last_of(u"/:\\");
  return at == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, at));
}
