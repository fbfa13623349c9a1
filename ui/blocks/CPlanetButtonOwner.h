#pragma once

#include <QPoint>

class CChart;

// What a planet button needs of the window that owns it (the formula window, the cosmogram).
// The buttons are children of that window: its client rectangle bounds their dragging.
class CPlanetButtonOwner {
 public:
  virtual ~CPlanetButtonOwner() = default;

  // The button of `planet` was dragged (`drop` false; moved by `dx`, `dy` pixels since the last
  // accepted move) or released (`drop` true; 0, 0); `centre` is its centre in the owner's
  // client pixels.
  virtual void OnPlanetMoved(int planet, QPoint centre, bool drop, int dx, int dy) = 0;

  // The right button was released over the button of `planet` at `screen` (global pixels).
  virtual void NotifyListener(QPoint screen, int planet) = 0;

  // The chart the buttons show, for its formula type; null when none (the default).
  virtual const CChart* ButtonChart() const { return nullptr; }
};
