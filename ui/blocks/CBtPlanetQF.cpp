/*
 * Draws a round planet marker into its owner's painter and, as a widget, catches the mouse over
 * that picture. Draw gathers the face, size, resolution and print settings into a scene, lays it
 * out, and paints through two nested caches, one for the finished face and one for the disc
 * beneath the texts. Mouse events turn into moves of the widget, each reported to the owner, which
 * has to redraw the picture. The stored position follows the widget through moveEvent, so drawing
 * without a given centre lands on the hit area.
 */
#include "ui/blocks/CBtPlanetQF.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

#include "astro/chart/AstroIds.h"
#include "astro/chart/CChart.h"
#include "ui/app/CMainFrame.h"
#include "ui/blocks/CPlanetButtonOwner.h"
#include "ui/blocks/PlanetButtonLabel.h"
#include "ui/app/ProgramSettings.h"

namespace {

// "Format QF" of the orbital formula; every other value draws the classic one.
constexpr int kOrbitalFormat = 2;
constexpr int kCreatedSide = 16;
constexpr int kCreatedAngle = 29;
constexpr uint32_t kCreatedColour = 0xFFFFFFFFu;

// What of a face its disc shows: the outline's colour and dashes and the halo ring.
PlanetButtonFace DiscFace(const PlanetButtonFace& face) {
  // The fields not copied keep their defaults, so two faces that differ only in their texts give
  // equal disc keys.
  PlanetButtonFace disc;
  disc.Colour = face.Colour;
  disc.DashedBorder = face.DashedBorder;
  disc.HaloRing = face.HaloRing;
  return disc;
}

}  // namespace

CBtPlanetQF::CBtPlanetQF() : QWidget(nullptr) {
  // Faces kept from before the embedded fonts came may show other glyphs.
  connect(qApp, &QGuiApplication::fontDatabaseChanged, this, [this] { faceCache_.Clear(); });
}

CBtPlanetQF::~CBtPlanetQF() = default;

void CBtPlanetQF::Create(QWidget* parent, CPlanetButtonOwner* owner) {
  setParent(parent);
  owner_ = owner;
  OnCreate();
  // The owner draws the button: the widget takes no paints of its own, which its owner's
  // repaints would otherwise bring it.
  setUpdatesEnabled(false);
  show();
}

void CBtPlanetQF::OnCreate() {
  dragging_ = false;
  zone_ = false;
  side_ = kCreatedSide;
  setGeometry(0, 0, side_, side_);
  x_ = 0;
  y_ = 0;
  face_.Angle = kCreatedAngle;
  face_.OrbitValue = 0;
  face_.Score = 0;
  face_.Retrograde = true;
  face_.Colour = kCreatedColour;
  face_.DashedBorder = false;
  face_.OrbitDigit = false;
  face_.HaloRing = false;
}

void CBtPlanetQF::Draw(QPainter& painter, double x, double y) {
  const int size = printMode_ ? printSize_ : side_;
  const QPaintDevice* device = painter.device();
  const double dpi = device != nullptr && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
  PlanetButtonScene scene;
  scene.Size = size;
  scene.Dpi = dpi;
  // Only x selects the stored position. A centre of (100, 50) with size 16 gives the top left (92,
  // 42).
  scene.TopLeft = x < 0 ? QPointF(x_, y_) : QPointF(x - size / 2.0, y - size / 2.0);
  scene.PrintMode = printMode_;
  scene.MonochromeJob = MonochromePrinting();
  scene.ClassicFormat = Settings().formatQF != kOrbitalFormat;
  const CChart* chart = owner_ != nullptr ? owner_->ButtonChart() : nullptr;
  scene.MarkAllowed = chart == nullptr || chart->Type == kFormulaOwnership;
  // Size converted to 1/96 inch, so fonts follow the physical size: 32 pixels at 192 dpi are 16
  // units.
  const double units = size * 96 / dpi;
  const PlanetButtonLabel label = LayoutPlanetButton(face_, scene, FontsFor(units));
  if (!label.Visible) return;
  const QRectF bounds = PlanetButtonBounds(label);
  // Leaves before the caches are touched, so a button outside the clip does not replace the face
  // they keep.
  if (painter.hasClipping() && !painter.clipBoundingRect().intersects(bounds)) return;
  PlanetFaceCache::Key key;
  key.Face = face_;
  key.Size = scene.Size;
  key.Dpi = scene.Dpi;
  key.Left = scene.TopLeft.x();
  key.Top = scene.TopLeft.y();
  key.FontUnits = units;
  key.PrintMode = scene.PrintMode;
  key.MonochromeJob = scene.MonochromeJob;
  key.ClassicFormat = scene.ClassicFormat;
  key.MarkAllowed = scene.MarkAllowed;
  // A new number over the same disc keeps the disc's pixels.
  PlanetFaceCache::Key discKey = key;
  discKey.Face = DiscFace(face_);
  // On a miss the outer cache runs this drawing, which takes the disc from the inner cache and
  // puts the texts over it, so the disc has to come first.
  faceCache_.Draw(painter, key, bounds, [&] {
    discCache_.Draw(painter, discKey, PlanetDiscBounds(label),
                    [&] { PaintPlanetDisc(painter, label, HaloDiscFor(painter, label)); });
    PaintPlanetTexts(painter, label);
  });
}

const QImage* CBtPlanetQF::HaloDiscFor(QPainter& painter, const PlanetButtonLabel& label) {
  // Only a smoothed raster picture without scaling gains from the blit.
  const QPaintEngine* engine = painter.paintEngine();
  if (!label.Visible || !label.HaloRing || engine == nullptr ||
      engine->type() != QPaintEngine::Raster || !painter.testRenderHint(QPainter::Antialiasing) ||
      painter.deviceTransform().type() > QTransform::TxTranslate) {
    return nullptr;
  }
  // The rectangle serves only as a pair of numbers, the square's width and the pen width. With the
  // colour it decides whether the kept picture still fits.
  const QRectF key(0, 0, label.Square.width(), label.HaloWidth);
  if (haloDisc_.isNull() || key != haloKey_ || label.HaloColour.rgba() != haloColour_) {
    haloDisc_ = MakeHaloDisc(label);
    haloKey_ = key;
    haloColour_ = label.HaloColour.rgba();
  }
  return &haloDisc_;
}

const PlanetButtonFonts& CBtPlanetQF::FontsFor(double units) {
  // Holds fonts for one size only. The returned reference stays good until a call with other units
  // rebuilds them in place.
  if (!fonts_ || fonts_->Units() != units) fonts_.emplace(units);
  return *fonts_;
}

void CBtPlanetQF::SetSize(int size) {
  if (printMode_) {
    printSize_ = size;
    return;
  }
  side_ = size;
  resize(size, size);
}

void CBtPlanetQF::MoveCentreTo(int x, int y, bool clamp) {
  const QWidget* parent = parentWidget();
  if (clamp && parent != nullptr) {
    const int half = (printMode_ ? printSize_ : side_) / 2;
    // In a parent 400 wide a side of 16 keeps x within 8..392. The outer max wins when the parent
    // is narrower than the button, leaving x at half the size.
    x = std::max(half, std::min(x, parent->width() - half));
    y = std::max(half, std::min(y, parent->height() - half));
  }
  // The hit area keeps its screen side in print mode too; only the clamping uses the print size.
  setGeometry(x - side_ / 2, y - side_ / 2, side_, side_);
}

QPoint CBtPlanetQF::Centre() const { return pos() + QPoint(side_ / 2, side_ / 2); }

void CBtPlanetQF::OnLButtonDown(QPoint screen) {
  dragging_ = true;
  last_ = screen;
}

void CBtPlanetQF::OnMouseMove(QPoint screen) {
  const QWidget* parent = parentWidget();
  if (parent == nullptr) return;
  // Global pixels are needed because the widget itself moves under the pointer.
  const QPoint delta = screen - last_;
  const QRect moved = geometry().translated(delta);
  if (moved.x() < 0 || moved.y() < 0 || moved.x() + moved.width() > parent->width() ||
      moved.y() + moved.height() > parent->height()) {
    // A refused step leaves last_ alone, so the next delta counts from the last accepted point.
    // With the button at x 5, a pointer going from 100 to 90 is refused, and coming back to 96
    // gives -4 and x 1.
    return;
  }
  move(moved.topLeft());
  last_ = screen;
  if (owner_ != nullptr) owner_->OnPlanetMoved(Body(), Centre(), false, delta.x(), delta.y());
}

void CBtPlanetQF::OnLButtonUp() {
  dragging_ = false;
  // The true flag marks the end of a drag, and the zero deltas say that this report adds no
  // movement.
  if (owner_ != nullptr) owner_->OnPlanetMoved(Body(), Centre(), true, 0, 0);
}

void CBtPlanetQF::OnRButtonUp(QPoint screen) {
  if (owner_ != nullptr) owner_->NotifyListener(screen, Body());
}

void CBtPlanetQF::mousePressEvent(QMouseEvent* event) {
  // Accepted even while locked, so the press does not pass on to the parent.
  event->accept();
  if (locked_) return;
  if (event->button() == Qt::LeftButton) OnLButtonDown(event->globalPosition().toPoint());
}

void CBtPlanetQF::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (locked_ || !dragging_) return;
  OnMouseMove(event->globalPosition().toPoint());
}

void CBtPlanetQF::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (locked_) return;
  if (event->button() == Qt::LeftButton) {
    OnLButtonUp();
  } else if (event->button() == Qt::RightButton) {
    OnRButtonUp(event->globalPosition().toPoint());
  }
}

void CBtPlanetQF::moveEvent(QMoveEvent* event) {
  x_ = event->pos().x();
  y_ = event->pos().y();
}

void CBtPlanetQF::paintEvent(QPaintEvent*) {}
