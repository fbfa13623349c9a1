#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QWidget;

// Writes one byte to a descriptor once the first widget of a kind has been painted and that paint
// has been flushed to its window, then closes the descriptor: a start-up benchmark waits on it.
class FirstPaintMark : public QObject {
 public:
  // Watches the application's paints for the first of a widget that `marks` accepts; `fd`, the
  // write end of a pipe, is owned from here on.
  FirstPaintMark(int fd, std::function<bool(const QWidget&)> marks);
  // Closes the descriptor when no mark was written.
  ~FirstPaintMark() override;
  FirstPaintMark(const FirstPaintMark&) = delete;
  FirstPaintMark& operator=(const FirstPaintMark&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Write();

  int fd_;
  std::function<bool(const QWidget&)> marks_;
  bool seen_ = false;
};
