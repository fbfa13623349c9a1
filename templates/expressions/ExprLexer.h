#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "templates/expressions/stExprToken.h"

// Readers of the expression compiler; each works on the expression text at `position` and
// moves it past what it read.

// Skips blanks (U+0020 only).
void ExprSkipBlanks(std::u16string_view text, std::size_t& position);
// Reads a decimal number: an integer or a real literal token.
stExprToken ExprLexNumber(std::u16string_view text, std::size_t& position);
// Reads a text literal that starts with the quote at `position`; a doubled quote does not end
// it, and when one was there every quote of that kind is removed. False without a closing
// quote (position unchanged).
bool ExprLexString(std::u16string_view text, std::size_t& position, std::u16string& literal);
// Reads a word of digits, Latin letters, "_", ".", "%", "#" and units above 0xBF.
std::u16string_view ExprLexWord(std::u16string_view text, std::size_t& position);
// The text between the "(" at `position` and its matching ")", moving past the ")"; empty
// with `position` at the end when no ")" matches (the final character is never examined).
std::u16string_view ExprBracketText(std::u16string_view text, std::size_t& position);
