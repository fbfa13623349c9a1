// Fuzz target for a base of the bases tree read as its lines tell: the input is the file. A file
// whose first line holding more than blanks starts "Натал;" is imported as a ZET base, any other
// read as a text base of own lines; either way the base holds what that reader makes of the
// file, with finite coordinates, and stays unmodified.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "astro/fuzz/records/RecordBaseFuzzSupport.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/TreeBaseLoading.h"
#include "astro/records/ZetBase.h"
#include "core/text/CodePage1251.h"

namespace {

using testsupport::Require;

// Whether the first line (LF the break) holding more than spaces, tabs and CRs starts "Натал;"
// after them.
bool StartsAsAZetBase(std::string_view bytes) {
  static const std::string kStart = ToCp1251(u"Натал;");
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos) return line.substr(first).starts_with(kStart);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const recordfuzz::ScratchHome& home = recordfuzz::Home();
  testsupport::ScriptedPresenter presenter;
  const std::u16string path = home.Write("tree.txt", data, size);
  CRecordBase base;
  base.SetPath(path);
  const bool loaded = LoadTreeBase(base);
  recordfuzz::RequireFiniteCoordinates(base);
  Require(!base.IsModified(), "a base read from its file is modified");

  CRecordBase direct;
  direct.SetPath(path);
  const bool zet = StartsAsAZetBase(std::string_view(reinterpret_cast<const char*>(data), size));
  const bool read = zet ? ImportZetBase(direct, path, u"", false) : direct.LoadText(path);
  Require(loaded == read, "the tree reader and the reader of its form disagree");
  Require(base.Count() == direct.Count(), "the tree reader took the file in the other form");
  for (int i = 0; i < base.Count(); ++i) {
    Require(base.At(i).Name(base) == direct.At(i).Name(direct), "a record read otherwise");
  }
  return 0;
}
