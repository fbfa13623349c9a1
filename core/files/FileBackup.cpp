/*
 * Derives a backup's name purely from the text of the path, without touching the disk.
 */
#include "core/files/FileBackup.h"

namespace {

// True when `extension` equals "bak" without case over its own length.
bool ReadsBak(std::u16string_view extension) {
  // Only the extension's own length is compared, so an empty one or a bare "b" matches too: "a."
  // gives "a..bak".
  constexpr std::u16string_view kBak = u"bak";
  if (extension.size() > kBak.size()) return false;
  for (size_t i = 0; i < extension.size(); ++i) {
    char16_t c = extension[i];
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    if (c != kBak[i]) return false;
  }
  return true;
}

}  // namespace

std::u16string BackupName(std::u16string_view path) {
  const size_t separator = path.find_last_of(u"/\\:");
  const size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  const size_t dot = path.rfind(u'.');
  // A dot before the last component belongs to a folder: in "dir.d/file" the dot is at 3 and the
  // name starts at 6, so ".bak" is appended.
  if (dot != std::u16string_view::npos && dot >= nameStart && !ReadsBak(path.substr(dot + 1))) {
    return std::u16string(path.substr(0, dot + 1)) + u"bak";
  }
  return std::u16string(path) + u".bak";
}
