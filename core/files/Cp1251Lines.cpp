#include "core/files/Cp1251Lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/files/CBinaryFile.h"
#include "core/files/CFileDescriptor.h"
#include "core/text/CodePage1251.h"
#include "platform/Utf.h"

bool ReadCp1251Lines(std::u16string_view path, CTextSplitter& lines, int* error, bool* utf8) {
  CBinaryFile file;
  errno = 0;
  const auto failed = [error] {
    if (error != nullptr) *error = errno != 0 ? errno : EIO;
    return false;
  };
  if (!file.Open(path, true, false)) return failed();
  size_t size = 0;
  const std::vector<uint8_t> bytes = file.ReadAll(size);
  // A file with bytes of which none could be read (a folder, a read error) is not an empty one.
  if (size == 0 && file.GetSize() != 0) return failed();
  file.Close();
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), size);
  // A file another tool wrote as UTF-8 reads as such: as code page 1251 its letters would be
  // pairs of others.
  const bool isUtf8 = platform::IsMultiByteUtf8(text);
  if (utf8 != nullptr) *utf8 = isUtf8;
  if (isUtf8) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    lines.SetText(platform::Utf8ToUtf16(text), u'\n', false, false);
  } else {
    lines.SetText(WideFromCp1251Text(text.data(), std::ptrdiff_t(text.size())), u'\n', false,
                  false);
  }
  return true;
}

bool ForEachCp1251Line(std::u16string_view path, size_t longest,
                       const std::function<void(std::u16string_view)>& line,
                       const std::function<void()>& overlong) {
  const CFileDescriptor file = CFileDescriptor::OpenForReading(path);
  if (!file.IsOpen()) return false;
  std::string held;       // the bytes of the line read so far
  bool tooLong = false;   // the line read so far is longer than `longest`
  const auto end = [&] {
    if (tooLong) {
      overlong();
    } else if (!held.empty()) {
      line(WideFromCp1251Text(held.data(), std::ptrdiff_t(held.size())));
    }
    held.clear();
    tooLong = false;
  };
  char buffer[65536];
  for (;;) {
    // What has come so far: a line is given before the rest of the file is read.
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    for (const char* at = buffer; at < buffer + got;) {
      const char* stop = at;
      while (stop < buffer + got && *stop != '\n' && *stop != '\r') ++stop;
      // One byte is one character in code page 1251.
      if (!tooLong) {
        held.append(at, size_t(stop - at));
        if (held.size() > longest) {
          tooLong = true;
          held.clear();
        }
      }
      if (stop == buffer + got) break;
      end();
      at = stop + 1;
    }
  }
  end();
  return true;
}
