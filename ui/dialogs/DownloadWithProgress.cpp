#include "ui/dialogs/DownloadWithProgress.h"

#include <QApplication>
#include <string>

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

int DownloadWithProgress(std::u16string_view remoteName, std::u16string_view targetPath,
                         uint32_t size) {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr || frame->UpdateCheckPending()) return 1;
  // No base address is the "no connection" case: nothing is shown.
  std::string base = platform::Utf16ToUtf8(RegReadString(kRegDownloadBaseUrl, u""));
  if (!platform::IsHttpsUrl(base)) return 0;
  if (base.back() != '/') base += '/';

  DownloadJob job;
  job.size = size;
  job.url = base + platform::PercentEncode(platform::Utf16ToUtf8(remoteName));
  const std::u16string caFile = RegReadString(kRegUpdateCaFile, u"");
  if (!caFile.empty()) job.caFile = platform::ToOsPath(caFile);
  job.targetPath = std::u16string(targetPath);
  {
    QWidget* owner = QApplication::activeWindow();
    IDownloadDlg dialog(job, FormatText(u"Загрузка %s", remoteName), owner ? owner : frame);
    frame->SetUpdateCheckPending(true);
    dialog.DoModal();
    frame->SetUpdateCheckPending(false);
  }  // the dialog's end waits for the worker
  if (!job.succeeded) {
    platform::ShowMessageBox(u"Не удалось завершить загрузку файла!",
                             u"Загрузка обновлений Velmora", platform::MB_ICONERROR);
  }
  return 0;
}
