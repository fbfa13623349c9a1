#pragma once

#include <vector>

class CQFView;

// The open record views of the process in opening order, and the index of the active one.
// GUI thread only.

// The view at `index`, brought up to date (a refresh put off while it was out of sight runs);
// throws std::invalid_argument for an index outside 0 .. count - 1.
CQFView* OpenViewAt(int index);
// The view at `index` as it stands, a put-off refresh left for later; throws as OpenViewAt.
CQFView* OpenViewAsItStands(int index);
// Number of open views.
int OpenViewCount();
// The active view: null (and the active index 0) when none is open, else the view at the
// active index clamped into the list, brought up to date as OpenViewAt does.
CQFView* CurrentView();

// Appends `view`; gives its position.
int AddOpenView(CQFView* view);
// Removes `view` when it is in the list.
void RemoveOpenView(const CQFView* view);
// Refills the name box of every open view but `except` (FillRecordCombo).
void RefreshOtherViewsRecordList(const CQFView* except);
// The open views that take part in group work (CQFView::TakesPartInGroups), in opening order,
// each with a put-off refresh run first.
std::vector<CQFView*> GroupViews();
// Position of `view`, -1 when it is not open.
int FindOpenView(const CQFView* view);
// The stored active index (not clamped).
int ActiveViewIndex();
void SetActiveViewIndex(int index);
