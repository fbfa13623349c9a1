#include "ui/app/FirstPaintMark.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cerrno>

FirstPaintMark::FirstPaintMark(int fd, std::function<bool(const QWidget&)> marks)
    : fd_(fd), marks_(std::move(marks)) {
  QCoreApplication::instance()->installEventFilter(this);
}

FirstPaintMark::~FirstPaintMark() {
  if (fd_ >= 0) ::close(fd_);
}

bool FirstPaintMark::eventFilter(QObject* watched, QEvent* event) {
  if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
      marks_(*static_cast<const QWidget*>(watched))) {
    seen_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
    // The paint of the whole window and its flush end before the loop runs this.
    QTimer::singleShot(0, this, [this] { Write(); });
  }
  return false;
}

void FirstPaintMark::Write() {
  const char byte = 1;
  if (fd_ < 0) return;
  while (::write(fd_, &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(fd_);
  fd_ = -1;
}
