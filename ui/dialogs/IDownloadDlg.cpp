#include "ui/dialogs/IDownloadDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <system_error>

#include "platform/MessageBox.h"
#include "ui/common/DialogUnits.h"
#include "ui/dialogs/DownloadJob.h"
#include "ui/dialogs/DownloadThread.h"

namespace {

std::atomic<int> workerStartFaults{0};

}  // namespace

ScopedWorkerStartFault::ScopedWorkerStartFault() { ++workerStartFaults; }
ScopedWorkerStartFault::~ScopedWorkerStartFault() { --workerStartFaults; }

IDownloadDlg::IDownloadDlg(DownloadJob& job, const std::u16string& title, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      job_(job),
      titleText_(QString::fromStdU16String(title)) {
  const QFont font(QStringLiteral("MS Shell Dlg"), 8);
  setFont(font);
  setObjectName(QStringLiteral("208"));
  setWindowTitle(QStringLiteral("Загрузка обновлений"));
  setModal(true);
  setFixedSize(DialogUnitsToPixels(font, QRect(0, 0, 172, 72)).size());
  title_ = PlaceControl(new QLabel(this), kTitle, font, QRect(7, 7, 158, 14));
  progress_ = PlaceControl(new QProgressBar(this), kProgress, font, QRect(7, 25, 158, 14));
  progress_->setTextVisible(false);
  cancel_ = PlaceControl(new QPushButton(QStringLiteral("Cancel"), this), kCancel, font,
                  QRect(115, 51, 50, 14));
  cancel_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

IDownloadDlg::~IDownloadDlg() {
  if (worker_.joinable()) worker_.join();
}

int IDownloadDlg::DoModal() {
  if (!OnInitDialog()) return 0;
  return exec();
}

bool IDownloadDlg::OnInitDialog() {
  job_.dialog = this;
  job_.cancel = false;
  progress_->setRange(0, 100);
  progress_->setValue(0);
  title_->setText(titleText_);
  try {
    if (workerStartFaults > 0) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    worker_ = std::thread([this] { DownloadThread(job_); });
    job_.started = true;
  } catch (const std::system_error&) {
    job_.dialog = nullptr;
    return false;
  }
  return true;
}

void IDownloadDlg::OnCancel() {
  job_.cancel = true;
  done(platform::IDCANCEL);
}

void IDownloadDlg::reject() { OnCancel(); }

void IDownloadDlg::PostProgress(int percent) {
  QMetaObject::invokeMethod(
      this, [this, percent] { progress_->setValue(percent); }, Qt::QueuedConnection);
}

void IDownloadDlg::PostEnd() {
  QMetaObject::invokeMethod(
      this, [this] { if (!job_.cancel.load()) done(0); }, Qt::QueuedConnection);
}
