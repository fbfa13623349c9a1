#pragma once

#include <array>
#include <string_view>

// Names of the program's stored settings, in the one spelling every reader and writer uses
// (the store compares names exactly and reads "/" and "\" as group marks).

// Options read at start-up.
inline constexpr std::u16string_view kRegFormatCS = u"Format CS";
inline constexpr std::u16string_view kRegFormatQF = u"Format QF";
inline constexpr std::u16string_view kRegShowTables = u"Show Tables";
inline constexpr std::u16string_view kRegShowAspects = u"Show Aspects";
inline constexpr std::u16string_view kRegFullCalc = u"Full Calc";
inline constexpr std::u16string_view kRegMoonRetro = u"Moon Retro";
inline constexpr std::u16string_view kRegSyncMove = u"Sync Move";
inline constexpr std::u16string_view kRegSolarTime = u"Solar Time";
inline constexpr std::u16string_view kRegDateAD = u"Date AD";
inline constexpr std::u16string_view kRegTransitTown = u"Transit Town";
inline constexpr std::u16string_view kRegConsizeTable = u"Consize Table";
inline constexpr std::u16string_view kRegSecondRuler = u"Second Ruler";
inline constexpr std::u16string_view kRegAutoUpdate = u"Auto Update";
inline constexpr std::u16string_view kRegShowTBar = u"Show TBar";

// Printing and the page.
inline constexpr std::u16string_view kRegPrintFlags = u"Print Flags";
inline constexpr std::u16string_view kRegPage = u"Page";
inline constexpr std::u16string_view kRegPagePortrait = u"Page Portrait";
// Page-layout rectangle of one block: the block's name, then "PORT" or "LAND".
inline constexpr std::u16string_view kRegLayoutRectFormat = u"SZ %s %s";

// The program's default place.
inline constexpr std::u16string_view kRegDefLat = u"Def Lat";
inline constexpr std::u16string_view kRegDefLon = u"Def Lon";
inline constexpr std::u16string_view kRegDefTown = u"Def Town";
inline constexpr std::u16string_view kRegDefTimeIndex = u"Def Time Index";
inline constexpr std::u16string_view kRegDefHourDelta = u"Def Hour Delta";

// Downloads from the maker's web host: the base address ("https://host/path/") and an extra
// PEM file of trusted authorities (empty: the system's).
inline constexpr std::u16string_view kRegDownloadBaseUrl = u"Download Base URL";
inline constexpr std::u16string_view kRegUpdateCaFile = u"Update CA File";

// Folders and files.
inline constexpr std::u16string_view kRegOvkDir = u"OvkDir";
inline constexpr std::u16string_view kRegInfoSave = u"InfoSave";
inline constexpr std::u16string_view kRegInfoDir = u"InfoDir";
inline constexpr std::u16string_view kRegZetBase = u"ZET Base";
// The last folders a PDF print and a picture went to.
inline constexpr std::u16string_view kRegPdfDir = u"PdfDir";
inline constexpr std::u16string_view kRegPictureDir = u"PictureDir";
// The last folder a record base was matched from.
inline constexpr std::u16string_view kRegZbsDir = u"ZbsDir";

// Picture export.
inline constexpr std::u16string_view kRegQFSave = u"QF Save";
inline constexpr std::u16string_view kRegCSSave = u"CS Save";
inline constexpr std::u16string_view kRegQFSaveLabel = u"QF Save Label";
inline constexpr std::u16string_view kRegCSSaveLabel = u"CS Save Label";

// Window placements and sizes; "DBView" and "InfoView" also name their windows' fonts.
inline constexpr std::u16string_view kRegDBView = u"DBView";
inline constexpr std::u16string_view kRegCommonView = u"CommonView";
inline constexpr std::u16string_view kRegQFView = u"QFView";
inline constexpr std::u16string_view kRegSearchView = u"SearchView";
inline constexpr std::u16string_view kRegInfoView = u"InfoView";
inline constexpr std::u16string_view kRegCommonScrl = u"CommonScrl";

// List column widths.
inline constexpr std::u16string_view kRegSearchColumns = u"SearchColumns";
inline constexpr std::u16string_view kRegDBColumns = u"DBColumns";
inline constexpr std::u16string_view kRegATColumns = u"ATColumns";
inline constexpr std::u16string_view kRegCompColumns = u"CompColumns";

// The maker's addresses that the about box opens.
inline constexpr std::u16string_view kRegSiteAddress = u"Site Address";
inline constexpr std::u16string_view kRegMailAddress = u"Mail Address";

// A font setting is two values: its base name followed by these.
inline constexpr std::u16string_view kRegFaceSuffix = u"_Face";
inline constexpr std::u16string_view kRegSizeSuffix = u"_Size";

// The update service: its CURVE public key (40 Z85 characters, or sealed as 224 hex digits)
// and its port.
inline constexpr std::u16string_view kRegUpdateServiceKey = u"Update Service Key";
inline constexpr std::u16string_view kRegUpdateServicePort = u"Update Service Port";
// The "https://" address of the text file that names the update service's host (empty: no
// update check reaches the service).
inline constexpr std::u16string_view kRegUpdateAddressUrl = u"Update Address URL";

// Base names of the font settings.
inline constexpr auto kRegFontBaseNames =
    std::to_array<std::u16string_view>({kRegDBView, kRegInfoView});

// Every whole value name above (the layout format and the font parts not included).
inline constexpr auto kRegValueNames = std::to_array<std::u16string_view>({
    kRegFormatCS,     kRegFormatQF,      kRegShowTables, kRegShowAspects, kRegFullCalc,
    kRegMoonRetro,    kRegSyncMove,      kRegSolarTime,  kRegDateAD,      kRegTransitTown,
    kRegConsizeTable, kRegSecondRuler,   kRegAutoUpdate, kRegShowTBar,    kRegPrintFlags,
    kRegPage,         kRegPagePortrait,  kRegDefLat,     kRegDefLon,      kRegDefTown,
    kRegDefTimeIndex, kRegDefHourDelta,  kRegOvkDir,     kRegInfoSave,    kRegInfoDir,
    kRegZetBase,      kRegPdfDir,        kRegPictureDir, kRegZbsDir,      kRegQFSave,
    kRegCSSave,
    kRegQFSaveLabel,  kRegCSSaveLabel,
    kRegDBView,       kRegCommonView,    kRegQFView,     kRegSearchView,  kRegInfoView,
    kRegCommonScrl,   kRegSearchColumns, kRegDBColumns,  kRegATColumns,   kRegCompColumns,
    kRegUpdateServiceKey, kRegUpdateServicePort,
    kRegSiteAddress,  kRegMailAddress,
});
