#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct DownloadJob;

// Downloads `remoteName` from the maker's web host ("Download Base URL", https only, followed by
// the percent-encoded UTF-8 name) into `targetPath` (system name) with the download dialog over
// the active window; `size` is the expected byte count, 0 for the server's Content-Length.
// 1 when it refuses to start (no main frame, or an update check or download is pending); 0
// otherwise: with no usable base address a box names the setting to fill; a failed or cancelled
// download shows "Не удалось завершить загрузку файла!" with its reason after the dialog closed
// and leaves the target as it was. The worker has ended before it returns. GUI thread only.
int DownloadWithProgress(std::u16string_view remoteName, std::u16string_view targetPath,
                         uint32_t size);

// Why the ended `job` failed, in one or two Russian lines: cancelled, the target not written,
// the address missing, no size, a wrong length, the certificate refused, not found (with the
// address), another status, or no connection.
std::u16string DownloadFailureReason(const DownloadJob& job);
