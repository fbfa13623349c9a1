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
// `move`, else copied there (a second name of the same file would change with every edit made
// in place). A copy of the same bytes made by an earlier run is used again. Gives the name;
// empty when the file could not be kept.
std::u16string KeepAside(std::u16string_view path, bool move) {
  const std::string from = platform::ToOsPath(path);
  struct stat original {};
  if (::stat(from.c_str(), &original) != 0) return {};
  for (int number = 1; number <= kKeptNames; ++number) {
    const std::u16string name = KeptHistoryName(path, number);
    const std::string to = platform::ToOsPath(name);
    struct stat other {};
    if (::lstat(to.c_str(), &other) == 0) {
      if (!move && !SameFile(original, other) && SameBytes(path, name)) return name;
      continue;
    }
    if (move) {
      // Never over a file that took the name meanwhile.
      if (RenameNoReplace(from, to)) return name;
      if (errno == EEXIST) continue;
      return {};
    }
    if (CopyToNewFile(path, to)) return name;
    if (errno == EEXIST) continue;
    return {};
  }
  return {};
}

// Records named in a text before the rest are only counted.
constexpr size_t kNamesShown = 5;

void AppendLine(std::u16string& text, std::u16string_view line) {
  if (!text.empty()) text += u'\n';
  text += line;
}

// What the user is told of a history read as UTF-8 (`shown`, its path as shown): that it will
// be saved in code page 1251, and which records hold characters that code page lacks.
std::u16string Utf8HistoryText(const stZetLineCounts& counts, std::u16string_view shown) {
  std::u16string text = FormatText(
      u"Файл %s записан в кодировке UTF-8: он прочитан в ней, а сохраняться будет в "
      u"кодировке Windows-1251.",
      shown);
  const std::vector<std::u16string>& names = counts.uncoded;
  if (names.empty()) return text;
  std::u16string list;
  for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
    if (i != 0) list += u", ";
    list += u"«" + names[i] + u"»";
  }
  if (names.size() > kNamesShown) {
    list += FormatText(u" и еще %d", int(names.size() - kNamesShown));
  }
  return text + FormatText(u"\nВ записях %s есть знаки, которых нет в кодировке Windows-1251: при "
                           u"сохранении они будут заменены пробелами.",
                           list);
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
  if (!ImportZetBase(base, path, u"", false, &counts)) return {};
  if (counts.skipped == 0 && !counts.utf8) return {};
  const std::u16string shown = platform::ShownPath(path);
  const int lines = counts.records + counts.skipped;

  if (counts.records * kLinesPerRecord >= lines) {
    std::u16string text;
    if (counts.skipped != 0) {
      text = FormatText(u"В файле %s пропущено строк, не являющихся записями: %d.", shown,
                        counts.skipped);
    }
    // A save writes the history in code page 1251 again.
    if (counts.utf8) AppendLine(text, Utf8HistoryText(counts, shown));
    if (!mayWrite) return text;
    const std::u16string kept = KeepAside(path, false);
    if (kept.empty()) {
      // A save would drop the lines skipped, or the text as it was written.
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
