#pragma once

#include <string_view>

// The day-and-month filter of the grids: `text` holds one or two dates "day.month" separated by
// ",", each read as day × 100 + month; `op` compares `value` (day × 100 + month) with them:
// '!' not equal to the first, '<' or 'l' the first greater than the value, '=' equal to the
// first, '>' or 'g' the first less than the value, '~' the value between the first and the
// second inclusive. Any other operator gives false.
bool MatchDayMonthFilter(int value, std::u16string_view text, char16_t op);
