#pragma once

#include <QPoint>
#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>

#include "ui/blocks/CBlockWindow.h"
#include "ui/blocks/CBtPlanetQF.h"
#include "ui/views/CParentWnd.h"
#include "ui/blocks/FormulaGeometry.h"

class CChartDoc;
class QPainter;

// The formula window: the block that draws a chart's formula, with the planet buttons of
// bodies 0 to 13 over it. Buttons sit on a grid of orbit levels (across) and lanes (down);
// dragging one moves its body in the formula.
class CQFWnd : public CBlockWindow, public CParentWnd {
 public:
  static constexpr int kButtonCount = 14;
  // Horizontal pixels per orbit level of the formula.
  static constexpr int kLevelSpacing = kFormulaLevelStep;
  // Pixels left of the formula.
  static constexpr int kLeftOffset = kFormulaOrigin;
  // Vertical pixels per lane of the formula.
  static constexpr int kLaneSpacing = kFormulaLaneStep;
  // Side of a button at scale 1, pixels.
  static constexpr int kButtonSide = 32;
  // Fill of the captions on screen, 0xAARRGGBB.
  static constexpr uint32_t kCaptionColour = 0xFFB4B4B4u;

  // The window object with its 14 button objects; no window yet.
  CQFWnd();
  ~CQFWnd() override;

  // The chart document drawn (not owned); null for none.
  CChartDoc* Document() const { return doc_; }
  void SetDocument(CChartDoc* doc) { doc_ = doc; }

  // Natural width of the drawing, pixels: 30 without a chart, else
  // int(MaxOrbit + 3.5) × 45 + 30.
  int GetContentWidth() const;
  // Natural height, pixels: (largest lane of the bodies in use + 1) × 42 + 80; bodies 7 to 9
  // are not in use for formula types 7 and above.
  int GetContentHeight() const;
  // Content width over content height.
  float AspectRatio() const override;

  // The button of body `planet` (0..13).
  CBtPlanetQF& Button(int planet) { return buttons_[planet]; }

  QWidget* GetHandle() override { return this; }
  // A button was dragged (`centre` in client pixels, moved by `dx`, `dy`) or dropped: the
  // body follows freely while dragging and snaps to a level and lane on a drop.
  void OnPlanetMoved(int planet, QPoint centre, bool drop, int dx, int dy) override;
  const CChart* ButtonChart() const override;

  // Drawing units to pixels.
  float Scale() const { return scale_; }
  // Button centre and link of each body, drawing units.
  const FormulaPlace& Place(int planet) const { return places_[planet]; }
  // Cycle boxes, drawing units; an entry of width 0 is empty.
  const FormulaBox& Box(int index) const { return boxes_[index]; }
  // The formula is drawn (cleared for dates the century tables do not cover).
  bool FormulaShown() const { return formulaShown_; }
  void SetFormulaShown(bool on) { formulaShown_ = on; }
  // Whether body `planet` is drawn under the chart's formula type.
  bool InUse(int planet) const;

  // The scale for `width` × `height` pixels (width -1: the client size): the smaller of the
  // width and height ratios to the content, or the height ratio when the width's is not
  // positive. Unless `force`, nothing happens at an unchanged scale; otherwise the buttons
  // take int(32 × scale) pixels and their places.
  virtual void Rescale(int width, int height, bool force);
  // With `reposition` every body takes the place of its level and lane and its button the
  // formula's data and tooltip; else the places stay. Links and cycle boxes follow the places.
  virtual void LayoutPlanets(bool reposition);
  // Moves the formula up while no body in use is on lane 0.
  virtual void CompactRows();
  // Moves the bodies that `planet` rules (outside the centre, not locked) by (dx, dy) pixels,
  // or drops them.
  void SyncMove(int planet, bool drop, int dx, int dy);

  // Paints the formula into `painter` at `width` × `height` pixels; nothing before drawing is
  // ready.
  void Draw(QPainter& painter, int width, int height);
  // Draws at `width` × `height` pixels (printing, pictures, reports), then returns the buttons
  // to the client size; draws the notice instead while the chart's bodies could not be computed.
  void DrawTo(QPainter& painter, int width, int height);
  // Draws into the back buffer at `width` × `height` (client size for -1), the notice for a
  // chart that could not be computed, and writes it as a BMP file to the system name `path`;
  // false for an empty path or a failed write.
  bool SavePicture(std::u16string_view path, int width, int height);

 protected:
  COstrelDC& Surface() override { return BackBuffer(); }
  // Creates the 14 buttons with their glyphs and name tooltips.
  void OnCreate() override;
  // Rescales, then makes the back buffer the new size.
  void OnSize(int width, int height) override;
  // Fills the back buffer white and draws the formula when shown, within the region of the
  // paint event being handled (the whole window outside one), and copies it to the screen.
  void OnPaint() override;
  bool DrawsWhole() const override { return true; }
  // White, then the formula when shown.
  void DrawWhole() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceButton(int planet);
  void FillButton(int planet);
  void FeedFollower(int planet, QPoint offset, bool drop);
  void MarkMoved();

  std::array<CBtPlanetQF, kButtonCount> buttons_;
  CChartDoc* doc_ = nullptr;
  FormulaPlaces places_{};
  FormulaBoxes boxes_{};
  float scale_ = 1.0f;
  bool formulaShown_ = true;
  Qt::KeyboardModifiers modifiers_;          // of the last mouse event on a button
  int moveDepth_ = 0;                        // nested OnPlanetMoved calls of one user action
  std::bitset<kButtonCount> movedInAction_;  // bodies moved in this user action
};
