#pragma once

#include <QEvent>

// A command that the frame hands to the active record window, as the window's own event.
class CommandEvent : public QEvent {
 public:
  // The event type of every command event.
  static QEvent::Type EventType();

  // Command `id` for the window.
  explicit CommandEvent(int id) : QEvent(EventType()), id_(id) {}

  // The command id.
  int Id() const { return id_; }

 private:
  int id_;
};
