#pragma once

#include <vector>

class CChart;

// Geometry of the formula strip of the information windows: one column per record, side by
// side, scrolled horizontally. The sizing and the painting of the strip share these rules.

// Width of the column of a record the century tables do not cover, pixels.
inline constexpr int kStripBlankColumn = 80;
// Narrowest column of a drawn formula, pixels.
inline constexpr int kStripMinColumn = 80;
// Space between two neighbouring columns, pixels.
inline constexpr int kStripGap = 10;
// Height of the caption band above the formulas, pixels at 96 DPI.
inline constexpr int kStripHeader = 50;
// The client height less the formula height, pixels at 96 DPI.
inline constexpr int kStripMargins = 66;

// Requests of the horizontal scroll bar.
enum StripScrollRequest : int {
  kStripLineLeft = 0,
  kStripLineRight = 1,
  kStripPageLeft = 2,
  kStripPageRight = 3,
  kStripThumbPosition = 4,
  kStripThumbTrack = 5,
  kStripFarLeft = 6,
  kStripFarRight = 7,
};

// The scroll state of a strip: position, maximum and page width (pixels), and whether the
// scroll bar shows.
struct StripScroll {
  int Position = 0;
  int Maximum = 0;
  int Page = 0;
  bool Shown = false;
};

// Whether the moment of `chart` lies in the years the loaded century tables cover.
bool InCenturyTables(const CChart& chart);

// A record's column, pixels: kStripBlankColumn outside the century tables, else
// int(`aspectRatio` × `formulaHeight`) (formula width over height; height in pixels), at least
// kStripMinColumn.
int StripColumnWidth(bool inCenturyTables, float aspectRatio, int formulaHeight);

// The strip's whole width, pixels: the columns with kStripGap between every two neighbours;
// 0 for fewer than two columns.
int StripTotalWidth(const std::vector<int>& columns);

// The scroll state for a client `clientWidth` pixels wide and a strip `total` pixels wide:
// shown when the client plus `slack` pixels is narrower than the strip, with the page the
// client width, the maximum the rest and `position` cut to it; else all 0 and hidden.
StripScroll StripScrollRange(int clientWidth, int slack, int total, int position);

// The position after `request` (StripScrollRequest) from `position` with `maximum` and `page`
// (pixels); `thumb` is the position the thumb requests give; unknown requests keep it.
int StripScrollPosition(int request, int position, int maximum, int page, int thumb);
