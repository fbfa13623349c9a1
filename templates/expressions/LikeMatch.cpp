#include "templates/expressions/LikeMatch.h"

#include <array>
#include <cstdint>

bool ExprLikeMatch(std::u16string_view text, std::u16string_view pattern) {
  if (text.empty() || pattern.empty()) return false;
  std::size_t kept = pattern.size();
  while (kept > 0 && pattern[kept - 1] == u'*') --kept;
  if (kept == 0) return true;
  const bool prefix = kept < pattern.size();
  pattern = pattern.substr(0, kept);

  std::size_t p = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const char16_t c = pattern[i];
    if (c == u'*') {
      while (i < pattern.size() && (pattern[i] == u'*' || pattern[i] == u'?')) ++i;
      const std::size_t runStart = i;
      while (i < pattern.size() && pattern[i] != u'*' && pattern[i] != u'?') ++i;
      if (runStart == i) return p < text.size();
      const std::u16string_view run = pattern.substr(runStart, i - runStart);
      const std::ptrdiff_t found = BoyerMooreSearch(text, run, p);
      if (found < 0) return false;
      p = std::size_t(found) + run.size();
      continue;
    }
    if (p >= text.size()) return false;
    if (c != u'?' && text[p] != c) return false;
    ++p;
    ++i;
  }
  return prefix || p == text.size();
}

namespace {

// Matches `run` at `p` (or searches it from `p` when `search`), moving `p` past it.
bool TakeRun(std::u16string_view text, std::u16string_view run, bool search, std::size_t& p) {
  if (run.empty()) return true;
  if (search) {
    const std::ptrdiff_t found = BoyerMooreSearch(text, run, p);
    if (found < 0) return false;
    p = std::size_t(found) + run.size();
    return true;
  }
  if (text.size() - p < run.size() || text.substr(p, run.size()) != run) return false;
  p += run.size();
  return true;
}

}  // namespace

bool LikeBmMatch(std::u16string_view text, std::u16string_view pattern) {
  std::size_t p = 0;
  std::size_t runStart = 0;
  bool search = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c != u'*' && c != u'?') continue;
    if (!TakeRun(text, pattern.substr(runStart, i - runStart), search, p)) return false;
    runStart = i + 1;
    if (c == u'*') {
      if (i + 1 == pattern.size()) return true;
      search = true;
    } else {
      if (p >= text.size()) return false;
      ++p;
      search = false;
    }
  }
  return TakeRun(text, pattern.substr(runStart), search, p) && p == text.size();
}

std::ptrdiff_t BoyerMooreSearch(std::u16string_view text, std::u16string_view run,
                                std::size_t from) {
  const std::size_t m = run.size();
  if (from > text.size()) return -1;
  if (m == 0) return std::ptrdiff_t(from);
  if (text.size() - from < m) return -1;
  // Horspool's shifts keyed by the low byte of a unit: units sharing a byte take the smallest
  // shift among them, which never skips an occurrence.
  std::array<uint32_t, 256> shift;
  shift.fill(uint32_t(m));
  for (std::size_t i = 0; i + 1 < m; ++i) shift[run[i] & 0xFF] = uint32_t(m - 1 - i);
  const char16_t last = run[m - 1];
  for (std::size_t e = from; e + m <= text.size();) {
    const char16_t unit = text[e + m - 1];
    if (unit == last && text.compare(e, m - 1, run, 0, m - 1) == 0) return std::ptrdiff_t(e);
    e += shift[unit & 0xFF];
  }
  return -1;
}
