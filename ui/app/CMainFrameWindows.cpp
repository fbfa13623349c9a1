// The frame's window menu and its help page.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "platform/ShellOpen.h"
#include "ui/app/CMainFrame.h"
#include "ui/dialogs/CAboutDlg.h"

void CMainFrame::OnHelpPage() {
  std::u16string site = SiteAddress();
  while (!site.empty() && site.back() == u'/') site.pop_back();
  platform::ShellOpen(site + u"/helpm.html");
}

void CMainFrame::OnCascade() { mdiArea_->cascadeSubWindows(); }

void CMainFrame::OnTileHorizontally() {
  // Topmost first: the stacking order runs from the bottom up.
  QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::StackingOrder);
  std::reverse(windows.begin(), windows.end());
  windows.removeIf(
      [](const QMdiSubWindow* window) { return window->isHidden() || window->isMinimized(); });
  if (windows.isEmpty()) return;
  const QRect area = mdiArea_->viewport()->rect();
  const int count = int(windows.size());
  // As many rows as fit at the windows' least height and columns at their least width, so that
  // no window covers the title bar of another; when even that grid is too small, full-width
  // windows stepped down the area, each raised over the one above it.
  QSize least(1, 1);
  for (const QMdiSubWindow* window : windows) least = least.expandedTo(window->minimumSize());
  const int rows = std::clamp(area.height() / least.height(), 1, count);
  const int columnsFit = std::max(area.width() / least.width(), 1);
  const bool grid = count <= rows * columnsFit;
  const int columns = grid ? (count + rows - 1) / rows : 1;
  const int stepped = std::min(std::max(least.height(), area.height() / count), area.height());
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* window = windows[i];
    if (window->isMaximized()) window->showNormal();
    if (!grid) {
      const int top = (area.height() - stepped) * i / std::max(count - 1, 1);
      window->setGeometry(0, top, area.width(), stepped);
      window->raise();
      continue;
    }
    const int column = i / rows;
    const int inColumn = std::min(rows, count - column * rows);
    const int row = i % rows;
    const int top = area.height() * row / inColumn;
    const int bottom = area.height() * (row + 1) / inColumn;
    const int left = area.width() * column / columns;
    const int right = area.width() * (column + 1) / columns;
    window->setGeometry(left, top, right - left, bottom - top);
  }
}

void CMainFrame::OnArrangeIcons() {
  const int bottom = mdiArea_->viewport()->rect().height();
  int left = 0;
  for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
    if (!window->isMinimized() || window->isHidden()) continue;
    window->move(left, bottom - window->height());
    left += window->width();
  }
}
