#include "astro/records/HistoryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "core/files/CBinaryFile.h"
#include "core/files/NoReplace.h"
#include "core/text/Format.h"
#include "platform/OsPath.h"

namespace {

// A file is the history when at least one of this many of its lines reads as a record.
constexpr int kLinesPerRecord = 10;
// Names tried for a copy kept aside.
constexpr int kKeptNames = 1000;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the files `a` and `b` (system names) both read whole and hold the same bytes.
bool SameBytes(std::u16string_view a, std::u16string_view b) {
  CBinaryFile first;
  CBinaryFile second;
  if (!first.Open(a, true, false) || !second.Open(b, true, false)) return false;
  if (first.GetSize() != second.GetSize()) return false;
  size_t firstSize = 0;
  size_t secondSize = 0;
  const std::vector<uint8_t> firstBytes = first.ReadAll(firstSize);
  const std::vector<uint8_t> secondBytes = second.ReadAll(secondSize);
  return firstSize == size_t(first.GetSize()) && secondSize == firstSize &&
         std::equal(firstBytes.begin(), firstBytes.begin() + std::ptrdiff_t(firstSize),
                    secondBytes.begin());
}

// Keeps the file at `path` under the first free name of KeptHistoryName: moved there with
// `move`, else given that second name (a hard link, or a copy where the file system has none);
// a second name made by an earlier run (the same file, or a copy of the same bytes) is used
// again. Gives the name; empty when the file could not be kept.
std::u16string KeepAside(std::u16string_view path, bool move) {
  const std::string from = platform::ToOsPath(path);
  struct stat original {};
  if (::stat(from.c_str(), &original) != 0) return {};
  for (int number = 1; number <= kKeptNames; ++number) {
    const std::u16string name = KeptHistoryName(path, number);
    const std::string to = platform::ToOsPath(name);
    struct stat other {};
    if (::lstat(to.c_str(), &other) == 0) {
      if (!move && (SameFile(original, other) || SameBytes(path, name))) return name;
      continue;
    }
    if (move) {
      // Never over a file that took the name meanwhile.
      if (RenameNoReplace(from, to)) return name;
      if (errno == EEXIST) continue;
      return {};
    }
    if (::link(from.c_str(), to.c_str()) == 0) return name;
    if (errno == EEXIST) continue;
    return CopyToNewFile(path, to) ? name : std::u16string();
  }
  return {};
}

}  // namespace

std::u16string KeptHistoryName(std::u16string_view path, int number) {
  const size_t folder = path.find_last_of(u"/\\");
  const size_t start = folder == std::u16string_view::npos ? 0 : folder + 1;
  size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos || dot <= start) dot = path.size();
  return std::u16string(path.substr(0, dot)) + FormatText(u"-%d", number) +
         std::u16string(path.substr(dot));
}

std::u16string LoadHistoryFile(CRecordBase& base, std::u16string_view path, bool mayWrite) {
  stZetLineCounts counts;
  // A file that is missing or cannot be read: the base's refusal (if any) tells it.
  if (!ImportZetBase(base, path, u"", false, &counts) || counts.skipped == 0) return {};
  const std::u16string shown = platform::ShownPath(path);
  const int lines = counts.records + counts.skipped;

  if (counts.records * kLinesPerRecord >= lines) {
    std::u16string text = FormatText(u"В файле %s пропущено строк, не являющихся записями: %d.",
                                     shown, counts.skipped);
    if (!mayWrite) return text;
    const std::u16string kept = KeepAside(path, false);
    if (kept.empty()) {
      // A save would drop the lines skipped.
      base.RefuseWrites(text + u"\nФайл не удалось сохранить в прежнем виде под другим именем.");
      return {};
    }
    return text + FormatText(u"\nФайл в прежнем виде сохранен как %s.", platform::ShownPath(kept));
  }

  base.Clear();
  base.SetModified(false);
  const std::u16string text =
      counts.records == 0
          ? FormatText(u"Файл %s не читается как история записей: ни одна его строка не является "
                       u"записью.",
                       shown)
          : FormatText(u"Файл %s не читается как история записей: записями читаются лишь %d "
                       u"строк из %d.",
                       shown, counts.records, lines);
  if (!mayWrite) {
    base.RefuseWrites(text);
    return text;
  }
  const std::u16string kept = KeepAside(path, true);
  if (kept.empty()) {
    base.RefuseWrites(text + u"\nФайл не удалось сохранить под другим именем.");
    return {};
  }
  return text + FormatText(u"\nФайл сохранен без изменений как %s, записи будут сохраняться в "
                           u"новый файл.",
                           platform::ShownPath(kept));
}
