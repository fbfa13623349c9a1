#include "ui/app/WaitCursorHook.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>

#include "core/WaitCursor.h"

namespace {

std::atomic<bool> g_waitWanted{false};  // the form last asked for, from any thread
bool g_waitShown = false;               // the form on screen; GUI thread only

// Brings the override cursor to the form last asked for; on the GUI thread.
void ApplyWaitCursor() {
  const bool wanted = g_waitWanted.load();
  if (wanted == g_waitShown) return;
  g_waitShown = wanted;
  if (wanted) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace

void InstallWaitCursorHook() {
  CWaitCursor::SetHook([](bool waiting) {
    g_waitWanted.store(waiting);
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (QThread::currentThread() == app->thread()) {
      ApplyWaitCursor();
    } else {
      QMetaObject::invokeMethod(app, &ApplyWaitCursor, Qt::QueuedConnection);
    }
  });
}
