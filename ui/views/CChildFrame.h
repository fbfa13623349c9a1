#pragma once

#include <QMdiSubWindow>

#include "ui/views/CQFView.h"

class QCloseEvent;

// The record window: an MDI sub-window whose whole client area is its record view. It deletes
// itself once closed.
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

 protected:
  // Runs the view's destroy path before the window goes.
  void closeEvent(QCloseEvent* event) override;

 private:
  CQFView view_;
};
