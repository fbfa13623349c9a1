#pragma once

#include <cstddef>
#include <string_view>

// Wildcard matching of the LIKE functions: "*" any run of characters (also none), "?" one
// character, anything else itself; UTF-16 units compared exactly; no backtracking (a literal
// run after a "*" is taken at its first occurrence).

// LIKE: false for an empty text or pattern; a pattern ending in "*" matches a prefix.
bool ExprLikeMatch(std::u16string_view text, std::u16string_view pattern);
// LIKEBM: runs cut at "*" and "?", each matched in place or, after a "*", searched; true only
// when the last run ends at the end of the text (an empty pattern matches only an empty text).
bool LikeBmMatch(std::u16string_view text, std::u16string_view pattern);
// Index of the leftmost occurrence of `run` in `text` at or after `from`; -1 when there is
// none. Bounded memory whatever the run's length.
std::ptrdiff_t BoyerMooreSearch(std::u16string_view text, std::u16string_view run,
                                std::size_t from);
