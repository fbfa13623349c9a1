#pragma once

struct DownloadJob;

// The worker of a download: makes the target's missing folders, fetches the file with progress
// to the job's dialog (when there is one), writes it when exactly the expected bytes arrived
// (the former file kept as its backup; on failure it stays as it was) and, unless the download
// was cancelled, ends the dialog. Sets the job's `succeeded`. Never touches a widget.
void DownloadThread(DownloadJob& job);
