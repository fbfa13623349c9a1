#include "core/files/Cp1251Lines.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/files/CBinaryFile.h"
#include "core/text/CodePage1251.h"

bool ReadCp1251Lines(std::u16string_view path, CTextSplitter& lines) {
  CBinaryFile file;
  if (!file.Open(path, true, false)) return false;
  size_t size = 0;
  const std::vector<uint8_t> bytes = file.ReadAll(size);
  file.Close();
  lines.SetText(WideFromCp1251Text(reinterpret_cast<const char*>(bytes.data()), std::ptrdiff_t(size)),
                u'\n', false, false);
  return true;
}
