#pragma once

#include <cstdint>

struct DownloadJob;

// The bar's value for `received` of `size` bytes: received × 100 / size in 64 bits (0 to 100).
int DownloadPercent(uint64_t received, uint64_t size);

// The worker of a download: makes the target's missing folders, fetches the file with progress
// to the job's dialog (when there is one), writes it when exactly the expected bytes arrived
// (the former file kept as its backup; on failure it stays as it was) and, unless the download
// was cancelled, ends the dialog. Sets the job's `succeeded`. Never touches a widget.
void DownloadThread(DownloadJob& job);
