#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <vector>

#include "ui/views/CQFView.h"

class QCloseEvent;
class QMdiArea;
class QMoveEvent;
class QResizeEvent;

// The record window: an MDI sub-window whose whole client area is its record view. It deletes
// itself once closed. Its placement is stored as "QFView" only when the user moves or sizes it
// (its title bar and borders, the move and size of its system menu), maximises it or restores a
// maximised one; minimising and restoring a minimised window store nothing.
class CChildFrame : public QMdiSubWindow {
 public:
  // The title is "Document" until the view sets a caption.
  static constexpr const char16_t* kTitle = u"Document";

  // Builds the window object and its view object; creates no window.
  CChildFrame();
  ~CChildFrame() override;

  // Creates the view's window as the frame's client and takes the record pending at the main
  // frame; the window becomes the active record view whenever `area` activates it.
  void Create(QMdiArea* area);

  CQFView& View() { return view_; }

  // While it lives the program maximises and restores the record windows of an area: their
  // placement is not stored.
  class ProgramPlacing {
   public:
    explicit ProgramPlacing(QMdiArea& area);
    ~ProgramPlacing();
    ProgramPlacing(const ProgramPlacing&) = delete;
    ProgramPlacing& operator=(const ProgramPlacing&) = delete;

   private:
    std::vector<QPointer<CChildFrame>> frames_;
  };

 protected:
  // Runs the view's destroy path before the window goes.
  void closeEvent(QCloseEvent* event) override;
  // Marks the mouse and key input the frame handles itself as the user's.
  bool event(QEvent* event) override;
  // A move or size made while the frame handles the user's input is stored once it is handled.
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Whether the program is placing the window right now.
  bool ProgramPlaced() const { return programPlacing_ > 0; }
  // Whether going from `before` to `now` maximises the window or restores a maximised one.
  static bool SizedByStateChange(Qt::WindowStates before, Qt::WindowStates now);

  CQFView view_;
  int programPlacing_ = 0;
  bool handlingInput_ = false;
  // The input being handled moved or sized the window.
  bool placedByInput_ = false;
};
