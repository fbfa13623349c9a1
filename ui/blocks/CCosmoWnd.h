#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "ui/blocks/CBlockWindow.h"
#include "ui/blocks/CBtPlanetQF.h"
#include "ui/views/CParentWnd.h"
#include "ui/blocks/ToolTipRegions.h"

class CChartDoc;
class QPainter;
struct AspectDef;

// The cosmogram window: the block that draws a chart's wheel, with the planet buttons of
// bodies 0 to 14 on it.
class CCosmoWnd : public CBlockWindow, public CParentWnd {
 public:
  static constexpr int kButtonCount = 15;
  // Tooltip ids: the four corners, the life point and the first aspect.
  static constexpr int kToolYang = 500;
  static constexpr int kToolLifePoint = 512;
  static constexpr int kToolFirstAspect = 1024;

  // Where a body is drawn: its button's centre and its point on the zodiac circle, pixels.
  struct LineRecord {
    int ButtonX = 0;
    int ButtonY = 0;
    int ZodiacX = 0;
    int ZodiacY = 0;
  };

  // One aspect line: the table row, its two end points and their midpoint, pixels.
  struct AspectRecord {
    int Row = 0;  // index into AspectTable
    QPoint From;
    QPoint To;
    QPoint Middle;
  };

  // The window object with its 15 button objects and the wheel's surface; no window yet.
  CCosmoWnd();
  ~CCosmoWnd() override;

  // The chart document drawn (not owned); null for none.
  CChartDoc* Document() const { return doc_; }
  void SetDocument(CChartDoc* doc) { doc_ = doc; }

  // The button of body `planet` (0..14).
  CBtPlanetQF& Button(int planet) { return buttons_[planet]; }
  // The wheel's own surface.
  COstrelDC& WheelSurface() { return wheel_; }

  QWidget* GetHandle() override { return this; }
  // A button was dragged or dropped; the wheel drawing handles it.
  void OnPlanetMoved(int planet, QPoint centre, bool drop, int dx, int dy) override;
  const CChart* ButtonChart() const override;
  float AspectRatio() const override { return CParentWnd::AspectRatio(); }

  // Side of the on-screen wheel, pixels: min(width, height) of the last size.
  int WheelSide() const { return side_; }

  // Display angles of the chart's bodies that are not placed yet.
  void SpreadPlanets();
  // Places the buttons, label values, line records, tooltips and aspects for a wheel of `side`
  // pixels (-1: the current side).
  void LayoutPlanets(int side);
  // Rebuilds the aspect list and its tooltips for `side` pixels (-1: the current side).
  void BuildAspects(int side);
  // Sets the label mode from "Format CS", updates the buttons' tooltips and redraws.
  void UpdateLabels();
  // The tooltip texts of the 15 buttons for the current label values and "Format CS".
  void UpdatePlanetTooltips();
  // Renders the wheel picture into the wheel surface at `side` pixels (-1: the current side).
  void Render(int side);
  // Renders the wheel into `painter` at `side` × `side` pixels: picture (unless `withPicture` is
  // false: it is there already), glyphs, rings, regions.
  void RenderWheel(QPainter& painter, int side, bool withPicture = true);
  // Draws the chart over a wheel of `side` pixels into a target `height` pixels high.
  void Draw(QPainter& painter, int side, int height);
  // Builds the back buffer within `area` (window pixels; null: the whole buffer): white, the
  // wheel surface, the chart over it.
  void PaintBackBuffer(const QRect& area = QRect());
  // Draws the whole cosmogram into `painter` at `width` × `height` pixels (printing, pictures,
  // reports); the notice instead while the chart's bodies could not be computed.
  void DrawTo(QPainter& painter, int width, int height);
  // The buttons back to the on-screen wheel's size and places after drawing at another size.
  void LayoutForScreen();

  // The line records in use (the print set in print mode), by body 0..14.
  const std::array<LineRecord, kButtonCount>& Lines() const;
  // The aspects found by the last BuildAspects.
  const std::vector<AspectRecord>& Aspects() const { return aspects_; }
  // The life point: age now, years, and its point on the zodiac circle, pixels.
  double LifeAge() const { return lifeAge_; }
  QPoint LifePoint() const { return lifePoint_; }
  // Birth year of the chart at the last layout.
  int BirthYear() const { return birthYear_; }
  // The zone flag stored for button `planet` by the last layout.
  bool ButtonZone(int planet) const { return zones_[planet]; }

  // The hover regions of the window (corners, signs, life point, aspects).
  const ToolTipRegions& ToolTips() const { return tips_; }
  // The tooltip text that the button of `planet` shows.
  QString ButtonToolTip(int planet) const;

  // The background picture, loaded on first use ("Cosmo.png" of the program folder, else the
  // embedded one); a null image when neither loads.
  const QImage& BackgroundPicture();
  // Replaces the background picture (a null image: none).
  void SetBackgroundPicture(QImage picture) { picture_ = std::move(picture); }

 protected:
  COstrelDC& Surface() override { return BackBuffer(); }
  QPoint HandlesOrigin() const override { return {0, 0}; }
  // Creates the 15 buttons and the window's tooltip regions.
  void OnCreate() override;
  // Wheel surface, back buffer, button sizes and layout for the new size.
  void OnSize(int width, int height) override;
  // Builds the back buffer and copies it to the screen.
  void OnPaint() override;
  bool DrawsWhole() const override { return true; }
  // White beside the wheel, the wheel surface, then the drawing.
  void DrawWhole() override;
  bool event(QEvent* event) override;

 private:
  std::array<LineRecord, kButtonCount>& LinesInUse();
  void SetButtonLabels(int planet);
  void DrawCaption(QPainter& painter, int side, int height);
  void DrawAspects(QPainter& painter, int side);
  void DrawPlanetLines(QPainter& painter, int side);
  void DrawLifePoint(QPainter& painter, int side);
  void Redraw();

  std::array<CBtPlanetQF, kButtonCount> buttons_;
  COstrelDC wheel_;
  CChartDoc* doc_ = nullptr;
  std::array<LineRecord, kButtonCount> screenLines_{};
  std::array<LineRecord, kButtonCount> printLines_{};
  std::array<bool, kButtonCount> zones_{};
  std::vector<AspectRecord> aspects_;
  double lifeAge_ = -1;
  QPoint lifePoint_;
  int birthYear_ = 0;
  int side_ = 0;
  ToolTipRegions tips_;
  std::optional<QImage> picture_;
};
