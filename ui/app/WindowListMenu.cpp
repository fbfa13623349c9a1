/*
 * Rebuilds the window entries of a menu each time it is about to show, so titles, order and the
 * check mark come fresh from the MDI area. A property on each added action lets the next rebuild
 * remove those and leave the menu's other actions alone.
 */
#include "ui/app/WindowListMenu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include "ui/views/CChildFrame.h"

namespace {

// Marks the menu's actions that list windows, so that the next opening replaces them.
constexpr char kListedProperty[] = "listedWindow";

void FillWindowList(QMenu& menu, QMdiArea& area) {
  // actions() returns a copy of the list, so removing actions does not disturb the loop.
  for (QAction* action : menu.actions()) {
    if (action->property(kListedProperty).toBool()) {
      menu.removeAction(action);
      delete action;
    }
  }
  const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
  QMdiSubWindow* active = area.activeSubWindow();
  int number = 0;
  for (QMdiSubWindow* window : windows) {
    if (number == kListedWindows) break;
    // Marked as well, so the separator goes with the entries; without windows none is added.
    if (number == 0) menu.addSeparator()->setProperty(kListedProperty, true);
    ++number;
    QString title = window->windowTitle();
    // A single "&" would mark a shortcut key; "A&B" becomes "A&&B" and shows as "A&B".
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = menu.addAction(QStringLiteral("&%1 %2").arg(number).arg(title));
    item->setProperty(kListedProperty, true);
    item->setCheckable(true);
    item->setChecked(window == active);
    QPointer<QMdiSubWindow> chosen(window);
    QPointer<QMdiArea> owner(&area);
    QObject::connect(item, &QAction::triggered, &menu, [chosen, owner] {
      if (chosen == nullptr || owner == nullptr) return;
      if (chosen->isMinimized()) {
        // The program restores it: nothing the user sized.
        const CChildFrame::ProgramPlacing placing(*owner);
        chosen->showNormal();
      }
      owner->setActiveSubWindow(chosen);
    });
  }
}

}  // namespace

void ListWindowsInMenu(QMenu& menu, QMdiArea& area) {
  QPointer<QMdiArea> owner(&area);
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, owner] {
    if (owner != nullptr) FillWindowList(menu, *owner);
  });
}
