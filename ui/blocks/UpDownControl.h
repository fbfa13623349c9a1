#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

// Two arrow buttons, one above the other, reporting a step: -1 for the up arrow, +1 for the
// down arrow.
class UpDownControl : public QWidget {
 public:
  explicit UpDownControl(QWidget* parent = nullptr);

  // Called with the step of every click; none by default.
  void SetDeltaHandler(std::function<void(int delta)> handler) { handler_ = std::move(handler); }

  // The two buttons.
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 private:
  void Step(int delta);

  QToolButton* up_;
  QToolButton* down_;
  std::function<void(int)> handler_;
};
