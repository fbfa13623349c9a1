#include "ui/app/CommandEvent.h"

QEvent::Type CommandEvent::EventType() {
  static const auto type = QEvent::Type(QEvent::registerEventType());
  return type;
}
