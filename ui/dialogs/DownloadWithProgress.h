#pragma once

#include <cstdint>
#include <string_view>

// Downloads `remoteName` from the maker's web host ("Download Base URL", https only, followed by
// the percent-encoded UTF-8 name) into `targetPath` (system name) with the download dialog over
// the active window; `size` is the expected byte count, 0 for the server's Content-Length.
// 1 when it refuses to start (no main frame, or an update check or download is pending); 0
// otherwise: with no usable base address nothing happens; a failed or cancelled download shows
// "Не удалось завершить загрузку файла!" after the dialog closed and leaves the target as it was.
// The worker has ended before it returns. GUI thread only.
int DownloadWithProgress(std::u16string_view remoteName, std::u16string_view targetPath,
                         uint32_t size);
