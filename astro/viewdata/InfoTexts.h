#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "astro/viewdata/CInfoItem.h"

class CChart;

// The interpretation texts of the information window: reading the "INFO\…" files into the
// tree of a chart, the bodies' status texts, and the tree as one text.

// Reads the text at an archive path ("INFO\Pln00.txt"); false when there is none.
using InfoTextLoader = std::function<bool(std::string_view path, std::u16string& text)>;

// The loader of the program's appended archive.
InfoTextLoader ArchiveInfoTextLoader();

// What reading one file met.
struct stInfoReadReport {
  bool found = false;     // the file was there
  int skipped = 0;        // directive lines too short for their fields, or with a bad date
  int unmatched = 0;      // "#ELIF", "#ELSE" or "#ENDIF" lines without an open "#IF"
  int unclosed = 0;       // "#IF" lines still open at the end
};

// Condition of a "#IF" or "#ELIF" line on body `planet` of `chart`: the value of `key` ("CL"
// ruler, "CN" chain end, "ZO" zone flag, "RE" retrograde flag, "OR" orbit, "PL" the body, "SX"
// the chart's sex) compared with `value` by `op` ("=", or CompareByOp's); an unknown key is
// false.
bool InfoCondition(const CChart& chart, int planet, std::u16string_view key, char16_t op,
                   int value);

// Reads the planet file `path` into `node`, the node of body `planet`: conditional chains keep
// only their first true branch (or "#ELSE"), "#H" opens a section, "#D" a famous person under
// "Мир великих людей"; other lines, trimmed, join the current node's text with CR LF.
stInfoReadReport LoadPlanetInfoText(CInfoItem& node, std::string_view path, const CChart& chart,
                                    int planet, const InfoTextLoader& load);

// Reads any other INFO file `path` into `node`: lines as they are, a "#H" line opens a section.
stInfoReadReport LoadInfoText(CInfoItem& node, std::string_view path, const InfoTextLoader& load);

// The status text of body `planet` (0..13): name, dignity, sign, degrees and age, its orbit
// or the sign it leads to, and with century-table state the stays in sign (not for a body the
// tables put in another sign: one moved by hand) and direction; the Moon's course period with
// `moonRetro`.
std::u16string PlanetStatusText(const CChart& chart, int planet, bool moonRetro);

// The node of each body 0..13 in a filled tree (null: none).
using InfoBodyNodes = std::array<CInfoItem*, 14>;

// Fills `root` with the tree of an ownership chart: "Планеты в центре", "Планеты на орбитах"
// (one node per orbit), "Фиктивные планеты", each body with its status and files. Ids are
// left 0.
InfoBodyNodes BuildInfoTree(CInfoItem& root, const CChart& chart, bool moonRetro,
                            const InfoTextLoader& load);

// Appends node `item` and its subtree to `out` as numbered text ("1 Title\r\n", its text and
// "\r\n", then "1.1 …"); a dated node is left out with all it holds.
void WriteInfoItem(const CInfoItem& item, std::u16string_view prefix, std::u16string& out);
