/*
 * Lets the user move and resize a page block with the mouse and keeps its place in page units.
 * SetSize lays out the band and middle ranges that HitTest reads; OnMouseMove turns a hit into the
 * hover zone, which BeginDrag freezes together with the start rectangle. Drag then gets a new
 * rectangle from MovedRect or ResizedRect, has the owner convert it to page units and moves the
 * window, until EndDrag. SetSize must therefore run before hit testing, and a hover zone must
 * exist before a drag can start.
 */
#include "ui/blocks/CSizingFrame.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QWidget>
#include <algorithm>

#include "astro/records/CRecordBase.h"
#include "astro/codec/ChartLineCodec.h"
#include "core/text/Format.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "ui/app/CMainFrame.h"
#include "ui/blocks/CSizingOwner.h"
#include "ui/drawing/Drawing.h"
#include "ui/app/PrintFlags.h"
#include "ui/views/ViewLayout.h"

namespace {

// Width of the band round the block and side of a handle, pixels.
constexpr int kBand = 10;
constexpr uint32_t kStripColour = 0x1E000000u;
constexpr uint32_t kHandleColour = 0x1EFFFFFFu;
constexpr uint32_t kHandleOutline = 0xA0000000u;
constexpr std::u16string_view kDefaultPageRect = u"10|80|1000|500";

// The edges of a rectangle; right and bottom exclusive.
struct Edges {
  int left;
  int top;
  int right;
  int bottom;
};

// Adds the size to the origin because QRect::right() and bottom() name the last pixel inside: x 10
// with width 20 gives right 30 here, where QRect would say 29. RectOf undoes this exactly.
Edges EdgesOf(const QRect& rect) {
  return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

QRect RectOf(const Edges& edges) {
  return QRect(edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top);
}

// The edges a resize zone moves.
struct MovingEdges {
  bool left = false;
  bool top = false;
  bool right = false;
  bool bottom = false;
};

MovingEdges EdgesOfZone(int zone) {
  switch (zone) {
    case 3:
      return {true, true, false, false};
    case 4:
      return {true, false, false, false};
    case 5:
      return {true, false, false, true};
    case 6:
      return {false, true, false, false};
    case 7:
      return {false, false, false, true};
    case 8:
      return {false, true, true, false};
    case 9:
      return {false, false, true, false};
    case 10:
      return {false, false, true, true};
    default:
      return {};
  }
}

// The corner zone a middle handle acts as while proportions are kept.
int CornerZone(int zone) {
  // The corner chosen must be the one BeginDrag treats as moving: for 4 and 6 it fixes the
  // bottom-right corner, for 7 and 9 the top-left, so 3 and 10 pull away from the same fixed
  // point.
  switch (zone) {
    case 4:
    case 6:
      return 3;
    case 7:
    case 9:
      return 10;
    default:
      return zone;
  }
}

// SavePageRect and LoadPageRect both build the name here, so a rectangle is read back from where
// it was written; each orientation has its own entry.
std::u16string SettingName(std::u16string_view key, std::u16string_view orientation) {
  return FormatText(kRegLayoutRectFormat, key, orientation);
}

}  // namespace

CSizingFrame::CSizingFrame() : key_(u"Unnamed") {}

CSizingFrame::~CSizingFrame() = default;

// Compares the first two characters only, so a longer key with the same start matches and one
// shorter than two never does.
bool CSizingFrame::HasKey(std::u16string_view key) const {
  return key.size() >= 2 && key_.size() >= 2 && key[0] == key_[0] && key[1] == key_[1];
}

void CSizingFrame::SetSize(int width, int height) {
  outer_ = QRect(0, 0, width, height);
  inner_ = outer_.adjusted(kBand, kBand, -kBand, -kBand);
  // Half of what one handle leaves free: at width 230 the middle range starts at (230 - 10) / 2 =
  // 110, where PaintHandles draws the middle handle.
  middleX_ = (width - kBand) / 2;
  middleY_ = (height - kBand) / 2;
}

// A 200 by 100 block has its inner rectangle from (10, 10) to (190, 90) and middle ranges starting
// at 95 and 45. Point (100, 5) is in the middle column and the top band, zone 6; (50, 5) gives 1
// and (5, 30) gives 2.
int CSizingFrame::HitTest(QPoint point) const {
  const Edges outer = EdgesOf(outer_);
  const Edges inner = EdgesOf(inner_);
  const int x = point.x();
  const int y = point.y();
  if (x < outer.left || x >= outer.right || y < outer.top || y >= outer.bottom) return 0;
  if (x > inner.left && x < inner.right && y > inner.top && y < inner.bottom) return 0;
  enum { kLeft, kRight, kMiddle } column;
  if (x <= inner.left) {
    column = kLeft;
  } else if (x >= inner.right) {
    column = kRight;
  } else if (x >= middleX_ && x <= middleX_ + kBand) {
    column = kMiddle;
  } else {
    // Here x lies strictly between the inner edges, so the point can only be in the top or bottom
    // band, away from its handles.
    return 1;
  }
  if (y <= inner.top) return column == kLeft ? 3 : column == kRight ? 8 : 6;
  if (y >= inner.bottom) return column == kLeft ? 5 : column == kRight ? 10 : 7;
  if (y >= middleY_ && y <= middleY_ + kBand) {
    if (column == kLeft) return 4;
    if (column == kRight) return 9;
  }
  return 2;
}

Qt::CursorShape CSizingFrame::CursorForZone(int zone) {
  switch (zone) {
    case 4:
    case 9:
      return Qt::SizeHorCursor;
    case 6:
    case 7:
      return Qt::SizeVerCursor;
    case 3:
    case 10:
      return Qt::SizeFDiagCursor;
    case 5:
    case 8:
      return Qt::SizeBDiagCursor;
    default:
      return Qt::ArrowCursor;
  }
}

void CSizingFrame::OnMouseMove(QPoint point, QWidget& window) {
  const int zone = HitTest(point);
  if (zone == zone_) return;
  tracking_ = true;
  zone_ = zone;
  cursor_ = CursorForZone(zone);
  window.setCursor(cursor_);
  if (zone == 0) tracking_ = false;
  window.update();
}

void CSizingFrame::ClearHover() {
  zone_ = 0;
  tracking_ = false;
}

void CSizingFrame::BeginDrag(QPoint screen) {
  if (!layoutMode_ || zone_ == 0 || owner_ == nullptr) return;
  const QPoint point = owner_->ScreenToClientPoint(screen);
  Capture();
  startRect_ = owner_->ScreenToClientRect(GetRect());
  // Kept apart from zone_, which hover handling may change while the drag runs.
  dragZone_ = zone_;
  if (zone_ <= 2) {
    moving_ = true;
    anchor_ = point;
    return;
  }
  const Edges edges = EdgesOf(startRect_);
  // The top-left corner moves for 3, 4, 6, the bottom-left for 5, the top-right for 8 and the
  // bottom-right for 7, 9, 10; the opposite corner stays.
  const bool leftMoves = zone_ == 3 || zone_ == 4 || zone_ == 5 || zone_ == 6;
  const bool topMoves = zone_ == 3 || zone_ == 4 || zone_ == 6 || zone_ == 8;
  fixed_ = QPoint(leftMoves ? edges.right : edges.left, topMoves ? edges.bottom : edges.top);
  const QPoint corner(leftMoves ? edges.left : edges.right, topMoves ? edges.top : edges.bottom);
  // Remembering the gap keeps the corner from jumping to the pointer: a corner at (200, 100)
  // grabbed at (195, 96) gives (5, 4), which ResizedRect adds back.
  offset_ = corner - point;
  resizing_ = true;
}

void CSizingFrame::Drag(QPoint screen) {
  if (!layoutMode_ || owner_ == nullptr || !(moving_ || resizing_)) return;
  const QPoint point = owner_->ScreenToClientPoint(screen);
  // Both work from startRect_, not from the last position, so rounding does not add up over many
  // moves.
  const QRect rect = moving_ ? MovedRect(point) : ResizedRect(point);
  const std::optional<PageRect> page = owner_->ScreenToPage(rect);
  // Without a page scale neither the page rectangle nor the window changes, so the two stay in
  // step.
  if (!page) return;
  pageRect_ = *page;
  owner_->OnBlockLayoutChanged();
  if (CRecordBase* base = CRecordBase::Global()) base->SetModified(true);
  if (CMainFrame* frame = MainFrame()) frame->SetRecordListChanged(true);
  MoveTo(rect);
}

void CSizingFrame::EndDrag() {
  moving_ = false;
  resizing_ = false;
}

QRect CSizingFrame::MovedRect(QPoint point) const {
  QRect rect = startRect_.translated(point - anchor_);
  const Edges client = EdgesOf(owner_->OwnerClientRect());
  // A block narrower than the band has to stay inside whole, hence the cap at its own width. For a
  // block 200 wide in a client area of 1000, x is held between 10 - 200 = -190 and 1000 - 10 =
  // 990.
  const int bandX = std::min(kKeptBand, rect.width());
  const int bandY = std::min(kKeptBand, rect.height());
  const int x =
      std::max(client.left + bandX - rect.width(), std::min(rect.x(), client.right - bandX));
  const int y =
      std::max(client.top + bandY - rect.height(), std::min(rect.y(), client.bottom - bandY));
  rect.moveTo(x, y);
  return rect;
}

QRect CSizingFrame::ResizedRect(QPoint point) const {
  const QPoint target = point + offset_;
  const int zone = keepProportions_ ? CornerZone(dragZone_) : dragZone_;
  const MovingEdges moves = EdgesOfZone(zone);
  Edges edges = EdgesOf(startRect_);
  // The fixed corner stays; the moving edges follow the pointer, at least kMinimumSide away.
  if (moves.left) edges.left = std::min(target.x(), fixed_.x() - kMinimumSide);
  if (moves.right) edges.right = std::max(target.x(), fixed_.x() + kMinimumSide);
  if (moves.top) edges.top = std::min(target.y(), fixed_.y() - kMinimumSide);
  if (moves.bottom) edges.bottom = std::max(target.y(), fixed_.y() + kMinimumSide);
  if (keepProportions_) {
    const int width = edges.right - edges.left;
    int height = edges.bottom - edges.top;
    const float ratio = AspectRatio();
    // The height leads unless its width does not fit: ratio 2 on a 300 by 100 box gives 200 by
    // 100, but on 150 by 100 the 200 is too wide, so the width of 150 leads and SizeForRatio
    // supplies the height.
    int kept = int(float(height) * ratio);
    if (kept > width) {
      kept = width;
      height = SizeForRatio(width, ratio).height;
    }
    // The minimum wins over the proportion: ratio 0.1 at height 100 gives a width of 10, raised to
    // 30.
    kept = std::max(kept, kMinimumSide);
    height = std::max(height, kMinimumSide);
    // CornerZone has made the zone a corner, so one edge of each axis moves and the else branches
    // mean right and bottom.
    if (moves.left) {
      edges.left = fixed_.x() - kept;
    } else {
      edges.right = fixed_.x() + kept;
    }
    if (moves.top) {
      edges.top = fixed_.y() - height;
    } else {
      edges.bottom = fixed_.y() + height;
    }
  }
  return RectOf(edges);
}

void CSizingFrame::PaintHandles(QPainter& painter, QPoint origin) const {
  const double x0 = origin.x();
  const double y0 = origin.y();
  const double width = outer_.width();
  const double height = outer_.height();
  // Three handles of 10 take 30 pixels and two strips share the rest: width 230 gives strips of
  // 100 at 10 and 120, and handles at 0, 110 and 220.
  const double across = (width - 30) / 2;
  const double down = (height - 30) / 2;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QBrush strip(ColourFromArgb(kStripColour));
  for (const double y : {y0, y0 + height - kBand}) {
    painter.fillRect(QRectF(x0 + kBand, y, across, kBand), strip);
    painter.fillRect(QRectF(x0 + 20 + across, y, across, kBand), strip);
  }
  for (const double x : {x0, x0 + width - kBand}) {
    painter.fillRect(QRectF(x, y0 + kBand, kBand, down), strip);
    painter.fillRect(QRectF(x, y0 + 20 + down, kBand, down), strip);
  }
  const double xs[] = {x0, x0 + kBand + across, x0 + width - kBand};
  const double ys[] = {y0, y0 + kBand + down, y0 + height - kBand};
  const QBrush handle(ColourFromArgb(kHandleColour));
  QPen outline(ColourFromArgb(kHandleOutline));
  outline.setWidth(1);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1) continue;
      const QRectF box(xs[column], ys[row], kBand, kBand);
      painter.fillRect(box, handle);
      painter.setPen(outline);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
  }
  painter.restore();
}

void CSizingFrame::SavePageRect(std::u16string_view orientation) const {
  RegWriteString(SettingName(key_, orientation), LayoutRectText());
}

void CSizingFrame::LoadPageRect(std::u16string_view orientation, std::u16string_view defaultText) {
  const std::u16string_view fallback = defaultText.empty() ? kDefaultPageRect : defaultText;
  const std::array<int, 4> values =
      ParseRectWithin(RegReadString(SettingName(key_, orientation), fallback), -kMaxPageCoordinate,
                      kMaxPageCoordinate);
  pageRect_ = PageRect{values[0], values[1], values[2], values[3]};
}

void CSizingFrame::SetPageRectFromText(std::u16string_view text) {
  const std::array<int, 4> values = ParseRectText(text);
  pageRect_ = PageRect{values[0], values[1], values[2], values[3]};
}

std::u16string CSizingFrame::LayoutRectText() const {
  return FormatRectText(pageRect_.Left, pageRect_.Top, pageRect_.Right, pageRect_.Bottom);
}

std::u16string CSizingFrame::PageRectCode() const {
  std::u16string code = key_.substr(0, 2);
  for (const int value : {pageRect_.Left, pageRect_.Top, pageRect_.Right, pageRect_.Bottom}) {
    code += EncodeNumber2(value);
  }
  return code;
}

void CSizingFrame::SetPageRectFromCodes(std::u16string_view left, std::u16string_view top,
                                        std::u16string_view right, std::u16string_view bottom) {
  pageRect_ = PageRect{DecodeNumber2(left), DecodeNumber2(top), DecodeNumber2(right),
                       DecodeNumber2(bottom)};
}
