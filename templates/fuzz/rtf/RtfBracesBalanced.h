#pragma once

#include <cstddef>
#include <string_view>

// Braces counted as BalanceRtfBraces counts them: never more closed than open, none left open.
inline bool RtfBracesBalanced(std::string_view rtf) {
  int open = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c != '{' && c != '}') continue;
    if (i >= 1 && rtf[i - 1] == '\\' && !(i >= 2 && rtf[i - 2] == '\\')) continue;
    open += c == '{' ? 1 : -1;
    if (open < 0) return false;
  }
  return open == 0;
}
