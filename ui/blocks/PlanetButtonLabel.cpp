#include "ui/blocks/PlanetButtonLabel.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "astro/chart/AstroIds.h"
#include "core/text/Format.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/TextRun.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kHalo = 0xA0FFFFFFu;
// Lowered from each colour channel of an outline in print mode.
constexpr int kPrintDarkening = 80;
// Slack for the size thresholds, which are exact in single precision.
constexpr double kThresholdSlack = 1e-9;

// The outline colour in print mode: each channel lowered by 80, not below 0; white stays.
uint32_t PrintOutline(uint32_t argb) {
  if ((argb & 0xFFFFFFu) == 0xFFFFFFu) return argb;
  uint32_t result = argb & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int channel = std::max(0, int(argb >> shift & 0xFFu) - kPrintDarkening);
    result |= uint32_t(channel) << shift;
  }
  return result;
}

// The number the label mode shows; empty when it shows none.
std::u16string NumberText(const PlanetButtonFace& face) {
  switch (face.Label) {
    case PlanetButtonFace::kAngle:
      return FormatText(u"%d", face.Angle);
    case PlanetButtonFace::kScore:
      if (face.Body >= kSun && face.Body <= kPluto) return FormatText(u"%d", face.Score);
      return {};
    case PlanetButtonFace::kOrbit:
      if (face.OrbitValue >= 0) return FormatText(u"%d", face.OrbitValue);
      return {};
    case PlanetButtonFace::kAge:
      return FormatText(u"%d", face.Age);
    default:
      return {};
  }
}

// A text with its box measured at 96 dots per inch and scaled to the device; the box has a
// margin of a sixth of the em on either side.
PlanetLabelText MakeText(std::u16string text, const QFont& font, double scale, uint32_t colour) {
  PlanetLabelText item;
  const QSizeF size = MeasureString(font, text);
  item.Margin = font.pointSizeF() * 4 / 3 / 6 * scale;
  item.Text = std::move(text);
  item.Font = font;
  item.Box = QRectF(0, 0, size.width() * scale + 2 * item.Margin, size.height() * scale);
  item.Colour = ColourFromArgb(colour);
  return item;
}

// Where the text's ink lies once drawn at its box, device pixels.
QRectF InkRect(const PlanetLabelText& text, double scale) {
  const QFontMetricsF metrics(text.Font);
  const QRectF tight = metrics.tightBoundingRect(ShownText(text.Font, text.Text));
  const QPointF at = text.Box.topLeft() + QPointF(text.Margin, 0);
  return {at.x() + tight.x() * scale, at.y() + (metrics.ascent() + tight.y()) * scale,
          tight.width() * scale, tight.height() * scale};
}

void DrawText(QPainter& painter, const PlanetLabelText& text) {
  const QPointF at = text.Box.topLeft() + QPointF(text.Margin, 0);
  // Laid out once for the halo and the text.
  const TextRun run(painter, text.Font, ShownText(text.Font, text.Text));
  if (text.Halo) {
    const QColor white = ColourFromArgb(kWhite);
    run.Draw(painter, white, at.x() - 1, at.y() - 1);
    run.Draw(painter, white, at.x() + 1, at.y() + 1);
  }
  run.Draw(painter, text.Colour, at.x(), at.y());
}

}  // namespace

PlanetButtonLabel LayoutPlanetButton(const PlanetButtonFace& face, const PlanetButtonScene& scene,
                                     const PlanetButtonFonts& fonts) {
  PlanetButtonLabel label;
  if (face.Age < 0 || face.Age > 84 || face.Angle < 0 || face.Angle > 360) return label;
  label.Visible = true;

  const double s = scene.Size;
  const double w = s * 0.0333;
  const double dpi = scene.Dpi > 0 ? scene.Dpi : 96;
  const double units = s * 96 / dpi;
  const double scale = dpi / 96;  // texts are measured at 96 dots per inch
  const bool monochrome = scene.PrintMode && scene.MonochromeJob;
  label.Square = QRectF(scene.TopLeft, QSizeF(s, s));

  label.HaloRing = face.HaloRing;
  label.HaloColour = ColourFromArgb(kHalo);
  label.HaloWidth = scene.PrintMode ? s * 0.35 : s * 0.167;
  if (face.DashedBorder) {
    label.Dashed = true;
    label.OutlineColour = ColourFromArgb(monochrome ? kBlack : kRed);
    label.OutlineWidth = s * 0.0333;
  } else {
    label.OutlineColour = ColourFromArgb(scene.PrintMode ? PrintOutline(face.Colour) : face.Colour);
    label.OutlineWidth = scene.PrintMode ? s * 0.065 : s * 0.04;
  }

  const uint32_t glyphColour = monochrome ? kBlack : face.Retrograde ? kRed : kBlue;
  label.Glyph = MakeText(std::u16string(1, face.Glyph), fonts.Glyph(), scale, glyphColour);
  const double glyphWidth = label.Glyph.Box.width();
  const double glyphHeight = label.Glyph.Box.height();
  const double left = label.Square.left();
  const double top = label.Square.top();

  if (units * 0.4 <= 7.6 + kThresholdSlack) {
    label.Small = true;
    label.Glyph.Halo = false;
    label.Glyph.Box.moveTopLeft(QPointF(left + (s - glyphWidth) / 2, top + (s - glyphHeight) / 2));
    return label;
  }

  PlanetLabelText number = MakeText(NumberText(face), fonts.Small(), scale, kBlack);
  PlanetLabelText mark = MakeText(face.Body == kMoon ? u"БК" : u"R", fonts.Small(), scale, kBlack);
  const double half = std::max(number.Box.width(), mark.Box.width()) / 2;
  const double glyphLeft = left + (s - glyphWidth - half) / 2;
  label.Glyph.Box.moveTopLeft(QPointF(glyphLeft, top + (s - glyphHeight) / 2));

  const double textLeft = glyphLeft + glyphWidth + 2 - half;
  const double inset = (s - number.Box.height() - mark.Box.height()) / 2 + 2 * w;
  number.Box.moveTopLeft(QPointF(textLeft, top + inset));
  mark.Box.moveTopLeft(QPointF(textLeft, top + s - inset - mark.Box.height()));
  const double markTop = mark.Box.top();
  if (!number.Text.empty()) label.Texts.push_back(std::move(number));
  if (face.Retrograde) label.Texts.push_back(std::move(mark));

  if (face.OrbitDigit && scene.ClassicFormat && face.OrbitValue > 0) {
    PlanetLabelText digit =
        MakeText(std::u16string(1, char16_t(u'0' + face.OrbitValue)), fonts.Small(), scale, kBlack);
    digit.Box.moveTopLeft(QPointF(glyphLeft - w, markTop + 3 * w));
    label.Texts.push_back(std::move(digit));
  }
  if (scene.MarkAllowed && face.ExtraMark != 0 && units * 0.4 > 11 + kThresholdSlack) {
    PlanetLabelText extra =
        MakeText(std::u16string(1, char16_t(0x7A + face.ExtraMark)), fonts.Mark(), scale, kBlack);
    extra.Box.moveTopLeft(label.Square.topLeft());
    // Clear of the glyph's ink (the Sun's ring reaches the square's corner), its halo
    // included: moved up or left, whichever is the shorter way.
    const QRectF glyphInk = InkRect(label.Glyph, scale);
    const QRectF markInk = InkRect(extra, scale).adjusted(-1, -1, 1, 1);
    if (markInk.intersects(glyphInk)) {
      const double left = markInk.right() - glyphInk.left();
      const double up = markInk.bottom() - glyphInk.top();
      extra.Box.translate(left < up ? QPointF(-left, 0) : QPointF(0, -up));
    }
    label.Texts.push_back(std::move(extra));
  }
  return label;
}

namespace {

// The ring's outer half: its inner half lies under the white fill that follows, so a disc gives
// the picture of the wide stroke at a fraction of its cost.
QRectF HaloDiscRect(const PlanetButtonLabel& label) {
  const double half = label.HaloWidth / 2;
  return label.Square.adjusted(-half, -half, half, half);
}

}  // namespace

QRectF PlanetDiscBounds(const PlanetButtonLabel& label) {
  if (!label.Visible) return {};
  // Pen halves, smoothed edges and the blitted ring's rounding.
  const double ring = std::max(label.HaloRing ? label.HaloWidth / 2 : 0.0, label.OutlineWidth) + 2;
  return label.Square.adjusted(-ring, -ring, ring, ring);
}

QRectF PlanetButtonBounds(const PlanetButtonLabel& label) {
  if (!label.Visible) return {};
  QRectF bounds = PlanetDiscBounds(label);
  const auto addText = [&bounds](const PlanetLabelText& text) {
    // Ink may stand out of the layout box; the white halo adds a pixel either way.
    const double reach = text.Box.height() / 4 + 2;
    bounds |= text.Box.adjusted(-reach, -reach, reach, reach);
  };
  addText(label.Glyph);
  for (const PlanetLabelText& text : label.Texts) addText(text);
  return bounds;
}

QImage MakeHaloDisc(const PlanetButtonLabel& label) {
  const QRectF disc = HaloDiscRect(label);
  const int side = int(std::ceil(disc.width())) + 2;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(label.HaloColour);
  painter.drawEllipse(QRectF(1, 1, disc.width(), disc.height()));
  return image;
}

void PaintPlanetButton(QPainter& painter, const PlanetButtonLabel& label, const QImage* haloDisc) {
  PaintPlanetDisc(painter, label, haloDisc);
  PaintPlanetTexts(painter, label);
}

void PaintPlanetDisc(QPainter& painter, const PlanetButtonLabel& label, const QImage* haloDisc) {
  if (!label.Visible) return;
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::NoPen);
  if (label.HaloRing) {
    const QRectF disc = HaloDiscRect(label);
    if (haloDisc != nullptr && !haloDisc->isNull()) {
      painter.drawImage(QPoint(qRound(disc.left()) - 1, qRound(disc.top()) - 1), *haloDisc);
    } else {
      painter.setBrush(label.HaloColour);
      painter.drawEllipse(disc);
    }
  }
  painter.setBrush(ColourFromArgb(kWhite));
  painter.drawEllipse(label.Square);
  QPen outline(label.OutlineColour, label.OutlineWidth);
  if (label.Dashed) outline.setDashPattern({3, 3});
  painter.setPen(outline);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(label.Square);
  painter.restore();
}

void PaintPlanetTexts(QPainter& painter, const PlanetButtonLabel& label) {
  if (!label.Visible) return;
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::NoPen);
  for (const PlanetLabelText& text : label.Texts) DrawText(painter, text);
  DrawText(painter, label.Glyph);
  painter.restore();
}
