/*
 * Takes a download from the settings to its failure message. The settings and arguments fill a job
 * on the stack, the dialog and its worker use that job, and its outcome is read once the dialog is
 * destroyed. DownloadFailureReason turns the outcome into text, with the order of its checks
 * deciding which cause is named.
 */
#include "ui/dialogs/DownloadWithProgress.h"

#include <QApplication>
#include <string>

#include "core/DownloadAddress.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "platform/Http.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "ui/app/CMainFrame.h"
#include "ui/dialogs/DownloadJob.h"
#include "ui/dialogs/IDownloadDlg.h"

std::u16string DownloadFailureReason(const DownloadJob& job) {
  using platform::HttpDownloadStatus;
  // Comes first because without a worker the rest of the job still holds its initial values and
  // would point to some other cause.
  if (!job.started) return u"Не удалось начать загрузку.";
  if (job.cancel.load() || job.result.status == HttpDownloadStatus::kCancelled) {
    return u"Загрузка отменена.";
  }
  if (job.writeFailed) {
    return FormatText(u"Не удалось записать файл\n%s", platform::ShownPath(job.targetPath));
  }
  // Only statuses with a text of their own return here; the others go on to the certificate and
  // the HTTP status.
  switch (job.result.status) {
    case HttpDownloadStatus::kRefused:
      return AddressMissingText(kRegDownloadBaseUrl);
    case HttpDownloadStatus::kNoSize:
      return u"Сервер не сообщил размер файла.";
    case HttpDownloadStatus::kWrongLength:
      return u"Файл получен не полностью: его размер не совпадает с ожидаемым.";
    default:
      break;
  }
  if (job.result.certificateRefused) return u"Сертификат сервера не принят.";
  // Must stand before the test for 300 and above, which would also catch 404 and hide the address.
  if (job.result.httpStatus == 404) {
    return FormatText(u"Файл не найден на сервере:\n%s", platform::Utf8ToUtf16(job.url));
  }
  if (job.result.httpStatus >= 300) {
    return FormatText(u"Сервер ответил кодом %d.", job.result.httpStatus);
  }
  // Only 200 to 299 gets this far: the server did answer, so the transfer itself broke off.
  if (job.result.httpStatus >= 200) return u"Файл получен не полностью: передача прервалась.";
  return u"Нет соединения с сервером.";
}

int DownloadWithProgress(std::u16string_view remoteName, std::u16string_view targetPath,
                         uint32_t size) {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr || frame->UpdateCheckPending()) return 1;
  std::string base = platform::Utf16ToUtf8(RegReadString(kRegDownloadBaseUrl, u""));
  if (!platform::IsHttpsUrl(base)) {
    platform::ShowMessageBox(FormatText(u"Загрузка файла %s невозможна.\n", remoteName) +
                                 AddressMissingText(kRegDownloadBaseUrl),
                             u"Загрузка обновлений Velmora", platform::MB_ICONSTOP);
    return 0;
  }
  // back() needs a non-empty string, which the https check above ensures. A base ending in "files"
  // becomes "files/", so the name follows as a path segment of its own.
  if (base.back() != '/') base += '/';

  // Declared outside the inner block because the dialog and the worker use it by reference and
  // must both be gone before it is.
  DownloadJob job;
  job.size = size;
  job.url = base + platform::PercentEncode(platform::Utf16ToUtf8(remoteName));
  const std::u16string caFile = RegReadString(kRegUpdateCaFile, u"");
  if (!caFile.empty()) job.caFile = platform::ToOsPath(caFile);
  job.targetPath = std::u16string(targetPath);
  {
    // There may be no active window, for instance while another program has the focus; the main
    // frame then owns the dialog.
    QWidget* owner = QApplication::activeWindow();
    IDownloadDlg dialog(job, FormatText(u"Загрузка %s", remoteName), owner ? owner : frame);
    // The modal dialog keeps handling events, so this function can be called again meanwhile; the
    // flag makes such a call return 1.
    frame->SetUpdateCheckPending(true);
    dialog.DoModal();
    frame->SetUpdateCheckPending(false);
  }  // the dialog's end waits for the worker
  // A plain bool suffices, since the worker has been joined by now. A failure still returns 0;
  // only the box reports it.
  if (!job.succeeded) {
    platform::ShowMessageBox(u"Не удалось завершить загрузку файла!\n" + DownloadFailureReason(job),
                             u"Загрузка обновлений Velmora", platform::MB_ICONERROR);
  }
  return 0;
}
