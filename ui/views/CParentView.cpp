/*
 * Gives a view of grid tables neutral answers to its events and point conversions, so a derived
 * view overrides just what it handles.
 */
#include "ui/views/CParentView.h"

bool CParentView::IsItemChecked(int, int, int) { return false; }

void CParentView::OnItemClick(int, int, int, bool, std::u16string_view) {}

void CParentView::OnItemActivate(int, int, int) {}

void CParentView::OnColumnClick(int, int, int) {}

void CParentView::OnRefresh() {}

QPoint CParentView::ScreenToClientPoint(QPoint screen) const { return screen; }

QRect CParentView::ScreenToClientRect(const QRect& screen) const { return screen; }

QRect CParentView::OwnerClientRect() const { return {}; }

std::optional<PageRect> CParentView::ScreenToPage(const QRect& client) const {
  if (!pageScale_.IsSet()) return std::nullopt;
  // QRect::right() is left + width - 1, so the far edges are built from the size: left 10, width 5
  // gives 15.
  return pageScale_.ScreenToPage({client.left(), client.top(), client.left() + client.width(),
                                  client.top() + client.height()});
}

void CParentView::OnBlockLayoutChanged() {
  SetModified(true);
  SetOwnLayout(true);
}

int CParentView::ResetStateFlags() {
  modified_ = 0;
  manualPositions_ = 0;
  ownLayout_ = 0;
  return 0;
}
