#pragma once

#include <QPoint>
#include <span>

#include "ui/drawing/COstrelDC.h"
#include "ui/blocks/CPlanetButtonOwner.h"

class CBtPlanetQF;
class CParentView;
class QWidget;

// What a window that owns planet buttons answers to (the cosmogram, the formula window): the
// buttons' reports, its back buffer and the view that listens to it.
class CParentWnd : public CPlanetButtonOwner {
 public:
  ~CParentWnd() override = default;

  // The window itself.
  virtual QWidget* GetHandle() = 0;
  // Width divided by height of the window's content; 1.0 by default.
  virtual float AspectRatio() const { return 1.0f; }
  // Forwards a button's right click (global pixels, body) to the listener's OnItemMenu;
  // nothing without a listener.
  void NotifyListener(QPoint screen, int planet) override;

  // Makes the back buffer `width` × `height` pixels; false for a size that is not positive or
  // a surface that cannot be made.
  bool ResizeSurface(int width, int height);
  // The surface the window paints from.
  COstrelDC& BackBuffer() { return backBuffer_; }
  const COstrelDC& BackBuffer() const { return backBuffer_; }

  // Creates `buttons` as children of the window reporting here, button i for body i.
  void CreateButtons(std::span<CBtPlanetQF> buttons);

  // The view told of the buttons' menus; null for none.
  CParentView* Listener() const { return listener_; }
  void SetListener(CParentView* listener) { listener_ = listener; }

 private:
  COstrelDC backBuffer_;
  CParentView* listener_ = nullptr;
};
