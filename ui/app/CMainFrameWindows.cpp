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
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* window = windows[i];
    if (window->isMaximized()) window->showNormal();
    const int top = area.height() * i / count;
    const int bottom = area.height() * (i + 1) / count;
    window->setGeometry(0, top, area.width(), bottom - top);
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
