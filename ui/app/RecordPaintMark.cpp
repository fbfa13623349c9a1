#include "ui/app/RecordPaintMark.h"

#include <fcntl.h>

#include <QWidget>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "ui/views/CQFView.h"

std::unique_ptr<FirstPaintMark> RecordPaintMarkFromEnvironment() {
  const char* value = std::getenv(kFirstPaintFdVariable);
  if (value == nullptr) return nullptr;
  int fd = -1;
  const char* end = value + std::strlen(value);
  const auto [last, error] = std::from_chars(value, end, fd);
  ::unsetenv(kFirstPaintFdVariable);
  if (error != std::errc() || last != end || fd < 0 || ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
    return nullptr;
  }
  return std::make_unique<FirstPaintMark>(fd, [](const QWidget& widget) {
    return dynamic_cast<const CQFView*>(&widget) != nullptr;
  });
}
