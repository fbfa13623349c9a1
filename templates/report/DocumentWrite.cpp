/*
 * Writes bytes to a newly named document and reports a failure with the path concerned.
 * MakeDocumentPath decides the way: an open descriptor means a fresh numbered file, a closed one
 * the reused last name.
 */
#include "templates/report/DocumentWrite.h"

#include <unistd.h>

#include <cstdint>
#include <span>

#include "core/files/CFileDescriptor.h"
#include "core/files/FileSave.h"
#include "core/text/PathText.h"
#include "platform/OsPath.h"

std::u16string WriteNewDocument(std::u16string folder, std::u16string mask,
                                std::u16string_view extension, std::string_view bytes,
                                std::u16string_view fullFolderCaption) {
  CFileDescriptor file;
  // Built before folder and mask are moved away, to have a path to show if no name can be made.
  const std::u16string wanted = FileInFolder(folder, mask + u"." + std::u16string(extension));
  std::u16string path =
      MakeDocumentPath(std::move(folder), std::move(mask), extension, &file, fullFolderCaption);
  if (path.empty()) {
    ShowSaveFailure(wanted);
    return {};
  }
  if (!file.IsOpen()) {
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
    return SaveToFile(path, data, true) ? path : std::u16string();
  }
  // Sync and close count as part of the write, because a disk error may surface only there.
  const bool written =
      file.WriteAll(bytes.data(), bytes.size()) && fsync(file.Get()) == 0 && file.Close();
  if (!written) {
    file.Close();
    // Removes the partial file, which also frees its number.
    unlink(platform::ToOsPath(path).c_str());
    ShowSaveFailure(path);
    return {};
  }
  return path;
}
