/*
 * Reads a pipe's descriptor number from the environment and makes a paint mark whose widget test
 * accepts only CQFView objects.
 */
#include "ui/app/RecordPaintMark.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QWidget>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "ui/views/CQFView.h"

int TakeFirstPaintPipe() {
  const char* value = std::getenv(kFirstPaintFdVariable);
  if (value == nullptr) return -1;
  int fd = -1;
  const char* end = value + std::strlen(value);
  // Parsed before the variable is removed, since `value` points into the environment.
  const auto [last, error] = std::from_chars(value, end, fd);
  ::unsetenv(kFirstPaintFdVariable);
  struct stat status {};
  // "7x" stops short of `end` and gives -1.
  if (error != std::errc() || last != end || fd < 0 || ::fstat(fd, &status) != 0 ||
      !S_ISFIFO(status.st_mode) || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
    return -1;
  }
  return fd;
}

std::unique_ptr<FirstPaintMark> RecordPaintMark(int fd) {
  if (fd < 0) return nullptr;
  return std::make_unique<FirstPaintMark>(fd, [](const QWidget& widget) {
    return dynamic_cast<const CQFView*>(&widget) != nullptr;
  });
}
