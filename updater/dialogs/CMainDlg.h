#pragma once

#include <QDialog>
#include <string>

#include "updater/download/DownloadState.h"
#include "updater/download/DownloadWatchdog.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's download dialog: a status line, a progress bar and Cancel, at the top-left
// corner of the screen, 172 x 72 dialog units. While it is open it is the state's dialog and
// its watchdog runs.
class CMainDlg : public QDialog, public DownloadDialogSteps {
 public:
  // Control ids.
  static constexpr int kProgress = 1000;
  static constexpr int kStatus = 1001;
  static constexpr int kCancel = 2;

  explicit CMainDlg(std::u16string statusText);
  // Takes itself out of the state under the store lock, then stops and joins the watchdog.
  ~CMainDlg() override;
  CMainDlg(const CMainDlg&) = delete;
  CMainDlg& operator=(const CMainDlg&) = delete;

  // OnInitDialog, then the modal loop; the dialog's result.
  int DoModal();
  // Enters the state, sets the bar to 0 of 0..100, shows the status text and starts the
  // watchdog; a run that an abort already ended closes the dialog at once.
  bool OnInitDialog();
  // Aborts with the failure box.
  void OnAbort();
  // Cancel, Esc and the close box: aborts without a box.
  void reject() override;

  // DownloadDialogSteps: queued to the dialog's thread.
  void EndDialog(int result) override;
  void StopWatchdog() override;
  void SetCaption(std::u16string caption) override;
  void SetProgressRange(uint32_t count) override;
  void SetProgressPos(uint32_t position) override;

  // The watchdog, for checks.
  const DownloadWatchdog& Watchdog() const { return watchdog_; }

 private:
  std::u16string statusText_;
  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
  DownloadWatchdog watchdog_;
};
