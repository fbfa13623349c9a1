/*
 * Draws a formula chart as planet buttons, arrows from ruler links and cycle boxes, and lets the
 * buttons be dragged to rearrange it. Places are kept in unscaled units in places_, and scale_
 * turns them into pixels for the child buttons and the drawing alike. A drag step leaves the
 * chart's levels and lanes alone; a drop stores them in the chart, and the layout is then rebuilt
 * from it. Either can carry ruled bodies along, by recursion through OnPlanetMoved. Painting goes
 * through an off-screen surface, either whole or limited to the region that changed.
 */
#include "ui/blocks/CQFWnd.h"

#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "astro/chart/AstroNames.h"
#include "astro/chart/AstroNumbers.h"
#include "astro/chart/AstroTables.h"
#include "astro/formula/CChartDoc.h"
#include "astro/records/CRecordBase.h"
#include "ui/app/CMainFrame.h"
#include "ui/blocks/FormulaDamage.h"
#include "ui/blocks/UncomputedNotice.h"
#include "ui/views/CParentView.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/SerialPaint.h"
#include "ui/app/ProgramSettings.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

// Orbit levels added to the highest one for the width of the drawing.
constexpr double kLevelMargin = 3.5;
// Pixels below the last lane.
constexpr int kBottomMargin = 80;
// "Format QF" of the orbital formula.
constexpr int kOrbitalFormat = 2;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kCycleRed = 0xFFFF0000u;
constexpr uint32_t kGridGrey = 0xFFC8C8C8u;
constexpr uint32_t kPrintGrey = 0xFF787878u;
// Glyph code of Mercury, the heading of level 0.
constexpr char16_t kLevelZeroGlyph = 163;
// An upper limit in unscaled units; Draw takes less for a box narrower or lower than this.
constexpr double kCornerDiameter = 20;
constexpr int kGridLines = 9;

// Units around the changed parts of a drag step that are redrawn with them (arrow heads,
// smoothed edges).
constexpr double kDamageMargin = 12.0;

// Drops in progress, outermost first: the outermost one compacts and lays the formula out.
int g_dropNesting = 0;

// The length is passed on, so the view needs no terminator; the QString holds its own copy of the
// text.
QString FromText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A line from `from` to the base of a filled head whose tip is at `to`.
void DrawArrow(QPainter& painter, const QPen& pen, QPointF from, QPointF to, double headLength,
               double headWidth) {
  const double length = QLineF(from, to).length();
  // Coinciding ends have no direction, and the division below would be by zero.
  if (length <= 0) return;
  const QPointF along = (to - from) / length;
  // The unit vector at right angles to the link. From (0, 0) to (10, 0) with a head 4 long and 2
  // wide, the base is (6, 0) and the head's corners are (6, 1) and (6, -1).
  const QPointF across(-along.y(), along.x());
  const QPointF base = to - along * headLength;
  painter.setPen(pen);
  // A link no longer than its head is drawn as the head alone, without a shaft.
  if (length > headLength) painter.drawLine(from, base);
  painter.setPen(Qt::NoPen);
  painter.setBrush(pen.color());
  painter.drawPolygon(
      QPolygonF({to, base + across * (headWidth / 2), base - across * (headWidth / 2)}));
  painter.setBrush(Qt::NoBrush);
}

}  // namespace

CQFWnd::CQFWnd() = default;

CQFWnd::~CQFWnd() = default;

void CQFWnd::OnCreate() {
  CreateButtons(buttons_);
  for (int planet = 0; planet < kButtonCount; ++planet) {
    CBtPlanetQF& button = buttons_[planet];
    button.Face().Glyph = PlanetGlyphCode(planet);
    button.SetSize(kButtonSide);
    button.setToolTip(FromText(PlanetName(planet, false)));
    // The filter sees mouse events before the button handles them, so modifiers_ is up to date
    // when a drag reaches OnPlanetMoved.
    button.installEventFilter(this);
  }
}

int CQFWnd::GetContentWidth() const {
  if (doc_ == nullptr) return kLeftOffset;
  // The cast drops the fraction before the multiplication, so the width is a whole number of
  // levels: a highest orbit of 2 gives int(5.5) = 5 levels plus the left offset.
  return int(doc_->Chart.MaxOrbit() + kLevelMargin) * kLevelSpacing + kLeftOffset;
}

int CQFWnd::GetContentHeight() const {
  // The chart's `Column` is the lane of a body (the vertical axis of the drawing).
  int lanes = 0;
  if (doc_ != nullptr) {
    for (int planet = 0; planet < kButtonCount; ++planet) {
      if (InUse(planet)) lanes = std::max(lanes, doc_->Chart.Planet(planet).Column);
    }
  }
  // Lanes count from 0, hence the + 1. With no document, or no body below lane 0, there is still
  // room for one lane, so the height is never zero when Rescale divides by it.
  return (lanes + 1) * kLaneSpacing + kBottomMargin;
}

float CQFWnd::AspectRatio() const {
  return static_cast<float>(GetContentWidth()) / static_cast<float>(GetContentHeight());
}

const CChart* CQFWnd::ButtonChart() const { return doc_ != nullptr ? &doc_->Chart : nullptr; }

bool CQFWnd::InUse(int planet) const {
  // Without a document all 15 buttons count as used; with one, the formula type decides.
  if (doc_ == nullptr) return planet >= 0 && planet < kButtonCount;
  return IsFormulaBody(planet, doc_->Chart.Type);
}

void CQFWnd::PlaceButton(int planet) {
  const FormulaPlace& place = places_[planet];
  // The pixel centre is worked out afresh from the unscaled place and cut to whole pixels, so
  // rounding does not build up over repeated rescaling. A place at 50 with scale 1.5 lands on 75.
  buttons_[planet].MoveCentreTo(int(place.X * scale_), int(place.Y * scale_), false);
}

void CQFWnd::Rescale(int width, int height, bool force) {
  // A width of -1 stands for the widget's present size, and the height passed with it is then
  // ignored.
  if (width == -1) {
    width = this->width();
    height = this->height();
  }
  SetSize(width, height);
  const float byWidth = float(width) / float(GetContentWidth());
  const float byHeight = float(height) / float(GetContentHeight());
  // The smaller ratio lets the whole drawing fit: content of 400 × 300 in 800 × 450 gives min(2,
  // 1.5) = 1.5. A zero width leaves the height to decide alone.
  const float scale = byWidth > 0 ? std::min(byWidth, byHeight) : byHeight;
  // An unchanged scale leaves the buttons as they are, for instance when the window grows only in
  // the direction that does not limit the scale. DrawTo forces its way past this.
  if (!force && scale == scale_) return;
  scale_ = scale;
  const int side = int(kButtonSide * scale_);
  for (int planet = 0; planet < kButtonCount; ++planet) {
    CBtPlanetQF& button = buttons_[planet];
    if (!InUse(planet)) {
      button.hide();
      continue;
    }
    // A widget without a parent would open as a window of its own if shown.
    if (button.isHidden() && button.parentWidget() != nullptr) button.show();
    button.SetSize(side);
    PlaceButton(planet);
  }
}

void CQFWnd::FillButton(int planet) {
  const CChart& chart = doc_->Chart;
  const PlanetRec& body = chart.Planet(planet);
  CBtPlanetQF& button = buttons_[planet];
  PlanetButtonFace& face = button.Face();
  int orbitValue = 0;
  // This call comes before the face is filled because it may set orbitValue, which otherwise stays
  // 0.
  const std::u16string tooltip = FormulaTooltip(chart, planet, orbitValue);
  face.Score = body.Dignity;
  // The chart holds degrees; they are turned into radians for WholeDegrees.
  face.Angle = WholeDegrees(body.PosDeg * std::numbers::pi / 180);
  face.OrbitValue = orbitValue;
  face.Retrograde = body.Retrograde;
  if (chart.Type == kFormulaOwnership) face.ExtraMark = body.Digit;
  // The border is dashed when the body's orbit number is one less than its own index, orbit 0
  // excepted: body 4 on orbit 3 gets it.
  face.DashedBorder = body.Orbit >= 1 && body.Orbit + 1 == planet;
  button.setToolTip(FromText(tooltip));
}

// With `reposition`, places come from the chart's levels and lanes and the buttons are refilled
// and moved. Without it, the places stand, as during a drag, and just the link ends and cycle
// boxes follow them.
void CQFWnd::LayoutPlanets(bool reposition) {
  if (doc_ == nullptr) return;
  const CChart& chart = doc_->Chart;
  for (int planet = 0; planet < kButtonCount; ++planet) {
    if (!InUse(planet)) continue;
    const PlanetRec& body = chart.Planet(planet);
    FormulaPlace& place = places_[planet];
    if (reposition) {
      place.X = LevelToX(body.Row);
      place.Y = LaneToY(body.Column);
    }
    const int ruler = body.Ruler;
    // A body that rules itself, or whose ruler is not in use, gets a link of zero length, for
    // which no arrow is drawn.
    if (ruler == planet || !InUse(ruler)) {
      place.StartX = place.EndX = place.X;
      place.StartY = place.EndY = place.Y;
    } else if (reposition) {
      // The ruler's place is taken from the chart and not from places_, because a ruler with a
      // higher index has not been placed yet in this loop.
      const PlanetRec& rulerBody = chart.Planet(ruler);
      PullLinkEnds(place, LevelToX(rulerBody.Row), LaneToY(rulerBody.Column));
    } else {
      PullLinkEnds(place, places_[ruler].X, places_[ruler].Y);
    }
    if (reposition) {
      FillButton(planet);
      PlaceButton(planet);
    }
  }
  // The boxes are built from the places, so this has to follow the loop.
  boxes_ = BuildCycleBoxes(chart, places_);
}

// Removes empty lanes at the top by moving the bodies up together, one lane per pass, until one of
// them reaches lane 0. Lanes 2, 3 and 5 become 0, 1 and 3: gaps further down stay.
void CQFWnd::CompactRows() {
  if (doc_ == nullptr) return;
  CChart& chart = doc_->Chart;
  for (;;) {
    bool topUsed = false;
    bool lower = false;
    for (int planet = 0; planet < kButtonCount; ++planet) {
      if (!InUse(planet)) continue;
      topUsed = topUsed || chart.Planet(planet).Column == 0;
      lower = lower || chart.Planet(planet).Column > 0;
    }
    if (topUsed || !lower) return;
    for (int planet = 0; planet < kButtonCount; ++planet) {
      if (InUse(planet) && chart.Planet(planet).Column > 0) --chart.Planet(planet).Column;
    }
  }
}

void CQFWnd::OnPlanetMoved(int planet, QPoint centre, bool drop, int dx, int dy) {
  // The scale is a divisor below; the negated test also turns away a NaN.
  if (doc_ == nullptr || planet < 0 || planet >= kButtonCount || !(scale_ > 0)) return;
  const bool outermost = moveDepth_ == 0;
  const FormulaPlaces placesBefore = places_;
  const FormulaBoxes boxesBefore = boxes_;
  // The outermost call starts a new set of moved bodies; the nested calls for followers add to it,
  // so that no body is moved twice in one action.
  if (outermost) movedInAction_.reset();
  movedInAction_.set(size_t(planet));
  ++moveDepth_;
  if (drop) ++g_dropNesting;

  CChart& chart = doc_->Chart;
  FormulaPlace& place = places_[planet];
  if (!drop) {
    // The inverse of PlaceButton: pixels back to unscaled units.
    place.X = float(centre.x()) / scale_;
    place.Y = float(centre.y()) / scale_;
  } else {
    // Across is the level (`Row`), down the lane (`Column`).
    const PlanetRec& body = chart.Planet(planet);
    const bool orbital = Settings().formatQF == kOrbitalFormat;
    const int level =
        DropLevel(orbital, planet, body.Orbit, body.Row, XToLevel(centre.x(), scale_));
    // `body` refers into the chart, so the lines below read the level and lane as they stand after
    // this call, and the button snaps to them.
    StoreDroppedPlace(chart, planet, level, YToLane(centre.y(), scale_));
    place.X = LevelToX(body.Row);
    place.Y = LaneToY(body.Column);
    PlaceButton(planet);
  }

  // Holding Ctrl moves the button alone, even with synchronous moving switched on.
  if (!(modifiers_ & Qt::ControlModifier) && Settings().syncMove) SyncMove(planet, drop, dx, dy);

  // Nested drops must not compact: lanes would shift while other followers still wait to be
  // dropped at their old pixels. Just the last one to unwind, the outermost, does so.
  if (drop && --g_dropNesting == 0) {
    CompactRows();
    LayoutPlanets(true);
    // The drop may have changed the extent of the content and with it the scale; if so, the
    // buttons are sized and placed again.
    Rescale(-1, -1, false);
  } else {
    LayoutPlanets(false);
  }
  --moveDepth_;
  MarkMoved();
  // A buffer drawn ahead shows the old places, and OnPaint would use it instead of drawing.
  DropDrawnAhead();
  // Followers leave the repainting to the outermost call, which does it once for all of them.
  if (!outermost) return;
  if (drop) {
    repaint();
  } else {
    // A drag step redraws only what moved: the buttons, links and boxes it changed.
    const double side = buttons_[planet].Side();
    // The copies taken on entry cover the followers' moves too. At scale 1.5 with buttons of 45
    // pixels, the last argument is 22.5 + 18 = 40.5.
    const QRegion damage = FormulaDamage(placesBefore, boxesBefore, places_, boxes_, scale_,
                                         side, side / 2 + kDamageMargin * scale_);
    if (!damage.isEmpty()) repaint(damage);
  }
}

void CQFWnd::MarkMoved() {
  if (CParentView* view = Listener()) {
    view->SetModified(true);
    view->SetManualPositions(true);
  }
  if (CRecordBase* base = CRecordBase::Global()) base->SetModified(true);
}

void CQFWnd::SyncMove(int planet, bool drop, int dx, int dy) {
  if (doc_ == nullptr) return;
  const CChart& chart = doc_->Chart;
  for (int follower = 0; follower < kButtonCount; ++follower) {
    // The test against movedInAction_ also ends the recursion when bodies rule each other in a
    // cycle.
    if (follower == planet || !InUse(follower) || movedInAction_.test(size_t(follower))) continue;
    const PlanetRec& body = chart.Planet(follower);
    if (body.Ruler != planet || body.Orbit == 0 || buttons_[follower].Locked()) continue;
    movedInAction_.set(size_t(follower));
    FeedFollower(follower, QPoint(dx, dy), drop);
  }
}

// The follower's own drag handling with its anchor at its centre: a move by `offset` that keeps
// the button inside the window, or the drop where it stands.
void CQFWnd::FeedFollower(int planet, QPoint offset, bool drop) {
  CBtPlanetQF& button = buttons_[planet];
  const QPoint half(button.Side() / 2, button.Side() / 2);
  if (drop) {
    OnPlanetMoved(planet, button.pos() + half, true, 0, 0);
    return;
  }
  const QRect moved = button.geometry().translated(offset);
  // A step that would cross the window's edge is refused whole, not shortened: in a window 400
  // wide, a button 30 wide at x = 370 does not move by 5. Its own followers then stay put as well.
  if (moved.x() < 0 || moved.y() < 0 || moved.x() + moved.width() > width() ||
      moved.y() + moved.height() > height()) {
    return;
  }
  button.move(moved.topLeft());
  // Goes back through the full move handling, which in turn carries this body's own followers
  // along.
  OnPlanetMoved(planet, button.pos() + half, false, offset.x(), offset.y());
}

void CQFWnd::Draw(QPainter& painter, int width, int height) {
  if (!DrawingReady() || !(scale_ > 0)) return;
  const double s = scale_;
  const bool print = PrintMode();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setBrush(Qt::NoBrush);

  QPen cyclePen(ColourFromArgb(print && MonochromePrinting() ? kBlack : kCycleRed));
  cyclePen.setWidthF(0.5 * s);
  QPen gridPen(ColourFromArgb(print ? kPrintGrey : kGridGrey));
  gridPen.setWidthF(print ? 1.0 * s : 0.5 * s);
  QPen arrowPen(ColourFromArgb(kBlack));
  arrowPen.setWidthF(0.5 * s);
  const QSizeF head = ArrowHeadSize(s, print);
  const double headLength = head.width();
  const double headWidth = head.height();
  const QColor caption = ColourFromArgb(print ? kPrintGrey : kCaptionColour);
  const QFont textFont = MakeFont(u"Tahoma", 9 * s, 0, false);
  const QFont glyphFont = MakeFont(kSymbolFace, 16 * s, 0, true);
  const CChart* chart = ButtonChart();

  if (chart != nullptr) {
    const std::u16string_view text = FormulaCaption(chart->Type);
    if (!text.empty()) {
      const double textHeight = MeasureString(textFont, text).height();
      DrawStringAt(painter, textFont, caption, 5 * s, height - textHeight - 5 * s, text);
    }
  }

  if (Settings().formatQF == kOrbitalFormat) {
    const double bottom = (GetContentHeight() - 1) * s;
    painter.setPen(gridPen);
    painter.drawLine(QPointF(0, 0), QPointF(0, bottom));
    painter.drawLine(QPointF(47 * s, 0), QPointF(45 * s, bottom));
    // Tracks the rightmost vertical line drawn, where the horizontal lines end.
    double last = 0;
    for (int k = 0; k < kGridLines; ++k) {
      // Up to nine lines, 45 units apart; at scale 1 they run from 142.5 to 502.5, or stop at the
      // drawing's width.
      const double x = 142.5 * s + k * 45 * s;
      if (x > width) break;
      painter.drawLine(QPointF(x, 0), QPointF(x, bottom));
      last = x;
    }
    for (double y : {26 * s, 0.0, bottom}) painter.drawLine(QPointF(0, y), QPointF(last, y));
    DrawStringAt(painter, textFont, caption, 78 * s, 4 * s, u"Центр");
    DrawStringAt(painter, glyphFont, caption, 14 * s, 2 * s, std::u16string(1, kLevelZeroGlyph));
    for (int planet = kMercury; planet <= kPluto; ++planet) {
      const double x = 156.5 * s + (planet - kMercury) * 45 * s;
      // A heading starts 14 units into its column and is drawn if the whole column fits: at scale
      // 1 the first needs a width above 187.5.
      if (!(x < width - 45 * s + 14 * s)) break;
      DrawStringAt(painter, glyphFont, caption, x, 2 * s,
                   std::u16string(1, char16_t(PlanetGlyphCode(planet))));
    }
  }

  // What lies wholly outside the clip of a partial repaint is left out.
  const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
  const auto outside = [&clip](const QRectF& rect, double reach) {
    // A null clip means no clipping, so nothing is left out. The reach allows for pen and arrow
    // head, and gives a level or upright link an area, since a rectangle of zero width or height
    // intersects nothing.
    return !clip.isNull() && !clip.intersects(rect.adjusted(-reach, -reach, reach, reach));
  };
  if (chart != nullptr) {
    painter.setPen(cyclePen);
    for (const FormulaBox& box : boxes_) {
      if (box.Width == 0) continue;
      const QRectF rect(box.X * s, box.Y * s, box.Width * s, box.Height * s);
      if (outside(rect, cyclePen.widthF() + 2)) continue;
      // The corner diameter never exceeds the box: one of 12 × 50 pixels at scale 1 gets 12
      // instead of 20.
      const double diameter = std::min({rect.width(), rect.height(), kCornerDiameter * s});
      painter.drawPath(CycleBoxPath(rect, diameter));
    }
    for (int planet = 0; planet < kButtonCount; ++planet) {
      const FormulaPlace& place = places_[planet];
      if (!InUse(planet) || !place.HasLink()) continue;
      const QPointF from(place.StartX * s, place.StartY * s);
      const QPointF to(place.EndX * s, place.EndY * s);
      if (outside(QRectF(from, to).normalized(), headWidth + arrowPen.widthF() + 2)) continue;
      DrawArrow(painter, arrowPen, from, to, headLength, headWidth);
    }
    // The buttons come last so that they cover the lines and arrows beneath them.
    for (int planet = 0; planet < kButtonCount; ++planet) {
      if (InUse(planet))
        buttons_[planet].Draw(painter, places_[planet].X * s, places_[planet].Y * s);
    }
  }
  painter.restore();
}

void CQFWnd::DrawTo(QPainter& painter, int width, int height) {
  if (doc_ != nullptr && ChartUncomputed(doc_->Chart)) {
    DrawUncomputedNotice(painter, QRect(0, 0, width, height), doc_->Chart);
    return;
  }
  // Drawing at another size borrows the window's own scale and buttons, so the two calls after
  // Draw have to put them back to the widget's size. The early return above has changed nothing
  // yet.
  Rescale(width, height, true);
  LayoutPlanets(false);
  Draw(painter, width, height);
  Rescale(-1, -1, true);
  LayoutPlanets(false);
}

bool CQFWnd::SavePicture(std::u16string_view path, int width, int height) {
  if (path.empty()) return false;
  if (width == -1) {
    width = this->width();
    height = this->height();
  }
  COstrelDC& surface = BackBuffer();
  // The given size is used just when there is no surface yet; an existing one keeps its own.
  if (!surface.HasSurface() && !surface.CreateSurface(width, height)) return false;
  // The buffer is about to be overwritten, so what was drawn ahead in it no longer counts.
  DropDrawnAhead();
  surface.Fill(kWhite);
  {
    // The inner block ends the painter before the image is saved.
    QPainter painter(&surface.Image());
    if (doc_ != nullptr && ChartUncomputed(doc_->Chart)) {
      DrawUncomputedNotice(painter, QRect(0, 0, width, height), doc_->Chart);
    } else {
      Draw(painter, width, height);
    }
  }
  return surface.SaveBmp(path);
}

void CQFWnd::OnSize(int width, int height) {
  Rescale(width, height, false);
  Surface().CreateSurface(width, height);
}

void CQFWnd::DrawWhole() {
  COstrelDC& surface = Surface();
  if (!surface.HasSurface()) return;
  surface.Fill(kWhite);
  if (!formulaShown_) return;
  QPainter painter(&surface.Image());
  Draw(painter, width(), height());
}

void CQFWnd::OnPaint() {
  COstrelDC& surface = Surface();
  // A buffer already drawn ahead is used as it is, without drawing again.
  if (surface.HasSurface() && !TakeDrawnAhead()) {
    const QRect whole(0, 0, surface.Width(), surface.Height());
    const QRegion area = PaintRegion() & whole;
    if (area == QRegion(whole)) {
      // A whole redraw on the paint thread, as the other blocks do.
      PaintSerially([this] { DrawWhole(); });
    } else if (!area.isEmpty()) {
      // A drag step's few pieces cost less than the hand-over.
      {
        // Draw does not clear what it paints over, so the old pieces are whitened first. This
        // painter ends with its block because an image takes one active painter at a time.
        QPainter painter(&surface.Image());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : area) painter.fillRect(rect, ColourFromArgb(kWhite));
      }
      if (formulaShown_) {
        QPainter painter(&surface.Image());
        // Smoothed edges drawn clipped may differ from the whole drawing's by a level or two.
        painter.setClipRegion(area);
        Draw(painter, width(), height());
      }
    }
  }
  CBlockWindow::OnPaint();
}

bool CQFWnd::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      for (const CBtPlanetQF& button : buttons_) {
        if (watched == &button) modifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
      }
      break;
    default:
      break;
  }
  // The event is only looked at here, then passed on to the base class to decide.
  return CBlockWindow::eventFilter(watched, event);
}
