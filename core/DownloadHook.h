#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// Downloads one file of the maker's web host with the program's progress dialog, through the
// hook the program installs at start-up (lower layers cannot show the dialog themselves).

// Fetches `remoteName` into `targetPath` (system name); `size` is the expected byte count, 0 for
// the server's Content-Length. Gives the downloader's result: 1 when it refused to start, 0
// otherwise (success shows in the target file).
using DownloadHook =
    std::function<int(std::u16string_view remoteName, std::u16string_view targetPath,
                      uint32_t size)>;

// Installs the process's hook (none: downloads are refused); gives the previous one.
DownloadHook SetDownloadHook(DownloadHook hook);

// Runs the installed hook; 1 (refused) without one.
int DownloadFile(std::u16string_view remoteName, std::u16string_view targetPath, uint32_t size);
