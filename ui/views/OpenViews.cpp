/*
 * Keeps one process-wide list of open views and an active index, which every function here reads
 * or changes. The list holds plain pointers and never deletes a view, so a view must be removed
 * before it is destroyed. OpenViewAt, CurrentView and GroupViews run a put-off refresh before
 * handing a view out; the other functions leave it pending.
 */
#include "ui/views/OpenViews.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ui/views/CQFView.h"

namespace {

struct OpenViewList {
  std::vector<CQFView*> views;
  int active = 0;
};

OpenViewList& List() {
  static OpenViewList list;
  return list;
}

}  // namespace

CQFView* OpenViewAsItStands(int index) {
  const std::vector<CQFView*>& views = List().views;
  if (index < 0 || index >= int(views.size())) {
    throw std::invalid_argument("OpenViewAt: index out of range");
  }
  return views[index];
}

CQFView* OpenViewAt(int index) {
  CQFView* view = OpenViewAsItStands(index);
  view->RefreshIfPending();
  return view;
}

int OpenViewCount() { return int(List().views.size()); }

CQFView* CurrentView() {
  OpenViewList& list = List();
  if (list.views.empty()) {
    list.active = 0;
    return nullptr;
  }
  const int last = int(list.views.size()) - 1;
  // Removing a view leaves the stored index alone, so it can point past the end: with active 2 and
  // two views left, last is 1 and the second view is returned.
  CQFView* view = list.views[std::clamp(list.active, 0, last)];
  view->RefreshIfPending();
  return view;
}

int AddOpenView(CQFView* view) {
  List().views.push_back(view);
  return int(List().views.size()) - 1;
}

void RemoveOpenView(const CQFView* view) {
  std::vector<CQFView*>& views = List().views;
  // For an absent view, remove returns end() and nothing is erased.
  views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

void RefreshOtherViewsRecordList(const CQFView* except) {
  for (CQFView* view : List().views) {
    if (view != except) view->FillRecordCombo();
  }
}

std::vector<CQFView*> GroupViews() {
  // The refreshes below walk this copy, so their loop does not depend on the shared list staying
  // unchanged.
  std::vector<CQFView*> taking;
  for (CQFView* view : List().views) {
    if (view->TakesPartInGroups()) taking.push_back(view);
  }
  // Readers of the group see every chart as its view would show it now.
  for (CQFView* view : taking) view->RefreshIfPending();
  return taking;
}

int FindOpenView(const CQFView* view) {
  const std::vector<CQFView*>& views = List().views;
  const auto found = std::find(views.begin(), views.end(), view);
  return found == views.end() ? -1 : int(found - views.begin());
}

int ActiveViewIndex() { return List().active; }

void SetActiveViewIndex(int index) { List().active = index; }
