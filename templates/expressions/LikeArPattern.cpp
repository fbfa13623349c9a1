#include "templates/expressions/LikeArPattern.h"

#include "core/text/LetterCase.h"

LikeArPattern::LikeArPattern(std::u16string_view pattern, bool caseSensitive)
    : caseSensitive_(caseSensitive) {
  std::size_t kept = pattern.size();
  while (kept > 0 && pattern[kept - 1] == u'*') --kept;
  anchoredEnd_ = kept == pattern.size();
  if (kept == 0) {
    state_ = pattern.empty() ? State::kEmpty : State::kOnlyStars;
    return;
  }
  pattern_.assign(pattern.substr(0, kept));
  if (!caseSensitive_) MakeUpperCase(pattern_);
  startsWithStar_ = pattern_[0] == u'*';
  int32_t start = 0;
  for (int32_t i = 0; i <= int32_t(pattern_.size()); ++i) {
    if (i == int32_t(pattern_.size()) || pattern_[std::size_t(i)] == u'*') {
      if (i > start) segments_.push_back({start, i - start});
      if (i < int32_t(pattern_.size())) hasStar_ = true;
      start = i + 1;
    } else if (pattern_[std::size_t(i)] == u'?') {
      hasQuestion_ = true;
    }
  }
}

bool LikeArPattern::SegmentAt(const TextItem& segment, std::u16string_view text,
                              std::size_t at) const {
  for (int32_t k = 0; k < segment.length; ++k) {
    const char16_t want = pattern_[std::size_t(segment.offset + k)];
    if (hasQuestion_ && want == u'?') continue;
    const char16_t unit = text[at + std::size_t(k)];
    if ((caseSensitive_ ? unit : UpperCaseChar(unit)) != want) return false;
  }
  return true;
}

bool LikeArPattern::Match(std::u16string_view text) const {
  if (text.empty() || state_ == State::kEmpty) return false;
  if (state_ == State::kOnlyStars) return true;
  std::size_t p = 0;
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    const TextItem& segment = segments_[s];
    const std::size_t length = std::size_t(segment.length);
    const bool atStart = s == 0 && !startsWithStar_;
    if (s + 1 == segments_.size() && anchoredEnd_) {
      if (text.size() - p < length) return false;
      if (atStart && text.size() != length) return false;
      return SegmentAt(segment, text, text.size() - length);
    }
    if (atStart) {
      if (text.size() < length || !SegmentAt(segment, text, 0)) return false;
      p = length;
      continue;
    }
    bool found = false;
    for (std::size_t at = p; at + length <= text.size(); ++at) {
      if (SegmentAt(segment, text, at)) {
        p = at + length;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return !(anchoredEnd_ && p < text.size());
}
