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
