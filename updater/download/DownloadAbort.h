#pragma once

// The failure box of an abort.
inline constexpr char16_t kDownloadFailedText[] = u"Не удалось выполнить загрузку файла.";
inline constexpr char16_t kDownloadFailedCaption[] = u"Ошибка загрузки";

// Gives up the download: resets the state (deleting the temporary file), sends the bye, asks
// the watchdog to stop and ends the dialog with 0. With `withMessage` the failure box is posted
// once the store lock is released and the dialog ends when the user has dismissed it. Only the
// first abort of a run shows a box. Takes the store lock.
void AbortDownload(bool withMessage);

// Cancel: asks a running check of the whole file to give up, so that the store lock is free
// within one read block, then aborts without a box. Takes the store lock.
void CancelDownload();
