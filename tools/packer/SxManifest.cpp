/*
 * Turns a tab-separated manifest into the list of items to pack. ReadSxManifest loads the file and
 * derives the base folder from its path; ParseSxManifest then checks the text line by line and
 * stops at the first bad one, leaving the items of the lines before it in the list.
 */
#include "tools/packer/SxManifest.h"

#include <fstream>
#include <iterator>

#include "core/text/CodePage1251.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"

namespace {

// The code page 1251 form of a UTF-8 text; false when some character has none.
bool ToCp1251Exactly(std::string_view utf8, std::string& out) {
  std::u16string wide = platform::Utf8ToUtf16(utf8);
  out = ToCp1251(wide);
  // Converting back and comparing finds characters that the code page could not hold, since they
  // do not return as they were.
  return FromCp1251(out) == wide;
}

std::string LineError(size_t line, std::string_view what) {
  return "manifest line " + std::to_string(line) + ": " + std::string(what);
}

}  // namespace

bool ParseSxManifest(std::string_view text, std::u16string_view baseFolder,
                     std::vector<SxPackItem>& items, std::string& error) {
  items.clear();
  size_t lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its line feed; the rest of the text is then used up, which ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    // A missing first tab also leaves tab2 at npos, so one test covers both tabs and an empty
    // source. Further tabs belong to the source name.
    if (tab2 == std::string_view::npos || tab2 + 1 == line.size()) {
      error = LineError(lineNumber, "expected <raw|gzip> TAB <archive path> TAB <source file>");
      return false;
    }
    std::string_view mode = line.substr(0, tab1);
    SxPackItem item;
    if (mode != "raw" && mode != "gzip") {
      error = LineError(lineNumber, "the storage must be \"raw\" or \"gzip\"");
      return false;
    }
    item.compressed = mode == "gzip";
    if (!ToCp1251Exactly(line.substr(tab1 + 1, tab2 - tab1 - 1), item.archivePath)) {
      error = LineError(lineNumber, "the archive path has no code page 1251 form");
      return false;
    }
    std::u16string source = platform::Utf8ToUtf16(line.substr(tab2 + 1));
    if (source.front() != u'/' && !baseFolder.empty()) {
      std::u16string base(baseFolder);
      if (base.back() != u'/') base += u'/';
      source = base + source;
    }
    item.source = std::move(source);
    items.push_back(std::move(item));
  }
  return true;
}

bool ReadSxManifest(std::u16string_view path, std::vector<SxPackItem>& items, std::string& error) {
  std::string osPath = platform::ToOsPath(path);
  std::ifstream in(osPath, std::ios::binary);
  if (!in) {
    error = "cannot read the manifest " + osPath;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t slash = osPath.rfind('/');
  // "/a/list.txt" gives "/a", and "/list.txt" keeps its slash as "/". A bare "list.txt" gives an
  // empty base, so its relative sources stay relative to the working folder.
  std::u16string base = slash == std::string::npos
                            ? u""
                            : platform::FromOsPath(osPath.substr(0, slash == 0 ? 1 : slash));
  return ParseSxManifest(text, base, items, error);
}
