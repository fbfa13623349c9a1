#pragma once

#include <QDialog>
#include <string>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
struct DownloadJob;

// While one lives, the download dialog's worker cannot start, as when the system refuses a
// thread (a fault seam for tests).
class ScopedWorkerStartFault {
 public:
  ScopedWorkerStartFault();
  ~ScopedWorkerStartFault();
  ScopedWorkerStartFault(const ScopedWorkerStartFault&) = delete;
  ScopedWorkerStartFault& operator=(const ScopedWorkerStartFault&) = delete;
};

// The download dialog (208): the title (1001), a progress bar 0 to 100 (1039) and Cancel (2),
// 172 × 72 dialog units in 8-point "MS Shell Dlg". It owns the worker thread, which runs from
// OnInitDialog to the dialog's destruction.
class IDownloadDlg : public QDialog {
 public:
  enum ControlId { kTitle = 1001, kProgress = 1039, kCancel = 2 };

  // A dialog over `owner` (may be null) for `job`, showing `title`.
  IDownloadDlg(DownloadJob& job, const std::u16string& title, QWidget* owner);
  // Waits for the worker thread to end.
  ~IDownloadDlg() override;
  IDownloadDlg(const IDownloadDlg&) = delete;
  IDownloadDlg& operator=(const IDownloadDlg&) = delete;

  // Starts the download and runs the dialog modally; its result (0 when the worker ended it or
  // could not start, IDCANCEL after Cancel).
  int DoModal();

  // Links the job, clears the cancel flag, sets the bar to 0 of 100, shows the title and starts
  // the worker; false when the thread cannot be started.
  bool OnInitDialog();

  // Cancel, Esc and the close box: sets the cancel flag and ends the dialog with IDCANCEL at
  // once; the worker notices the flag and ends by itself.
  void OnCancel();

  // From the worker: moves the bar to `percent` (0 to 100) on the dialog's thread.
  void PostProgress(int percent);
  // From the worker: ends the dialog with 0 on the dialog's thread.
  void PostEnd();

 protected:
  void reject() override;

 private:
  DownloadJob& job_;
  QString titleText_;
  QLabel* title_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  std::thread worker_;
};
