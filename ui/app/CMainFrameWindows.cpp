// The frame's window menu and its help page.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include <filesystem>

#include "core/text/Format.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "platform/ShellOpen.h"
#include "ui/app/CMainFrame.h"
#include "ui/views/CChildFrame.h"

void CMainFrame::OnHelpPage() {
  // The help page ships beside the program.
  const std::string path = platform::ToOsPath(platform::ProgramFolder() + u"helpm.html");
  const std::u16string shown = platform::FromOsPath(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    platform::ShowMessageBox(FormatText(u"Описание программы не найдено:\n%s", shown), u"Velmora",
                             platform::MB_ICONSTOP);
    return;
  }
  platform::ShellOpenOrSay(
      shown, FormatText(u"Описание программы находится в файле\n%s\nНи одна программа не "
                        u"открыла его: откройте его обозревателем.",
                        shown));
}

void CMainFrame::OnCascade() {
  const CChildFrame::ProgramPlacing placing(*mdiArea_);
  mdiArea_->cascadeSubWindows();
}

void CMainFrame::OnTileHorizontally() {
  // Topmost first: the stacking order runs from the bottom up.
  QList<QMdiSubWindow*> windows = mdiArea_->subWindowList(QMdiArea::StackingOrder);
  std::reverse(windows.begin(), windows.end());
  windows.removeIf(
      [](const QMdiSubWindow* window) { return window->isHidden() || window->isMinimized(); });
  if (windows.isEmpty()) return;
  const CChildFrame::ProgramPlacing placing(*mdiArea_);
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
