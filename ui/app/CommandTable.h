#pragma once

#include <span>

class CMainFrame;

// The command ids of the menus, the toolbar, the accelerators and the planet menu.
enum CommandId : int {
  kCmdNewRecord = 57600,
  kCmdFileOpen = 57601,
  kCmdSaveRecord = 57603,
  kCmdSaveToFile = 57604,
  kCmdPageSetup = 57606,
  kCmdPrint = 57607,
  kCmdPrintPreview = 57609,
  kCmdCascade = 57650,
  kCmdTile = 57651,
  kCmdArrangeIcons = 57649,
  kCmdAbout = 57664,
  kCmdExit = 57665,
  kCmdNextPane = 57680,
  kCmdPrevPane = 57681,
  kCmdToolBar = 59392,
  kCmdFormatAngle = 32781,
  kCmdFormatAge = 32782,
  kCmdFormatOrbit = 32783,
  kCmdControls = 32785,
  kCmdNoAction1 = 32786,
  kCmdNoAction2 = 32787,
  kCmdFormulaOrbital = 32788,
  kCmdFormulaClassic = 32789,
  kCmdFullCalc = 32790,
  kCmdCopyFormulaCode = 32791,
  kCmdNoAction3 = 32792,
  kCmdCopyFormulaBitmap = 32793,
  kCmdExportFormula = 32797,
  kCmdExportCosmogram = 32798,
  kCmdNoAction4 = 32799,
  kCmdShowTables = 32800,
  kCmdPrintFormula = 32801,
  kCmdPrintFormulaTime = 32802,
  kCmdPrintScores = 32803,
  kCmdPrintDate = 32804,
  kCmdPrintCosmogram = 32805,
  kCmdPrintCosmogramYears = 32806,
  kCmdPrintAngles = 32807,
  kCmdPrintLunarDay = 32808,
  kCmdPrintFrame = 32809,
  kCmdSaveDefaultLayout = 32810,
  kCmdResetLayout = 32811,
  kCmdDeleteRecord = 32812,
  kCmdCheckUpdates = 32813,
  kCmdAutoUpdate = 32814,
  kCmdHelp = 32815,
  kCmdImportZet = 32818,
  kCmdAspectsMajor = 32821,
  kCmdAspectsMinor = 32822,
  kCmdInfoWindow = 32825,
  kCmdMarkNone = 32826,
  kCmdMarkStar = 32827,
  kCmdMarkStarPlus = 32828,
  kCmdMarkStarMinus = 32829,
  kCmdMarkPlus = 32830,
  kCmdMarkMinus = 32831,
  kCmdMarkPlusMinus = 32832,
  kCmdMarkMinusPlus = 32833,
  kCmdPlanetInfo = 32834,
  kCmdSaveInfoText = 32835,
  kCmdGroupCompatibility = 32836,
  kCmdPrintCompatibility = 32837,
  kCmdPrintAllOpen = 32838,
  kCmdWordExportCurrent = 32839,
  kCmdWordExportSelected = 32840,
  kCmdAtlas = 32842,
  kCmdPrintPlace = 32851,
  kCmdSearchCloseFormulas = 32855,
  kCmdTransitCurrentYear = 32856,
  kCmdTransitTown = 32857,
  kCmdConsizeTable = 32858,
  kCmdDefaultPlace = 32859,
  kCmdMoonRetro = 32860,
  kCmdSyncMove = 32861,
  kCmdSolarTime = 32862,
  kCmdResetDefaultLayout = 32863,
  kCmdDateAD = 32864,
  kCmdTypeOwnership = 32867,
  kCmdTypeExile = 32868,
  kCmdTypeFall = 32869,
  kCmdTypeExaltation = 32870,
  kCmdTypeSeptener = 32871,
  kCmdAspectsLifePoint = 32879,
  kCmdSecondRuler = 32880,
};

// The commands of the ten print flags, in flag order (PrintFlag).
inline constexpr int kPrintFlagCommands[] = {
    kCmdPrintFormula,   kCmdPrintFormulaTime,    kCmdPrintScores, kCmdPrintDate,
    kCmdPrintCosmogram, kCmdPrintCosmogramYears, kCmdPrintAngles, kCmdPrintLunarDay,
    kCmdPrintFrame,     kCmdPrintPlace};

// Every command id the program knows, in rising order.
std::span<const int> AllCommandIds();

// True for a command that shows a check mark.
bool IsCheckableCommand(int id);

// What a routed command does on the frame; `id` is the command.
using CommandHandler = void (*)(CMainFrame& frame, int id);

// The frame's handler of command `id`; null for a command whose handler is not built (its action
// stays disabled).
CommandHandler FindCommandHandler(int id);

// The command can run: its handler is built and what it needs is there (the atlas command and
// the default place need a place chooser), or, for the planet marks, the record view handles
// it.
bool CommandAvailable(int id);
