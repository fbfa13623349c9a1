#include <QMdiArea>
#include <algorithm>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PrintFlags.h"
#include "ui/views/CChildFrame.h"
#include "ui/views/OpenViews.h"

namespace {

// Step of the cascade of new record windows, pixels.
constexpr int kCascadeStep = 10;
// The cascade starts again when it comes this close to the area's right or bottom edge.
constexpr int kCascadeMargin = 50;
// A maximised window's normal rectangle ends this far from the area's right and bottom edges.
constexpr int kMaximisedRightGap = 20;
constexpr int kMaximisedBottomGap = 80;

}  // namespace

void CMainFrame::OnNewRecord() {
  const std::array<int, 4> last = ParseRectText(RegReadString(kRegQFView, u"0|0|600|400"));
  const int width = last[2];
  const int height = last[3];
  // Rectangles in the pixels of the area's viewport, the client rectangle of the MDI area.
  const QRect client = mdiArea_->viewport()->rect();
  QPoint& cascade = CascadePosition();
  const QPoint place = cascade;
  const bool maximised = width == -1 && height == -1;
  QRect geometry;
  if (maximised) {
    geometry = QRect(place, QPoint(client.width() - kMaximisedRightGap - 1,
                                   client.height() - kMaximisedBottomGap - 1));
  } else {
    geometry = QRect(place.x(), place.y(), width, height);
    cascade += QPoint(kCascadeStep, kCascadeStep);
    if (cascade.x() >= client.width() - kCascadeMargin ||
        cascade.y() >= client.height() - kCascadeMargin) {
      cascade = QPoint(kCascadeStep, kCascadeStep);
    }
  }

  auto* frame = new CChildFrame;
  mdiArea_->addSubWindow(frame);
  frame->Create(mdiArea_);
  if (!maximised) {
    // A stored size is fitted into the area, never below the window's minimum.
    const QSize least = frame->minimumSize();
    geometry.setWidth(
        std::max(std::min(geometry.width(), client.width() - geometry.x()), least.width()));
    geometry.setHeight(
        std::max(std::min(geometry.height(), client.height() - geometry.y()), least.height()));
  }
  frame->setGeometry(geometry);

  CQFView* view = &frame->View();
  SetNewestView(view);
  SetActiveViewIndex(AddOpenView(view));
  // The view refreshed before it joined the list: the group window takes it in now.
  RefreshGroupWindow();
  CQFView::SetFrameChecks(*this, true);

  if (maximised) {
    frame->showMaximized();
  } else {
    frame->show();
  }
}
