/*
 * Keeps a tally of how often each town was chosen and stores it as a text file in the local
 * working copy. LoadTownUse parses the file into entries, NoteTownUse counts a choice, RecentTowns
 * lists the most used towns that still match the town table, and SaveTownUse writes the top
 * entries back. The functions rely on the tally ascending by count, so the most used stand at the
 * end; whatever changes a count must sort again.
 */
#include "astro/atlas/stTownUse.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>
#include <span>

#include "astro/atlas/CAtlasTown.h"
#include "core/files/CBinaryFile.h"
#include "core/files/FileSave.h"
#include "core/settings/LocalWorkingCopy.h"
#include "core/text/CTextSplitter.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "core/text/LetterCase.h"
#include "core/text/NumberReaders.h"
#include "platform/OsPath.h"

namespace {

constexpr std::u16string_view kTownUseName = u"TimeCorr.ini";
// Both the saved file and the recent list stop at this many entries.
constexpr size_t kKeptEntries = 10;

int64_t ReadNumber(std::u16string_view item) {
  size_t end = 0;
  return ParseIntW(item, end);
}

// Ascending counts, equal counts keeping their order: what inserting the entries one by one
// gives, in n log n steps.
void SortTownUse(std::vector<stTownUse>& tally) {
  std::stable_sort(tally.begin(), tally.end(),
                   [](const stTownUse& a, const stTownUse& b) { return a.Count < b.Count; });
}

}  // namespace

void stTownUse::Init() {
  Name.clear();
  Count = 1;
}

// Swapping with an empty vector gives the memory back, which clear() would not do.
void stTownUse::FreeArray(std::vector<stTownUse>& tally) { std::vector<stTownUse>().swap(tally); }

void InsertTownUse(std::vector<stTownUse>& tally, stTownUse entry) {
  const auto at = std::upper_bound(
      tally.begin(), tally.end(), entry.Count,
      [](uint32_t count, const stTownUse& other) { return count < other.Count; });
  tally.insert(at, std::move(entry));
}

void NoteTownUse(std::vector<stTownUse>& tally, uint32_t townIndex,
                 std::u16string_view placeText) {
  stTownUse entry;
  entry.TownIndex = townIndex;
  // Without a comma find gives npos, and substr then takes the whole text.
  entry.Name = std::u16string(placeText.substr(0, placeText.find(u',')));
  bool found = false;
  for (stTownUse& use : tally) {
    if (use.TownIndex != townIndex) continue;
    ++use.Count;
    found = true;
  }
  if (!found) InsertTownUse(tally, std::move(entry));
  // A raised count can break the ascending order that the next insertion searches by. With counts
  // 1, 2, 2 another use of the first gives 2, 2, 2, and it stays in front.
  SortTownUse(tally);
}

std::vector<stTownUse> ParseTownUse(std::string_view bytes) {
  std::vector<stTownUse> tally;
  const CTextSplitter lines(FromCp1251(bytes), u'\n', false, false);
  for (int line = 0; line < lines.Count(); ++line) {
    const CTextSplitter fields(lines.ItemView(line), u';', true, false);
    stTownUse entry;
    entry.Name = fields.GetItem(0);
    // A negative index lies past every town, as a too large one does.
    const int64_t index = ReadNumber(fields.ItemView(1));
    entry.TownIndex = index < 0 || index > UINT32_MAX ? UINT32_MAX : uint32_t(index);
    entry.Count = uint32_t(std::clamp<int64_t>(ReadNumber(fields.ItemView(2)), 0, INT_MAX));
    tally.push_back(std::move(entry));
  }
  SortTownUse(tally);
  return tally;
}

std::string FormatTownUse(const std::vector<stTownUse>& tally) {
  const size_t first = tally.size() > kKeptEntries ? tally.size() - kKeptEntries : 0;
  std::u16string text;
  if (!tally.empty()) {
    // Dividing by the lowest kept count keeps the numbers small from save to save: 3, 7 and 12
    // become 1, 2 and 4. A lowest count of 0 would divide by zero, so 1 takes its place.
    const uint32_t divisor = tally[first].Count == 0 ? 1 : tally[first].Count;
    for (size_t at = tally.size(); at-- > first;) {
      std::u16string name = tally[at].Name;
      std::erase(name, u';');
      // The cast writes UINT32_MAX, the index of a town past the table, as -1, which ParseTownUse
      // turns back into UINT32_MAX.
      text += FormatText(u"%s;%d;%d\n", name, int64_t(int32_t(tally[at].TownIndex)),
                         int64_t(tally[at].Count / divisor));
    }
  }
  return ToCp1251(text);
}

std::vector<uint32_t> RecentTowns(std::vector<stTownUse>& tally,
                                  const std::vector<CAtlasTown>& towns) {
  std::vector<uint32_t> rows;
  const size_t first = tally.size() > kKeptEntries ? tally.size() - kKeptEntries : 0;
  for (size_t at = tally.size(); at-- > first;) {
    const uint32_t index = tally[at].TownIndex;
    if (index >= towns.size()) continue;
    if (!EqualsNoCase(tally[at].Name, towns[index].GetName())) {
      // Erasing moves only entries already visited, since the loop runs downward; `first` stays
      // fixed, so no lower entry takes the freed place.
      tally.erase(tally.begin() + std::ptrdiff_t(at));
      continue;
    }
    rows.push_back(index);
  }
  return rows;
}

bool LoadTownUse(std::vector<stTownUse>& tally, bool* unreadable) {
  tally.clear();
  if (unreadable != nullptr) *unreadable = false;
  const stLocalFile file = FindLocalWorkingCopy(kTownUseName);
  CBinaryFile in;
  const bool opened = in.Open(file.path, true, false);
  size_t size = 0;
  const std::vector<uint8_t> bytes = opened ? in.ReadAll(size) : std::vector<uint8_t>();
  // Getting no bytes from a file that has a size counts as a failed read, while an empty file goes
  // on to the parser.
  if (!opened || (size == 0 && in.GetSize() != 0)) {
    std::error_code error;
    if (unreadable != nullptr) {
      *unreadable = std::filesystem::exists(platform::ToOsPath(file.path), error);
    }
    return false;
  }
  tally = ParseTownUse(std::string_view(reinterpret_cast<const char*>(bytes.data()), size));
  return true;
}

bool SaveTownUse(const std::vector<stTownUse>& tally) {
  if (tally.empty()) return true;
  const stLocalFile file = FindLocalWorkingCopy(kTownUseName);
  if (!file.writable) return false;
  const std::string bytes = FormatTownUse(tally);
  return SaveToFile(file.path,
                    std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                    false);
}
