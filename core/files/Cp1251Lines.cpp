#include "core/files/Cp1251Lines.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/files/CBinaryFile.h"
#include "core/text/CodePage1251.h"

bool ReadCp1251Lines(std::u16string_view path, CTextSplitter& lines, int* error) {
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
  lines.SetText(WideFromCp1251Text(reinterpret_cast<const char*>(bytes.data()), std::ptrdiff_t(size)),
                u'\n', false, false);
  return true;
}
