#pragma once

#include <QString>
#include <QtMessageHandler>
#include <string>
#include <vector>

// Guards the toolkit's start while it opens the display: a fatal message of that start (no
// display could be opened) becomes one line on standard error and exit status 1 instead of an
// abort; the other messages of the start are passed on when the guard ends. One guard at a time.
class DisplayStartGuard {
 public:
  DisplayStartGuard();
  ~DisplayStartGuard();
  DisplayStartGuard(const DisplayStartGuard&) = delete;
  DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

  // The line printed when no display can be opened: what is needed and the variable looked at.
  static std::string NoDisplayLine();

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

  struct Held {
    QtMsgType type;
    std::string file;
    std::string function;
    std::string category;
    int line;
    QString text;
  };
  QtMessageHandler previous_ = nullptr;
  std::vector<Held> held_;
};
