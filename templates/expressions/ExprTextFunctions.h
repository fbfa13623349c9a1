#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "templates/expressions/OutputMode.h"

// The text work of the built-in text functions; lengths and positions in UTF-16 units.

// Longest text that STRING and SPACE make.
inline constexpr int64_t kMaxRepeatedText = 1 << 20;

// LEFT: the first `n` units; the whole text when `n` is negative or at least its length.
std::u16string_view TextLeft(std::u16string_view text, int64_t n);
// RIGHT: the last `n` units, with the same bounds.
std::u16string_view TextRight(std::u16string_view text, int64_t n);
// MID: up to `count` units from `start` (from 0); the whole text when either is negative;
// empty when `start` is at or past the end.
std::u16string_view TextMid(std::u16string_view text, int64_t start, int64_t count);
// LIST: item `n` (from 1; 1 or less gives item 1) of `list` split at ";" with empty items
// kept and double quotes grouping; empty past the last item.
std::u16string ListItem(int64_t n, std::u16string_view list);
// STRING: `n` copies (at most kMaxRepeatedText) of the first unit of `text`; empty when `n`
// is below 1 or the text is empty.
std::u16string RepeatFirstUnit(int64_t n, std::u16string_view text);
// SPACE: `n` blanks (at most kMaxRepeatedText); empty for 0 or less.
std::u16string Blanks(int64_t n);
// TRIM: without leading and trailing blanks, tabs, CR, LF, VT and FF.
std::u16string_view TrimWhiteSpace(std::u16string_view text);
// REPLACE: every occurrence of `from` (left to right, not overlapping) replaced by `to`; the
// text unchanged when `from` is empty.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from,
                          std::u16string_view to);
// ASC: the code of the first unit; 0 for an empty text.
int64_t FirstUnitCode(std::u16string_view text);
// PIC: the picture reference for the document being written in `mode`: every "\" turned into
// "/"; RTF an INCLUDEPICTURE field with an empty result (double quotes dropped, braces
// escaped), HTML an <img> element (the name attribute-escaped); empty for other modes.
std::u16string PictureMarkup(std::u16string_view file, TemplateOutputMode mode);
