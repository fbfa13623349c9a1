/*
 * Draws a chart as a round wheel with a button for each body, lines to the true places, aspects
 * and tooltips, and lets the user drag bodies to new places. The static wheel is kept in its own
 * surface and copied under the moving parts. LayoutPlanets turns chart positions into pixel
 * records and BuildAspects derives the aspect lines from them; the drawing methods just read these
 * records, so a layout must come first. A drag writes into the chart and lays out again, and
 * DrawTo borrows the same state for another size and then restores it.
 */
#include "ui/blocks/CCosmoWnd.h"

#include <QHelpEvent>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "astro/aspects/AspectTables.h"
#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"
#include "astro/chart/AstroNumbers.h"
#include "astro/chart/AstroTables.h"
#include "astro/formula/CChartDoc.h"
#include "astro/records/CRecordBase.h"
#include "core/time/CDateTime.h"
#include "core/text/Format.h"
#include "platform/KnownFolders.h"
#include "ui/views/CParentView.h"
#include "ui/blocks/CosmogramGeometry.h"
#include "ui/blocks/CosmogramPicture.h"
#include "ui/blocks/UncomputedNotice.h"
#include "ui/drawing/Drawing.h"
#include "ui/app/ProgramSettings.h"
#include "ui/drawing/SerialPaint.h"
#include "ui/drawing/SymbolFonts.h"

namespace {

constexpr int kCreatedSide = 32;
constexpr uint32_t kButtonBorder = 0xFFC8C8C8u;
constexpr int kSignTools = 12;
constexpr int kLastAspectTool = 1024 + 255;

// Wheel picture proportions, of the side D.
constexpr double kRingDiameter = 0.87054278;
constexpr double kRingStep = 0.052622505;  // of the ring diameter
// Radians, one full turn plus 285 degrees. Points are taken as x = sin and y = cos with y pointing
// down, so angle 0 is at the bottom and angles grow counter-clockwise; the first sign sits at the
// left, 15 degrees below the horizontal.
constexpr double kFirstSignAngle = 11.257374;
constexpr double kCornerTool = 0.14;
constexpr double kSignTool = 0.035;

constexpr uint32_t kTranslucentWhite = 0xA0FFFFFFu;

// A rectangle from its left, top, right and bottom edges.
QRect Edges(int left, int top, int right, int bottom) {
  // Right and bottom are exclusive: edges 0, 0, 10, 10 give a rectangle of 10 by 10 pixels.
  return QRect(left, top, right - left, bottom - top);
}

// The tooltip rectangle of no region.
const QRect kNoRegion = Edges(-10, -10, -10, -10);

QString Text(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string GlyphText(uint16_t code) { return std::u16string(1, char16_t(code)); }

QPen Pen(uint32_t argb, double width) {
  QPen pen(ColourFromArgb(argb), width);
  // Qt's default square cap adds half a pen width at both ends. It would run past the end points
  // and narrow the gaps of the dashed aspect lines.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// The glyph colour of an aspect row: each of red, green and blue of 100 or more lowered by 50.
uint32_t GlyphColour(uint32_t argb) {
  uint32_t result = argb & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    uint32_t channel = (argb >> shift) & 0xFFu;
    // For example 0xFFC86432 becomes 0xFF963232: 200 drops to 150, 100 drops to 50, and 50 is
    // below the limit and stays.
    if (channel >= 100) channel -= 50;
    result |= channel << shift;
  }
  return result;
}

int ChartType(const CChartDoc* doc) {
  // With no document the ownership type stands in, so the wheel and its sign rulers can be drawn
  // before a chart is set.
  return doc != nullptr ? doc->Chart.Type : static_cast<int>(kFormulaOwnership);
}

}  // namespace

CCosmoWnd::CCosmoWnd() = default;

CCosmoWnd::~CCosmoWnd() = default;

const CChart* CCosmoWnd::ButtonChart() const { return doc_ != nullptr ? &doc_->Chart : nullptr; }

void CCosmoWnd::OnCreate() {
  for (int planet = kButtonCount - 1; planet >= 0; --planet) {
    CBtPlanetQF& button = buttons_[planet];
    button.Create(this, this);
    button.SetBody(planet);
    button.Face().Glyph = PlanetGlyphCode(planet);
    button.SetSize(kCreatedSide);
    button.Face().Colour = kButtonBorder;
    button.Face().Label = Settings().formatCS;
    // This button is neither shown nor movable as a widget, but Draw still paints its face on the
    // wheel.
    if (planet == kFortune) {
      button.hide();
      button.SetLocked(true);
    }
    button.setToolTip(Text(PlanetName(planet, false)));
  }
  tips_.Clear();
  // The order must match the rectangles that RenderWheel sets: bottom left, bottom right, top
  // right, top left.
  static constexpr std::u16string_view kCorners[] = {u"Ян", u"Инь", u"Инь", u"Дэн"};
  for (int corner = 0; corner < 4; ++corner) {
    tips_.SetTool(kToolYang + corner, kNoRegion, Text(kCorners[corner]));
  }
  tips_.SetTool(kToolLifePoint, kNoRegion, Text(u"Дэн"));
  for (int sign = 0; sign < kSignTools; ++sign) {
    // Sign tools use the ids 1 to 12, the sign index plus one; RenderWheel sets their areas by the
    // same rule.
    tips_.SetTool(sign + 1, kNoRegion,
                  Text(FormatText(u"%s, стихия - %s", SignName(sign), ElementName(sign))));
  }
}

void CCosmoWnd::OnSize(int width, int height) {
  CBlockWindow::OnSize(width, height);
  side_ = std::min(width, height);
  // The wheel surface is replaced at the new size and must be rendered again at once, or the back
  // buffer would copy an unpainted picture.
  if (side_ > 0 && wheel_.CreateSurface(side_, side_)) Render(side_);
  const int size = cosmogram::ButtonPixels(side_);
  // Button sizes follow the wheel's side and are set before the layout that moves the buttons to
  // their new centres.
  for (CBtPlanetQF& button : buttons_) button.SetSize(size);
  LayoutPlanets(-1);
}

void CCosmoWnd::PaintBackBuffer(const QRect& area) {
  COstrelDC& back = BackBuffer();
  if (!back.HasSurface()) return;
  const QRect whole(0, 0, back.Width(), back.Height());
  // A null area asks for the whole buffer. An area that lies outside the buffer gives an empty
  // clip and nothing is drawn.
  const QRect clip = area.isNull() ? whole : area & whole;
  if (clip.isEmpty()) return;
  if (clip == whole) {
    PaintSerially([this] { DrawWhole(); });
    return;
  }
  PaintSerially([&] {
    QPainter painter(&back.Image());
    // Smoothed edges drawn clipped may differ from the whole drawing's by a level or two.
    painter.setClipRect(clip);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(clip, Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (side_ > 0 && wheel_.HasSurface()) wheel_.BlitTo(painter, 0, 0);
    // The side gives the scale of the wheel, while the height is that of the buffer: the caption
    // stands at the bottom of the window, which may be below the wheel.
    Draw(painter, side_, back.Height());
  });
}

void CCosmoWnd::DrawWhole() {
  COstrelDC& back = BackBuffer();
  if (!back.HasSurface()) return;
  const QRect whole(0, 0, back.Width(), back.Height());
  const bool wheel = side_ > 0 && wheel_.HasSurface();
  if (!wheel) back.Fill(0xFFFFFFFFu);
  QPainter painter(&back.Image());
  if (wheel) {
    // White only beside and below the wheel, which is copied over the rest.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect wheelArea(0, 0, wheel_.Width(), wheel_.Height());
    // In a buffer of 500 by 300 the wheel covers 300 by 300, so a single strip of 200 by 300 at
    // its right is filled.
    for (const QRect& rect : QRegion(whole).subtracted(wheelArea)) {
      painter.fillRect(rect, Qt::white);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    wheel_.BlitTo(painter, 0, 0);
  }
  Draw(painter, side_, back.Height());
}

void CCosmoWnd::OnPaint() {
  if (!TakeDrawnAhead()) PaintBackBuffer(PaintArea());
  CBlockWindow::OnPaint();
}

bool CCosmoWnd::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    tips_.Show(*static_cast<QHelpEvent*>(event), *this);
    // The event counts as handled even where no region was hit, so the base class does not add a
    // tooltip of its own.
    return true;
  }
  return CBlockWindow::event(event);
}

void CCosmoWnd::Redraw() {
  // repaint runs the paint event before it returns, so a picture drawn ahead from older data has
  // to be dropped first, or OnPaint would take it.
  DropDrawnAhead();
  repaint();
}

const std::array<CCosmoWnd::LineRecord, CCosmoWnd::kButtonCount>& CCosmoWnd::Lines() const {
  return PrintMode() ? printLines_ : screenLines_;
}

std::array<CCosmoWnd::LineRecord, CCosmoWnd::kButtonCount>& CCosmoWnd::LinesInUse() {
  // Screen and print positions live in separate arrays, so a layout in printer pixels does not
  // overwrite the lines shown in the window.
  return PrintMode() ? printLines_ : screenLines_;
}

QString CCosmoWnd::ButtonToolTip(int planet) const { return buttons_[planet].toolTip(); }

const QImage& CCosmoWnd::BackgroundPicture() {
  // Loaded at the first call and kept afterwards. The image may be null, which RenderWheel checks
  // before drawing it.
  if (!picture_) picture_ = LoadCosmogramPicture(platform::ProgramFolder());
  return *picture_;
}

void CCosmoWnd::SpreadPlanets() {
  if (doc_ != nullptr) cosmogram::SpreadPlanets(doc_->Chart);
}

void CCosmoWnd::SetButtonLabels(int planet) {
  // Needs a document, which LayoutPlanets has checked. It fills the faces that
  // UpdatePlanetTooltips reads later, so the tooltips must be written after it.
  const CChart& chart = doc_->Chart;
  PlanetButtonFace& face = buttons_[planet].Face();
  if (planet == kFortune) {
    face.Angle = WholeDegrees(chart.FortunePos);
    face.Age = SeptenaryIndex(chart.FortuneSign, chart.FortunePos);
    face.Retrograde = false;
    face.OrbitValue = -1;
    zones_[planet] = false;
    return;
  }
  const PlanetRec& body = chart.Planet(planet);
  face.Angle = WholeDegrees(body.PosRad);
  face.Age = SeptenaryIndex(body.Sign, body.PosRad);
  face.Score = body.Dignity;
  face.Retrograde = body.Retrograde;
  // From the lunar node on a body has no orbit; -1 stands for that, as it does for the Fortune
  // button.
  face.OrbitValue = planet >= kLunarNode ? -1 : body.Orbit;
  if (chart.Type == kFormulaOwnership) face.ExtraMark = body.Digit;
  zones_[planet] = body.Zone;
}

void CCosmoWnd::LayoutPlanets(int side) {
  // A negative side means the side of the window's wheel; DrawTo passes the side of its own
  // target.
  if (side < 0) side = side_;
  if (doc_ == nullptr) return;
  const CChart& chart = doc_->Chart;
  lifeAge_ = cosmogram::AgeYears(CDateTime().DaysSince(chart.LocalMoment));
  birthYear_ = chart.LocalMoment.GetYear();
  lifePoint_ = cosmogram::ZodiacPoint(side, cosmogram::LifePointAngle(lifeAge_));
  std::array<LineRecord, kButtonCount>& lines = LinesInUse();
  for (int planet = 0; planet < kButtonCount; ++planet) {
    // Skipped bodies keep their old records. The drawing methods make the same test, so such stale
    // records are not drawn.
    if (planet != kFortune && !IsFormulaBody(planet, chart.Type)) continue;
    int ring;
    double shown;
    double truePlace;
    if (planet == kFortune) {
      // Fortune has no dignity of its own in the chart and is placed on the ring of exile.
      ring = cosmogram::RingOfDignity(kDignityExile);
      shown = truePlace = cosmogram::PlaceAngle(chart.FortuneSign, chart.FortunePos);
    } else {
      const PlanetRec& body = chart.Planet(planet);
      ring = cosmogram::RingOfDignity(body.Dignity);
      // Two angles are in play: the button stands at SecondAngle, which may be shifted from the
      // true place, while the zodiac end of its line stays at PosRad. A shifted button thus still
      // points to the real position.
      shown = cosmogram::PlaceAngle(body.Sign, body.SecondAngle);
      truePlace = cosmogram::PlaceAngle(body.Sign, body.PosRad);
    }
    const QPoint centre = cosmogram::WheelPoint(side, shown, cosmogram::RingRadius(ring, side));
    const QPoint zodiac = cosmogram::ZodiacPoint(side, truePlace);
    lines[planet] = {centre.x(), centre.y(), zodiac.x(), zodiac.y()};
    SetButtonLabels(planet);
    // Widgets stay where they are during printing, since these centres are in printer pixels.
    if (!PrintMode()) buttons_[planet].MoveCentreTo(centre.x(), centre.y(), false);
  }
  UpdatePlanetTooltips();
  // Last, because it reads the zodiac ends and the life point set above.
  BuildAspects(side);
}

void CCosmoWnd::BuildAspects(int side) {
  if (side < 0) side = side_;
  // Old regions and records go before the early return, so switching the aspects off also clears
  // their tooltips.
  tips_.RemoveRange(kToolFirstAspect, kLastAspectTool);
  aspects_.clear();
  const int showAspects = Settings().showAspects;
  if (showAspects == 0 || doc_ == nullptr) return;
  const CChart& chart = doc_->Chart;
  const std::array<LineRecord, kButtonCount>& lines = LinesInUse();
  const int half = static_cast<int>(side * cosmogram::kAspectToolFactor);
  for (const cosmogram::AspectHit& hit : cosmogram::FindAspects(chart, showAspects, lifeAge_)) {
    // A negative first index stands for the life point, which has no entry in the line records.
    const QPoint from =
        hit.First < 0 ? lifePoint_ : QPoint(lines[hit.First].ZodiacX, lines[hit.First].ZodiacY);
    const QPoint to(lines[hit.Second].ZodiacX, lines[hit.Second].ZodiacY);
    const QPoint middle((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    aspects_.push_back({hit.Row, from, to, middle});
    const AspectDef& row = AspectTable[hit.Row];
    const std::u16string_view first = hit.First < 0 ? u"Точка жизни" : PlanetName(hit.First, false);
    const std::u16string text =
        FormatText(u"%s %s-%s %d°", row.Name, first, PlanetName(hit.Second, false),
                   static_cast<int>(hit.Distance));
    // The tooltip area is a square around the middle of the line: a middle of (150, 60) and a half
    // of 8 give 142 to 158 across and 52 to 68 down. The distance in its text is cut to whole
    // degrees, so 59.9 reads 59.
    tips_.AddTool(cosmogram::AspectToolId(hit),
                  Edges(middle.x() - half, middle.y() - half, middle.x() + half, middle.y() + half),
                  Text(text));
  }
}

void CCosmoWnd::UpdateLabels() {
  for (CBtPlanetQF& button : buttons_) button.Face().Label = Settings().formatCS;
  UpdatePlanetTooltips();
  Redraw();
}

// Builds the texts from the button faces and the stored zone flags, not from the chart, so a
// change of label format needs no new layout.
void CCosmoWnd::UpdatePlanetTooltips() {
  const int format = Settings().formatCS;
  const int type = ChartType(doc_);
  for (int planet = 0; planet < kButtonCount; ++planet) {
    const PlanetButtonFace& face = buttons_[planet].Face();
    const std::u16string_view name = PlanetName(planet, false);
    const std::u16string_view suffix = !face.Retrograde ? u"" : planet == kMoon ? u" БК" : u" R";
    std::u16string text;
    if (format == 0) {
      text = FormatText(u"%s%s, угол %d°", name, suffix, face.Angle);
    } else if (format == 1) {
      if (planet <= kPluto) {
        text = FormatText(u"%s%s, сила %d", name, suffix, face.Score);
      } else {
        text = face.Retrograde ? FormatText(u"%s, R", name) : std::u16string(name);
      }
    } else if (format == 3) {
      text = FormatText(u"%s%s, возраст %s", name, suffix, AgeText(face.Age));
    } else if (planet <= kPluto) {
      const int v = face.OrbitValue;
      std::u16string orbit;
      if (v >= 1) {
        // Orbit numbers run one behind the planet index: planet 5 with the value 4 is on its own
        // orbit. Values below 1 mean no orbit, and the zone flag then decides the text.
        orbit = v == planet - 1 ? std::u16string(u"на своей орбите")
                                : FormatText(u"на орбите %s", PlanetNameGenitive(v, type));
      } else if (zones_[planet]) {
        orbit = face.Retrograde ? u"в зоне отчуждения" : u"в зоне отдыха";
      } else {
        orbit = u"в центре";
      }
      text = FormatText(u"%s%s, %s", name, suffix, orbit);
    } else {
      text = FormatText(u"%s%s", name, suffix);
    }
    buttons_[planet].setToolTip(Text(text));
  }
}

void CCosmoWnd::Render(int side) {
  if (side < 0) side = side_;
  if (side <= 0 || !DrawingReady()) return;
  // After OnSize the surface already has the right size and is reused; a caller with another side
  // gets a new one.
  if (wheel_.Width() != side || wheel_.Height() != side) {
    if (!wheel_.CreateSurface(side, side)) return;
  }
  PaintSerially([&] {
    QImage& surface = wheel_.Image();
    const QImage background = WheelBackground(BackgroundPicture(), side, surface.format());
    // A raw copy needs the same size, format and row length in both images, which is why the
    // background is asked for with this side and this format.
    std::memcpy(surface.bits(), background.constBits(), size_t(background.sizeInBytes()));
    QPainter painter(&surface);
    // The background is already in the surface, so the picture must not be painted a second time.
    RenderWheel(painter, side, false);
  });
}

// Besides painting, this sets the tooltip areas of the corners and signs for the given side.
// Whoever draws at a size other than the window's must put the tooltips back afterwards, as DrawTo
// does.
void CCosmoWnd::RenderWheel(QPainter& painter, int side, bool withPicture) {
  if (side <= 0 || !DrawingReady()) return;
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  const QImage& picture = BackgroundPicture();
  const double d = side;
  if (withPicture && !picture.isNull()) painter.drawImage(QRectF(0, 0, d, d), picture);

  const double h = d * kRingDiameter;
  const double r = h / 2;
  const double c = d / 2;
  const double o = (d - h) / 2;
  const double step = h * kRingStep;
  const double e = d * 0.01;
  const double e2 = d * 0.005;
  const QFont font = MakeFont(kSymbolFace, c * 0.27, 0, true);
  const QFont smallFont = MakeFont(kSymbolFace, c * 0.17, 0, true);
  const QColor white = ColourFromArgb(0xFFFFFFFFu);
  const QColor secondColour = ColourFromArgb(0xFFC8C8F0u);
  const QColor shadow = ColourFromArgb(PrintMode() ? 0xB4B4B4B4u : 0xB4E1E1E1u);
  const int type = ChartType(doc_);
  for (int sign = 0; sign < kSignCount; ++sign) {
    const double phi = kFirstSignAngle + sign * std::numbers::pi / 6;
    const uint8_t glyph = PlanetGlyphCode(SignRuler(sign, type));
    if (glyph != 0) {
      const std::u16string text = GlyphText(glyph);
      const QSizeF size = MeasureString(font, text);
      // Half the glyph's height is taken off the radius, so that the glyph lies inside the outer
      // ring.
      const double radius = r - size.height() / 2;
      const double x = c + radius * std::sin(phi) + e - size.width() / 2;
      const double y = c + radius * std::cos(phi) + 3 * e - size.height() / 2;
      // The shadow is drawn first and the white glyph over it, shifted up and left by one
      // hundredth of the side. The extra offset in x makes up for that shift, so the white glyph
      // is the centred one.
      DrawStringAt(painter, font, shadow, x, y, text);
      DrawStringAt(painter, font, white, x - e, y - e, text);
    }
    const PlanetId second = SecondRuler(sign, type);
    if (Settings().secondRuler && second != kNoPlanet) {
      const std::u16string text = GlyphText(PlanetGlyphCode(second));
      const QSizeF size = MeasureString(smallFont, text);
      const double radius = r * 0.67 - size.height() / 2;
      const double x = c + radius * std::sin(phi) + e2 - size.width() / 2;
      const double y = c + radius * std::cos(phi) + 3 * e2 - size.height() / 2;
      DrawStringAt(painter, smallFont, shadow, x, y, text);
      DrawStringAt(painter, smallFont, secondColour, x - e2, y - e2, text);
    }
  }

  painter.setPen(Pen(PrintMode() ? 0xFF8C8C8Cu : 0xFFA0A0A0u, d * 0.0015));
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < 8; ++i) {
    // Eight concentric circles, each inset by one more step. With a side of 1000 the outer
    // diameter is about 870.5 and the step 45.8, so the innermost circle is about 229 wide.
    painter.drawEllipse(QRectF(o + i * step, o + i * step, h - 2 * i * step, h - 2 * i * step));
  }
  painter.restore();

  const int corner = static_cast<int>(d * kCornerTool);
  tips_.SetRect(kToolYang, Edges(0, side - corner, corner, side));
  tips_.SetRect(kToolYang + 1, Edges(side - corner, side - corner, side, side));
  tips_.SetRect(kToolYang + 2, Edges(side - corner, 0, side, corner));
  tips_.SetRect(kToolYang + 3, Edges(0, 0, corner, corner));
  const int half = static_cast<int>(d * kSignTool);
  // The sign areas are centred half their width outside the outer ring, so they do not cover the
  // planets' rings.
  const double radius = r + half;
  for (int sign = 0; sign < kSignTools; ++sign) {
    const double phi = kFirstSignAngle + sign * std::numbers::pi / 6;
    const int left = static_cast<int>(radius * std::sin(phi) + c - half);
    const int top = static_cast<int>(radius * std::cos(phi) + c * 1.015 - half);
    tips_.SetRect(sign + 1, QRect(left, top, 2 * half, 2 * half));
  }
}

void CCosmoWnd::DrawCaption(QPainter& painter, int side, int height) {
  std::u16string_view caption;
  switch (doc_->Chart.Type) {
    case kFormulaExile:
      caption = u"По изгнанию";
      break;
    case kFormulaFall:
      caption = u"По падению";
      break;
    case kFormulaExaltation:
      caption = u"По экзальтации";
      break;
    case kFormulaSeptener:
      caption = u"По септенеру";
      break;
    default:
      // Other chart types have no caption.
      return;
  }
  const QFont font = MakeFont(u"Tahoma", side * 0.027, 0, false);
  const QSizeF size = MeasureString(font, caption);
  DrawStringAt(painter, font, ColourFromArgb(PrintMode() ? 0xFF787878u : 0xFFB4B4B4u), side * 0.015,
               height - size.height() - side * 0.015, caption);
}

void CCosmoWnd::DrawAspects(QPainter& painter, int side) {
  const QFont font = MakeFont(kSymbolFace, side * 0.02, 0, true);
  // The lines of one pen in one call: the white under every line first, then each colour.
  std::vector<QLineF> under;
  std::map<std::pair<uint32_t, bool>, std::vector<QLineF>> byPen;
  under.reserve(aspects_.size());
  for (const AspectRecord& aspect : aspects_) {
    const AspectDef& row = AspectTable[aspect.Row];
    under.emplace_back(aspect.From, aspect.To);
    // Lines are grouped by colour and by minor or major, so the pen changes once per group and not
    // once per line. The map's ordering also keeps the drawing order the same from one paint to
    // the next.
    byPen[{row.Colour, row.Minor}].emplace_back(aspect.From, aspect.To);
  }
  painter.setPen(Pen(kTranslucentWhite, side * 0.002));
  painter.drawLines(under.data(), int(under.size()));
  for (const auto& [key, lines] : byPen) {
    QPen pen = Pen(key.first, side * 0.0005);
    // Dash lengths count in pen widths: with a side of 1000 the pen is 0.5 wide, so dashes and
    // gaps are 1.5 pixels long.
    if (key.second) pen.setDashPattern({3, 3});
    painter.setPen(pen);
    painter.drawLines(lines.data(), int(lines.size()));
  }
  // The glyphs come in a second pass, after the lines, so that no aspect line crosses a glyph's
  // disc.
  for (const AspectRecord& aspect : aspects_) {
    const AspectDef& row = AspectTable[aspect.Row];
    const std::u16string text = GlyphText(row.Glyph);
    const QSizeF size = MeasureString(font, text);
    const QRectF box(aspect.Middle.x() - size.width() / 2, aspect.Middle.y() - size.height() / 2,
                     size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColourFromArgb(0xC8FFFFFFu));
    painter.drawEllipse(box);
    DrawStringAt(painter, font, ColourFromArgb(GlyphColour(row.Colour)), box.left(), box.top(),
                 text);
  }
}

void CCosmoWnd::DrawPlanetLines(QPainter& painter, int side) {
  const std::array<LineRecord, kButtonCount>& lines = LinesInUse();
  const int type = doc_->Chart.Type;
  const QPen under = Pen(kTranslucentWhite, side * 0.005);
  const QPen over = Pen(PrintMode() ? 0xFF646464u : 0xFF787878u, side * 0.0025);
  // The wide white pass is finished for all the bodies before the grey one starts; otherwise the
  // white edge of one line would cut through the grey of another.
  for (const QPen& pen : {under, over}) {
    painter.setPen(pen);
    for (int planet = 0; planet < kFormulaBodyCount; ++planet) {
      if (!IsFormulaBody(planet, type)) continue;
      const LineRecord& line = lines[planet];
      painter.drawLine(line.ButtonX, line.ButtonY, line.ZodiacX, line.ZodiacY);
    }
  }
}

void CCosmoWnd::DrawLifePoint(QPainter& painter, int side) {
  if (!cosmogram::LifePointShown(lifeAge_)) {
    // The tooltip area is withdrawn together with the disc, or the old text would still appear at
    // an empty spot.
    tips_.SetRect(kToolLifePoint, kNoRegion);
    return;
  }
  const double diameter = side / 60.0;
  const QRectF disc(lifePoint_.x() - diameter / 2, lifePoint_.y() - diameter / 2, diameter,
                    diameter);
  painter.setPen(Pen(0xFF000064u, 1));
  painter.setBrush(ColourFromArgb(0xFF6464FFu));
  painter.drawEllipse(disc);
  tips_.SetTool(kToolLifePoint, disc.toRect(),
                Text(FormatText(u"Точка жизни: %s", AgeText(static_cast<int>(lifeAge_)))));
}

void CCosmoWnd::Draw(QPainter& painter, int side, int height) {
  if (!DrawingReady() || doc_ == nullptr || side <= 0) return;
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  // The order sets what covers what: caption, aspects, planet lines, life point and at last the
  // buttons, which hide the line ends beneath them.
  if (doc_->Chart.Type != kFormulaOwnership) DrawCaption(painter, side, height);
  if (Settings().showAspects != 0) DrawAspects(painter, side);
  DrawPlanetLines(painter, side);
  DrawLifePoint(painter, side);
  painter.restore();
  const std::array<LineRecord, kButtonCount>& lines = LinesInUse();
  const int type = doc_->Chart.Type;
  // Fortune is painted first, so the other buttons cover it where they overlap.
  for (int planet : {int(kFortune), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
    if (planet != kFortune && !IsFormulaBody(planet, type)) continue;
    CBtPlanetQF& button = buttons_[planet];
    button.Face().Label = Settings().formatCS;
    button.Draw(painter, lines[planet].ButtonX, lines[planet].ButtonY);
  }
}

void CCosmoWnd::DrawTo(QPainter& painter, int width, int height) {
  if (doc_ != nullptr && ChartUncomputed(doc_->Chart)) {
    DrawUncomputedNotice(painter, QRect(0, 0, width, height), doc_->Chart);
    return;
  }
  const int side = std::min(width, height);
  // RenderWheel and LayoutPlanets overwrite the tooltip areas, aspects and life point with values
  // for the target's size. The window still needs its own, so they are saved here and put back at
  // the end.
  const ToolTipRegions savedTips = tips_;
  const std::vector<AspectRecord> savedAspects = aspects_;
  const QPoint savedLifePoint = lifePoint_;
  if (side > 0) RenderWheel(painter, side);
  for (CBtPlanetQF& button : buttons_) button.SetSize(cosmogram::ButtonPixels(side));
  LayoutPlanets(side);
  Draw(painter, side, height);
  // Outside print mode the layout went into the screen records and moved the real buttons, so both
  // are laid out again for the window. In print mode the screen records were not touched, but the
  // buttons keep the print size until LayoutForScreen or OnSize sets it again.
  if (!PrintMode()) LayoutForScreen();
  tips_ = savedTips;
  aspects_ = savedAspects;
  lifePoint_ = savedLifePoint;
}

void CCosmoWnd::LayoutForScreen() {
  for (CBtPlanetQF& button : buttons_) button.SetSize(cosmogram::ButtonPixels(side_));
  LayoutPlanets(-1);
}

void CCosmoWnd::OnPlanetMoved(int planet, QPoint centre, bool drop, int, int) {
  if (doc_ == nullptr || planet < 0 || planet >= kButtonCount) return;
  CChart& chart = doc_->Chart;
  if (planet == kFortune) {
    // Fortune's place comes from the chart, so a layout returns its button there.
    LayoutPlanets(-1);
  } else {
    screenLines_[planet].ButtonX = centre.x();
    screenLines_[planet].ButtonY = centre.y();
    // The centre is in window pixels, hence the window's side and the screen records, whichever
    // mode is set.
    const cosmogram::ZodiacPlace place = cosmogram::PointToZodiac(centre, side_);
    PlanetRec& body = chart.Planet(planet);
    if (!drop) {
      // During the drag just the shown angle follows the pointer; sign and true position stay
      // until the drop.
      body.SecondAngle = place.Position;
    } else if (place.Sign != body.Sign) {
      body.Sign = static_cast<uint8_t>(place.Sign);
      body.PosRad = place.Position;
      // The same position in degrees, to be kept in step with PosRad: pi / 12 gives 15.
      body.PosDeg = place.Position * 180 / std::numbers::pi;
      for (int other = 0; other < kFormulaBodyCount; ++other) {
        // The shown angles belonged to the old arrangement and are cleared for the bodies of this
        // chart type.
        if (IsFormulaBody(other, chart.Type)) chart.Planet(other).SecondAngle = 0;
      }
      // The listener is told before the layout, so that whatever it changes in the chart is
      // already in the new button places.
      if (Listener() != nullptr) Listener()->OnRefresh();
      LayoutPlanets(-1);
    } else {
      LayoutPlanets(-1);
    }
  }
  if (Listener() != nullptr) {
    // Reached on each drag step and on each drop, even one that leaves the body in its sign.
    Listener()->SetModified(true);
    Listener()->SetManualPositions(true);
  }
  if (CRecordBase* base = CRecordBase::Global()) base->SetModified(true);
  Redraw();
}
