#include "astro/records/TreeBaseLoading.h"

#include <string>
#include <string_view>
#include <vector>

#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "core/files/CBinaryFile.h"
#include "core/text/CodePage1251.h"
#include "platform/Utf.h"

namespace {

// Whether the first line holding more than blanks starts as a ZET line does, in code page 1251
// or in UTF-8 (after a byte order mark, if any).
bool StartsWithZetLine(const std::vector<uint8_t>& bytes, size_t size) {
  static const std::string kZetStart = ToCp1251(u"Натал;");
  static const std::string kUtf8Start = platform::Utf16ToUtf8(u"Натал;");
  static const std::string kOrderMark = "\xEF\xBB\xBF";
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && bytes[end] != '\n') ++end;
    const std::string_view line(reinterpret_cast<const char*>(bytes.data()) + start, end - start);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
      std::string_view text = line.substr(line.find_first_not_of(" \t\r"));
      if (start == 0 && text.starts_with(kOrderMark)) text.remove_prefix(kOrderMark.size());
      return text.starts_with(kZetStart) || text.starts_with(kUtf8Start);
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool LoadTreeBase(CRecordBase& base) {
  const std::u16string path = base.Path();
  CBinaryFile file;
  if (path.empty() || !file.Open(path, true, false)) return false;
  size_t size = 0;
  const std::vector<uint8_t> bytes = file.ReadAll(size);
  file.Close();
  if (StartsWithZetLine(bytes, size)) return ImportZetBase(base, path, u"", false);
  return base.LoadText(path);
}
