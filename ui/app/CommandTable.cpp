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
    {kCmdFileOpen, [](CMainFrame& frame, int) { frame.OnFileOpen(); }},
    {kCmdSaveToFile, [](CMainFrame& frame, int) { frame.OnSaveToFile(); }},
    {kCmdSaveRecord, [](CMainFrame& frame, int) { frame.OnSaveRecord(); }},
    {kCmdWordExportCurrent, [](CMainFrame& frame, int) { frame.OnWordExportCurrent(); }},
    {kCmdWordExportSelected, [](CMainFrame& frame, int) { frame.OnWordExportSelected(); }},
    {kCmdDeleteRecord, [](CMainFrame& frame, int) { frame.OnDeleteRecord(); }},
    {kCmdImportZet, [](CMainFrame& frame, int) { frame.OnImportZet(); }},
    {kCmdCopyFormulaCode, [](CMainFrame& frame, int) { frame.OnCopyFormulaCode(); }},
    {kCmdHelp, [](CMainFrame& frame, int) { frame.OnHelpPage(); }},
    {kCmdCascade, [](CMainFrame& frame, int) { frame.OnCascade(); }},
    {kCmdTile, [](CMainFrame& frame, int) { frame.OnTileHorizontally(); }},
    {kCmdArrangeIcons, [](CMainFrame& frame, int) { frame.OnArrangeIcons(); }},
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
    {kCmdGroupCompatibility, [](CMainFrame& frame, int) { frame.OnGroupCompatibility(); }},
    {kCmdTransitCurrentYear, [](CMainFrame& frame, int) { frame.OnTransitCurrentYear(); }},
    {kCmdPageSetup, [](CMainFrame& frame, int) { frame.OnPageSetup(); }},
    {kCmdPrint, [](CMainFrame& frame, int) { frame.OnFilePrint(); }},
    {kCmdPrintPreview, [](CMainFrame& frame, int) { frame.OnPrintPreview(); }},
    {kCmdPrintAllOpen, [](CMainFrame& frame, int) { frame.OnPrintAllOpen(); }},
    {kCmdPrintCompatibility, [](CMainFrame& frame, int) { frame.OnPrintCompatibility(); }},
    {kCmdPrintFormula, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintFormulaTime, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintScores, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintDate, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintCosmogram, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintCosmogramYears, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintAngles, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintLunarDay, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintFrame, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdPrintPlace, [](CMainFrame& frame, int id) { frame.OnPrintElement(id); }},
    {kCmdSaveDefaultLayout, [](CMainFrame& frame, int) { frame.OnSaveDefaultLayout(); }},
    {kCmdResetDefaultLayout, [](CMainFrame& frame, int) { frame.OnResetDefaultLayout(); }},
    {kCmdResetLayout, [](CMainFrame& frame, int) { frame.OnResetLayout(); }},
    {kCmdFormatAngle, [](CMainFrame& frame, int id) { frame.OnCosmoFormat(id); }},
    {kCmdFormatAge, [](CMainFrame& frame, int id) { frame.OnCosmoFormat(id); }},
    {kCmdFormatOrbit, [](CMainFrame& frame, int id) { frame.OnCosmoFormat(id); }},
    {kCmdFormulaOrbital, [](CMainFrame& frame, int id) { frame.OnFormulaFormat(id); }},
    {kCmdFormulaClassic, [](CMainFrame& frame, int id) { frame.OnFormulaFormat(id); }},
    {kCmdTypeOwnership, [](CMainFrame& frame, int id) { frame.OnFormulaType(id); }},
    {kCmdTypeSeptener, [](CMainFrame& frame, int id) { frame.OnFormulaType(id); }},
    {kCmdTypeExile, [](CMainFrame& frame, int id) { frame.OnFormulaType(id); }},
    {kCmdTypeExaltation, [](CMainFrame& frame, int id) { frame.OnFormulaType(id); }},
    {kCmdTypeFall, [](CMainFrame& frame, int id) { frame.OnFormulaType(id); }},
    {kCmdControls, [](CMainFrame& frame, int) { frame.OnShowControls(); }},
    {kCmdShowTables, [](CMainFrame& frame, int) { frame.OnShowTables(); }},
    {kCmdAspectsMajor, [](CMainFrame& frame, int id) { frame.OnAspects(id); }},
    {kCmdAspectsMinor, [](CMainFrame& frame, int id) { frame.OnAspects(id); }},
    {kCmdAspectsLifePoint, [](CMainFrame& frame, int id) { frame.OnAspects(id); }},
    {kCmdSecondRuler, [](CMainFrame& frame, int id) { frame.OnToggleSetting(id); }},
    {kCmdFullCalc, [](CMainFrame& frame, int id) { frame.OnToggleSetting(id); }},
    {kCmdMoonRetro, [](CMainFrame& frame, int id) { frame.OnToggleSetting(id); }},
    {kCmdSyncMove, [](CMainFrame& frame, int id) { frame.OnToggleSetting(id); }},
    {kCmdSolarTime, [](CMainFrame& frame, int id) { frame.OnToggleSetting(id); }},
    {kCmdDateAD, [](CMainFrame& frame, int id) { frame.OnToggleSetting(id); }},
    {kCmdTransitTown, [](CMainFrame& frame, int id) { frame.OnToggleSetting(id); }},
    {kCmdConsizeTable, [](CMainFrame& frame, int id) { frame.OnToggleSetting(id); }},
    {kCmdToolBar, [](CMainFrame& frame, int) { frame.OnViewToolbar(); }},
    {kCmdDefaultPlace, [](CMainFrame& frame, int) { frame.OnProgramLocation(); }},
    {kCmdInfoWindow, [](CMainFrame& frame, int) { frame.OnInfoWindow(); }},
    {kCmdSaveInfoText, [](CMainFrame& frame, int) { frame.OnSaveInfoText(); }},
    {kCmdSearchCloseFormulas, [](CMainFrame& frame, int) { frame.OnSearchCloseFormulas(); }},
    {kCmdCheckUpdates, [](CMainFrame& frame, int) { frame.OnCheckUpdates(); }},
    {kCmdAutoUpdate, [](CMainFrame& frame, int) { frame.OnAutoUpdate(); }},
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
  // The record view that shows the planet menu answers its marks and "Инфо..." itself.
  if (id >= kCmdMarkNone && id <= kCmdMarkMinusPlus) return true;
  if (id == kCmdPlanetInfo) return true;
  if (FindCommandHandler(id) == nullptr) return false;
  if (id == kCmdAtlas || id == kCmdDefaultPlace) return InstalledPlaceChooser() != nullptr;
  return true;
}
