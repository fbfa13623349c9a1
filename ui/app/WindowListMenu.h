#pragma once

class QMdiArea;
class QMenu;

// Most record windows the window menu lists.
inline constexpr int kListedWindows = 9;

// Keeps the open record windows of `area` at the end of `menu`: each time the menu opens, after
// a separator, "&1 <title>" .. "&9 <title>" in the order the windows were opened, the active one
// checked; choosing one activates it.
void ListWindowsInMenu(QMenu& menu, QMdiArea& area);
