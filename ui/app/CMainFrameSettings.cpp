// The frame's settings commands: view options, the formula type and the default place.
#include <QToolBar>
#include <functional>
#include <optional>
#include <span>

#include "astro/chart/AstroIds.h"
#include "astro/chart/CChart.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/app/ProgramSettings.h"
#include "ui/views/CQFView.h"
#include "ui/views/DefaultPlace.h"
#include "ui/views/OpenViews.h"

namespace {

// Bits of "Show Aspects".
constexpr int kMajorAspects = 1;
constexpr int kMinorAspects = 2;
constexpr int kLifePointAspects = 4;

// Ties a menu command to the setting value it stands for; one array of these both translates a
// command and drives the check marks of its group.
struct stChoice {
  int id;
  int value;
};

// The first entry doubles as the fallback of ValueOf, so reordering a table changes what an
// unlisted id selects: here it gives 0, in the formula formats 2.
constexpr stChoice kCosmoFormats[] = {
    {kCmdFormatAngle, 0}, {kCmdFormatAge, 3}, {kCmdFormatOrbit, 2}};
constexpr stChoice kFormulaFormats[] = {{kCmdFormulaOrbital, 2}, {kCmdFormulaClassic, 4}};
constexpr stChoice kFormulaTypes[] = {{kCmdTypeOwnership, kFormulaOwnership},
                                      {kCmdTypeSeptener, kFormulaSeptener},
                                      {kCmdTypeExile, kFormulaExile},
                                      {kCmdTypeExaltation, kFormulaExaltation},
                                      {kCmdTypeFall, kFormulaFall}};

// The value of command `id` in `choices`; the first one's when `id` is not among them.
template <size_t N>
int ValueOf(const stChoice (&choices)[N], int id) {
  for (const stChoice& choice : choices) {
    if (choice.id == id) return choice.value;
  }
  return choices[0].value;
}

// Calls `update` on the open views in list order, on the caller's thread, before returning. The
// count is read again at each step.
void ForEachView(const std::function<void(CQFView&)>& update) {
  for (int index = 0; index < OpenViewCount(); ++index) update(*OpenViewAt(index));
}

void RefreshView(CQFView& view) { view.RefreshKeepingHandPlaces(); }

// The chosen command of a group checked, the others not.
void CheckChoice(CMainFrame& frame, std::span<const stChoice> choices, int id) {
  // Walks the whole group, so the previously checked command is cleared without being remembered.
  // An id outside the group leaves all of them unchecked, although ValueOf still yields a value
  // for it.
  for (const stChoice& choice : choices) {
    frame.SetCommandCheck(choice.id, choice.id == id ? kChecked : kUnchecked);
  }
}

}  // namespace

void CMainFrame::OnCosmoFormat(int id) {
  // The setting changes before the views are touched, since they rebuild their labels only
  // afterwards.
  Settings().formatCS = ValueOf(kCosmoFormats, id);
  RegWriteInt(kRegFormatCS, Settings().formatCS);
  CheckChoice(*this, kCosmoFormats, id);
  ForEachView([](CQFView& view) {
    view.Cosmogram().UpdateLabels();
    view.RedrawBlocks();
  });
}

void CMainFrame::OnFormulaFormat(int id) {
  Settings().formatQF = ValueOf(kFormulaFormats, id);
  RegWriteInt(kRegFormatQF, Settings().formatQF);
  CheckChoice(*this, kFormulaFormats, id);
  // The orbital drawing is computed with the formula; the classic one only repaints.
  if (Settings().formatQF == 2) {
    // Value 2 belongs to kCmdFormulaOrbital and takes the full refresh; kCmdFormulaClassic gives 4
    // and goes to the cheaper repaint below.
    ForEachView(RefreshView);
  } else {
    ForEachView([](CQFView& view) { view.RedrawBlocks(); });
  }
}

// The type is kept in each open view's chart and, unlike the two formats, is not written to the
// registry here. With no view open only the check marks change.
void CMainFrame::OnFormulaType(int id) {
  const int type = ValueOf(kFormulaTypes, id);
  CheckChoice(*this, kFormulaTypes, id);
  // Views out of sight are refreshed when they are next shown or looked up, once for the
  // last type however many were chosen meanwhile.
  for (int index = 0; index < OpenViewCount(); ++index) {
    // Takes the view without the lookup ForEachView uses, so that changing the type does not
    // itself force the postponed refresh of a hidden view.
    CQFView& view = *OpenViewAsItStands(index);
    view.Document().Chart.Type = type;
    view.RefreshForNewType();
  }
}

void CMainFrame::OnShowControls() {
  CQFView* view = CurrentView();
  if (view == nullptr) return;
  // This switch belongs to the current view alone and is not stored. The check mark is read back
  // from the view after the change, and the layout runs before the repaint.
  view->SetControlsShown(!view->ControlsShown());
  SetCommandCheck(kCmdControls, view->ControlsShown() ? kChecked : kUnchecked);
  view->LayoutBlocks();
  view->RedrawBlocks();
}

void CMainFrame::OnShowTables() {
  ProgramSettings& s = Settings();
  s.showTables = !s.showTables;
  RegWriteBool(kRegShowTables, s.showTables);
  SetCommandCheck(kCmdShowTables, s.showTables ? kChecked : kUnchecked);
  ForEachView([](CQFView& view) {
    view.LayoutBlocks();
    view.RedrawBlocks();
  });
}

void CMainFrame::OnAspects(int id) {
  // An id that is neither major nor minor counts as the life point command.
  const int bit = id == kCmdAspectsMajor   ? kMajorAspects
                  : id == kCmdAspectsMinor ? kMinorAspects
                                           : kLifePointAspects;
  ProgramSettings& s = Settings();
  // The bits do not overlap, so the exclusive or flips one group and keeps the others: 5 with the
  // minor bit 2 becomes 7 and checks the command, and a second call returns to 5 and unchecks it.
  s.showAspects ^= bit;
  RegWriteInt(kRegShowAspects, s.showAspects);
  SetCommandCheck(id, (s.showAspects & bit) != 0 ? kChecked : kUnchecked);
  ForEachView([](CQFView& view) {
    view.Cosmogram().BuildAspects(-1);
    view.RedrawBlocks();
  });
}

// Finds the row of `id` in a table and runs the same steps for it: flip, store, check mark, update
// of the views. An id without a row changes nothing.
void CMainFrame::OnToggleSetting(int id) {
  ProgramSettings& s = Settings();
  struct stToggle {
    int id;
    std::u16string_view name;
    std::function<bool()> get;
    std::function<void(bool)> set;
    std::function<void(CQFView&)> update;  // null: the views stay as they are
  };
  const auto render = [](CQFView& view) {
    view.Cosmogram().Render(-1);
    view.RedrawBlocks();
  };
  // Passes the view its own current state, so the controls are applied anew after the refresh
  // without being switched on or off.
  const auto refreshWithControls = [](CQFView& view) {
    RefreshView(view);
    view.ShowControls(view.ControlsShown());
  };
  const auto placeDates = [](CQFView& view) {
    view.PlaceDateControl();
    view.RedrawBlocks();
  };
  // The table is built on each call, and its functions hold `s` by reference, so they read and
  // write the live settings. A new row needs an unused id, since the search stops at the first
  // match.
  const stToggle toggles[] = {
      {kCmdSecondRuler, kRegSecondRuler, [&s] { return s.secondRuler; },
       [&s](bool on) { s.secondRuler = on; }, render},
      {kCmdFullCalc, kRegFullCalc, [&s] { return bool(s.fullCalc); },
       [&s](bool on) { s.fullCalc = on; }, refreshWithControls},
      {kCmdMoonRetro, kRegMoonRetro, [&s] { return s.moonRetro; },
       [&s](bool on) { s.moonRetro = on; }, RefreshView},
      {kCmdSyncMove, kRegSyncMove, [&s] { return s.syncMove; }, [&s](bool on) { s.syncMove = on; },
       nullptr},
      {kCmdSolarTime, kRegSolarTime, [&s] { return bool(s.solarTime); },
       [&s](bool on) { s.solarTime = on; }, RefreshView},
      {kCmdDateAD, kRegDateAD, [&s] { return s.dateAD; }, [&s](bool on) { s.dateAD = on; },
       placeDates},
      {kCmdTransitTown, kRegTransitTown, [&s] { return s.transitTown; },
       [&s](bool on) { s.transitTown = on; }, nullptr},
      {kCmdConsizeTable, kRegConsizeTable, [&s] { return bool(s.consizeTable); },
       [&s](bool on) { s.consizeTable = on; }, nullptr},
  };
  for (const stToggle& toggle : toggles) {
    if (toggle.id != id) continue;
    const bool on = !toggle.get();
    // Must precede the update below, because the views are to be redrawn with the new value.
    toggle.set(on);
    RegWriteBool(toggle.name, on);
    SetCommandCheck(id, on ? kChecked : kUnchecked);
    // The test is required: calling an empty std::function throws std::bad_function_call.
    if (toggle.update) ForEachView(toggle.update);
    // This setting has no view update in its row; the group window is refreshed instead.
    if (id == kCmdConsizeTable) RefreshGroupWindow();
    return;
  }
}

void CMainFrame::OnViewToolbar() {
  toolBarShown_ = !toolBarShown_;
  RegWriteBool(kRegShowTBar, toolBarShown_);
  ShowToolbarBand(toolBarShown_);
}

void CMainFrame::OnProgramLocation() {
  PlaceChooser* chooser = InstalledPlaceChooser();
  if (chooser == nullptr) return;
  CQFView* view = CurrentView();
  // Only a record still without a name follows the new default place; a named one keeps its own.
  // This is settled before the chooser opens.
  const bool takesPart = view != nullptr && view->Document().Chart.Name.empty();
  const ChosenPlace stored = ReadDefaultPlace();
  // The chooser works on a temporary chart carrying the view's moment, or the present one without
  // a view, so cancelling leaves the open record and the stored place as they were.
  CChart scratch;
  if (view != nullptr) {
    scratch.LocalMoment = view->Document().Chart.LocalMoment;
  } else {
    scratch.LocalMoment.SetNow();
  }
  ApplyPlace(stored, scratch);
  QWidget* parent = view != nullptr ? static_cast<QWidget*>(view) : this;
  const std::optional<ChosenPlace> chosen = chooser->Choose(parent, scratch);
  if (!chosen) return;
  WriteDefaultPlace(*chosen);
  // `takesPart` is true only when there is a view, so the pointer needs no second test.
  if (takesPart) view->MoveToPlace(*chosen);
}
