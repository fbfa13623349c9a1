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

namespace {

template <class Char>
std::basic_string<Char> RemoveNameDotsOf(std::basic_string_view<Char> path) {
  const auto isMark = [](Char c) { return c == Char('/') || c == Char('\\'); };
  std::basic_string<Char> out;
  out.reserve(path.size());
  size_t start = 0;
  while (true) {
    size_t end = start;
    while (end < path.size() && !isMark(path[end])) ++end;
    const std::basic_string_view<Char> part = path.substr(start, end - start);
    const bool last = end == path.size();
    const bool dotsOnly = part.find_first_not_of(Char('.')) == std::basic_string_view<Char>::npos;
    for (Char c : part) {
      if (c != Char('.') || !(last || dotsOnly)) out += c;
    }
    if (last) return out;
    out += path[end];
    start = end + 1;
  }
}

}  // namespace

std::u16string RemoveNameDots(std::u16string_view path) { return RemoveNameDotsOf(path); }

std::string RemoveNameDots(std::string_view path) { return RemoveNameDotsOf(path); }
