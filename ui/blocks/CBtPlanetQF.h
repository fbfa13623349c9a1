#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "ui/blocks/PlanetButtonFace.h"
#include "ui/blocks/PlanetButtonFonts.h"
#include "ui/blocks/PlanetFaceCache.h"

class CPlanetButtonOwner;
class QPainter;
struct PlanetButtonLabel;

// A planet button: a round body marker on the formula window or the cosmogram that the user
// drags with the left button and right-clicks for the body's menu. The widget paints nothing:
// the owner draws every button into its own back buffer with Draw, and the widget is an
// invisible hit area over that picture.
class CBtPlanetQF : public QWidget {
 public:
  // Body 0, colour opaque black, every flag and value 0; no parent yet.
  CBtPlanetQF();
  ~CBtPlanetQF() override;

  // Makes the button a child of `parent` reporting to `owner` (may be null), resets it (position
  // (0, 0), side 16, angle 29, orbit 0, score 0, retrograde, opaque white, other flags clear)
  // and shows it.
  void Create(QWidget* parent, CPlanetButtonOwner* owner);

  // Draws the button centred at (x, y) in the painter's device pixels, or at its stored
  // top-left position when x is negative. Sizes: the print size in print mode, else the side.
  void Draw(QPainter& painter, double x, double y);

  // In print mode stores the print size only; otherwise stores the side and resizes the widget
  // to size × size pixels without moving it.
  void SetSize(int size);

  // Moves the widget so that its centre is at (x, y) in the parent's pixels; with `clamp` the
  // centre is first kept inside the parent's rectangle shrunk by half the size on every side.
  void MoveCentreTo(int x, int y, bool clamp);

  // What the button shows; the owner fills it.
  PlanetButtonFace& Face() { return face_; }
  const PlanetButtonFace& Face() const { return face_; }

  // The body, a PlanetId.
  int Body() const { return face_.Body; }
  void SetBody(int planet) { face_.Body = planet; }

  // Side on screen, pixels.
  int Side() const { return side_; }
  // Side used in print mode, device pixels.
  int PrintSize() const { return printSize_; }

  // Print mode: drawn for a printer or a picture at the print size.
  bool PrintMode() const { return printMode_; }
  void SetPrintMode(bool on) { printMode_ = on; }

  // Input lock: mouse presses, moves and releases are taken and dropped.
  bool Locked() const { return locked_; }
  void SetLocked(bool on) { locked_ = on; }

  // True between a left press and its release.
  bool Dragging() const { return dragging_; }

  // Stored top-left position in the parent, pixels (updated by every move).
  double StoredX() const { return x_; }
  double StoredY() const { return y_; }

  // Drawings answered by a copy of the face drawn before, so far.
  int64_t FaceCopies() const { return faceCache_.Copies(); }
  // Faces drawn anew over a copy of the disc (ring, circle, outline) drawn before, so far.
  int64_t DiscCopies() const { return discCache_.Copies(); }

  // Index the owner may keep; -1 at construction.
  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void OnCreate();
  void OnLButtonDown(QPoint screen);
  void OnMouseMove(QPoint screen);
  void OnLButtonUp();
  void OnRButtonUp(QPoint screen);
  QPoint Centre() const;
  const PlanetButtonFonts& FontsFor(double units);
  const QImage* HaloDiscFor(QPainter& painter, const PlanetButtonLabel& label);

  CPlanetButtonOwner* owner_ = nullptr;
  PlanetButtonFace face_;
  bool dragging_ = false;
  QPoint last_;  // last accepted pointer position, global pixels
  int side_ = 0;
  int printSize_ = 0;
  double x_ = 0;
  double y_ = 0;
  int index_ = -1;
  bool locked_ = false;
  bool zone_ = false;
  bool printMode_ = false;
  std::optional<PlanetButtonFonts> fonts_;  // for the last size drawn
  QImage haloDisc_;                         // the last halo ring drawn, as a picture
  QRectF haloKey_;                          // its ring: square size and pen width
  QRgb haloColour_ = 0;
  PlanetFaceCache faceCache_;  // the last face drawn on a raster image
  PlanetFaceCache discCache_;  // the disc under it
};
