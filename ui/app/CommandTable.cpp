#include "ui/app/CommandTable.h"

#include <algorithm>
#include <array>

#include "ui/app/CMainFrame.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/views/PlaceChooser.h"

namespace {

constexpr auto kCommandIds = std::to_array<int>({
    kCmdFormatAngle,
    kCmdFormatAge,
    kCmdFormatOrbit,
    kCmdControls,
    kCmdNoAction1,
    kCmdNoAction2,
    kCmdFormulaOrbital,
    kCmdFormulaClassic,
    kCmdFullCalc,
    kCmdCopyFormulaCode,
    kCmdNoAction3,
    kCmdCopyFormulaBitmap,
    kCmdExportFormula,
    kCmdExportCosmogram,
    kCmdNoAction4,
    kCmdShowTables,
    kCmdPrintFormula,
    kCmdPrintFormulaTime,
    kCmdPrintScores,
    kCmdPrintDate,
    kCmdPrintCosmogram,
    kCmdPrintCosmogramYears,
    kCmdPrintAngles,
    kCmdPrintLunarDay,
    kCmdPrintFrame,
    kCmdSaveDefaultLayout,
    kCmdResetLayout,
    kCmdDeleteRecord,
    kCmdCheckUpdates,
    kCmdAutoUpdate,
    kCmdHelp,
    kCmdImportZet,
    kCmdAspectsMajor,
    kCmdAspectsMinor,
    kCmdInfoWindow,
    kCmdMarkNone,
    kCmdMarkStar,
    kCmdMarkStarPlus,
    kCmdMarkStarMinus,
    kCmdMarkPlus,
    kCmdMarkMinus,
    kCmdMarkPlusMinus,
    kCmdMarkMinusPlus,
    kCmdPlanetInfo,
    kCmdSaveInfoText,
    kCmdGroupCompatibility,
    kCmdPrintCompatibility,
    kCmdPrintAllOpen,
    kCmdWordExportCurrent,
    kCmdWordExportSelected,
    kCmdAtlas,
    kCmdPrintPlace,
    kCmdSearchCloseFormulas,
    kCmdTransitCurrentYear,
    kCmdTransitTown,
    kCmdConsizeTable,
    kCmdDefaultPlace,
    kCmdMoonRetro,
    kCmdSyncMove,
    kCmdSolarTime,
    kCmdResetDefaultLayout,
    kCmdDateAD,
    kCmdTypeOwnership,
    kCmdTypeExile,
    kCmdTypeFall,
    kCmdTypeExaltation,
    kCmdTypeSeptener,
    kCmdAspectsLifePoint,
    kCmdSecondRuler,
    kCmdNewRecord,
    kCmdFileOpen,
    kCmdSaveRecord,
    kCmdSaveToFile,
    kCmdPageSetup,
    kCmdPrint,
    kCmdPrintPreview,
    kCmdArrangeIcons,
    kCmdCascade,
    kCmdTile,
    kCmdAbout,
    kCmdExit,
    kCmdNextPane,
    kCmdPrevPane,
    kCmdToolBar,
});
static_assert(std::is_sorted(kCommandIds.begin(), kCommandIds.end()));

// The commands that carry a check mark in the update-UI table, and the planet marks.
constexpr auto kCheckableIds = std::to_array<int>({
    kCmdToolBar,        kCmdFormatAngle,      kCmdFormatAge,           kCmdFormatOrbit,
    kCmdFormulaOrbital, kCmdFormulaClassic,   kCmdTypeExile,           kCmdTypeFall,
    kCmdTypeExaltation, kCmdTypeOwnership,    kCmdTypeSeptener,        kCmdShowTables,
    kCmdAspectsMajor,   kCmdAspectsMinor,     kCmdAspectsLifePoint,    kCmdControls,
    kCmdFullCalc,       kCmdSecondRuler,      kCmdMoonRetro,           kCmdSyncMove,
    kCmdSolarTime,      kCmdDateAD,           kCmdTransitTown,         kCmdConsizeTable,
    kCmdPrintFormula,   kCmdPrintFormulaTime, kCmdPrintScores,         kCmdPrintDate,
    kCmdPrintPlace,     kCmdPrintCosmogram,   kCmdPrintCosmogramYears, kCmdPrintAngles,
    kCmdPrintLunarDay,  kCmdPrintFrame,       kCmdAutoUpdate,          kCmdMarkNone,
    kCmdMarkStar,       kCmdMarkStarPlus,     kCmdMarkStarMinus,       kCmdMarkPlus,
    kCmdMarkMinus,      kCmdMarkPlusMinus,    kCmdMarkMinusPlus,
});

struct stCommandRoute {
  int id;
  CommandHandler handler;
};

// The frame's command table: the commands whose handlers are built.
const stCommandRoute kRoutes[] = {
    {kCmdNewRecord, [](CMainFrame& frame, int) { frame.OnNewRecord(); }},
    {kCmdExit, [](CMainFrame& frame, int) { frame.OnExit(); }},
    {kCmdNoAction1, [](CMainFrame& frame, int) { frame.OnNoAction(); }},
    {kCmdNoAction2, [](CMainFrame& frame, int) { frame.OnNoAction(); }},
    {kCmdNoAction3, [](CMainFrame& frame, int) { frame.OnNoAction(); }},
    {kCmdNoAction4, [](CMainFrame& frame, int) { frame.OnNoAction(); }},
    {kCmdNextPane, [](CMainFrame& frame, int id) { frame.ForwardToActiveChild(id); }},
    {kCmdPrevPane, [](CMainFrame& frame, int id) { frame.ForwardToActiveChild(id); }},
    {kCmdExportFormula, [](CMainFrame& frame, int) { frame.OnExportFormulaPicture(); }},
    {kCmdExportCosmogram, [](CMainFrame& frame, int) { frame.OnExportCosmoPicture(); }},
    {kCmdCopyFormulaBitmap, [](CMainFrame& frame, int) { frame.OnCopyFormulaBitmap(); }},
    {kCmdAbout, [](CMainFrame& frame, int) { frame.OnAbout(); }},
    {kCmdSearchCloseFormulas, [](CMainFrame& frame, int) { frame.OnSearchCloseFormulas(); }},
    {kCmdAtlas,
     [](CMainFrame&, int) {
       if (CQFView* view = CurrentView()) view->OnCommand(CQFView::kAtlasButton);
     }},
};

}  // namespace

std::span<const int> AllCommandIds() { return kCommandIds; }

bool IsCheckableCommand(int id) {
  return std::find(kCheckableIds.begin(), kCheckableIds.end(), id) != kCheckableIds.end();
}

CommandHandler FindCommandHandler(int id) {
  for (const stCommandRoute& route : kRoutes) {
    if (route.id == id) return route.handler;
  }
  return nullptr;
}

bool CommandAvailable(int id) {
  // The record view that shows the planet menu answers its marks itself.
  if (id >= kCmdMarkNone && id <= kCmdMarkMinusPlus) return true;
  if (FindCommandHandler(id) == nullptr) return false;
  return id != kCmdAtlas || InstalledPlaceChooser() != nullptr;
}
