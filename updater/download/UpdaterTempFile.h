#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/CFileDescriptor.h"

// Makes the download's temporary file "MRTxxxxxx.TMP" in `folder` (ending in "/" or "\"),
// created exclusively with mode 0600 and sized to `size` bytes; `path` is its name. 0 when it
// is open in `file`; else the errno value, with no file left behind (ENOSPC, before any file is
// made, when `size` passes the folder's free room, or when the room cannot be reserved).
int UpdaterTempFile(std::u16string_view folder, uint32_t size, std::u16string& path,
                    CFileDescriptor& file);
