/*
 * Shows a download's progress and shares its state with the download code through
 * TheDownloadState, under the store lock. OnInitDialog registers the dialog there and starts the
 * watchdog; the destructor unregisters it, then stops and joins the watchdog. Caption, range,
 * position and end are queued to the dialog's own thread, so other threads can call those methods.
 */
#include "updater/dialogs/CMainDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <climits>

#include "core/memory/StoreLock.h"
#include "ui/common/DialogUnits.h"
#include "ui/common/ProgramIcon.h"
#include "updater/download/ChunkedDownload.h"
#include "updater/download/DownloadAbort.h"

CMainDlg::CMainDlg(std::u16string statusText)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      statusText_(std::move(statusText)) {
  const QFont font(QStringLiteral("DejaVu Sans"), 8);
  setFont(font);
  setObjectName(QStringLiteral("129"));
  setWindowTitle(QStringLiteral("Загрузка обновлений"));
  setWindowIcon(ProgramIcon());
  setModal(true);
  setFixedSize(DialogUnitsToPixels(font, QRect(0, 0, 172, 72)).size());
  move(0, 0);
  status_ = PlaceControl(new QLabel(QStringLiteral("Static"), this), kStatus, font, QRect(7, 7, 158, 14));
  progress_ = PlaceControl(new QProgressBar(this), kProgress, font, QRect(7, 25, 158, 14));
  progress_->setTextVisible(false);
  cancel_ = PlaceControl(new QPushButton(QStringLiteral("Cancel"), this), kCancel, font,
                         QRect(115, 51, 50, 14));
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
}

CMainDlg::~CMainDlg() {
  {
    // The lock is released before Join; holding it there would deadlock with a watchdog thread
    // waiting for the same lock.
    StoreLockGuard lock;
    DownloadState& state = TheDownloadState();
    if (state.dialog == this) state.dialog = nullptr;
  }
  watchdog_.Stop();
  watchdog_.Join();
}

int CMainDlg::DoModal() {
  if (!OnInitDialog()) return 0;
  return exec();
}

bool CMainDlg::OnInitDialog() {
  progress_->setRange(0, 100);
  progress_->setValue(0);
  status_->setText(QString::fromStdU16String(statusText_));
  StoreLockGuard lock;
  DownloadState& state = TheDownloadState();
  // EndDialog queues done(0), which runs once exec() has started its loop. Calling done directly
  // would come too early, and exec() would then wait on.
  if (state.runEnded) {
    // An abort came before the dialog: its box was shown, nothing is left to wait for.
    EndDialog(0);
    return true;
  }
  state.dialog = this;
  // A transfer that began before the dialog shows at once.
  if (state.tempFile.IsOpen() || state.completed) {
    SetCaption(DownloadCaption(state.fileName));
    SetProgressRange(state.chunkCount);
    SetProgressPos(state.received);
  }
  watchdog_.Start(state);
  return true;
}

void CMainDlg::OnAbort() { AbortDownload(true); }

// Cancel, Escape and the close button all arrive here, and the download code takes it from there.
void CMainDlg::reject() { CancelDownload(); }

void CMainDlg::EndDialog(int result) {
  QMetaObject::invokeMethod(this, [this, result] { done(result); }, Qt::QueuedConnection);
}

void CMainDlg::StopWatchdog() { watchdog_.Stop(); }

namespace {

// A count of chunks as the bar takes it (the bar holds int).
int BarValue(uint32_t value) { return int(std::min<uint32_t>(value, INT_MAX)); }

}  // namespace

void CMainDlg::SetCaption(std::u16string caption) {
  // The queued call owns the moved text, so it outlives the caller's string.
  QMetaObject::invokeMethod(
      this, [this, caption = std::move(caption)] { setWindowTitle(QString::fromStdU16String(caption)); },
      Qt::QueuedConnection);
}

// BarValue caps the count at INT_MAX, so 3000000000 becomes 2147483647. A count of 0 makes the
// range 0 to 0, which Qt draws as a busy bar.
void CMainDlg::SetProgressRange(uint32_t count) {
  QMetaObject::invokeMethod(this, [this, count] { progress_->setRange(0, BarValue(count)); },
                            Qt::QueuedConnection);
}

void CMainDlg::SetProgressPos(uint32_t position) {
  QMetaObject::invokeMethod(this, [this, position] { progress_->setValue(BarValue(position)); },
                            Qt::QueuedConnection);
}
