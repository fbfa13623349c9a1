#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text/BasicTextSplitter.h"

// A compiled LIKEAR pattern: its literal runs between "*" characters, matched with case
// folded (ASCII and Cyrillic, Ё and ё included) unless case-sensitive. The last run of a
// pattern that does not end in "*" is matched against the end of the text; a pattern without
// "*" matches only a text of its own length.
class LikeArPattern {
 public:
  // Compiles `pattern`.
  explicit LikeArPattern(std::u16string_view pattern, bool caseSensitive = false);

  // True when `text` (not empty) matches.
  bool Match(std::u16string_view text) const;

  // The literal runs, in pattern order (offsets into the kept pattern).
  const std::vector<TextItem>& Segments() const { return segments_; }
  // The pattern does not end in "*".
  bool AnchoredAtEnd() const { return anchoredEnd_; }
  // The pattern holds a "*" / a "?".
  bool HasStar() const { return hasStar_; }
  bool HasQuestionMark() const { return hasQuestion_; }

 private:
  enum class State { kNormal, kEmpty, kOnlyStars };

  // True when the segment matches `text` at `at` (room assumed).
  bool SegmentAt(const TextItem& segment, std::u16string_view text, std::size_t at) const;

  std::u16string pattern_;  // without trailing "*", letters upper-cased unless case-sensitive
  std::vector<TextItem> segments_;
  bool anchoredEnd_ = true;
  bool startsWithStar_ = false;
  bool hasStar_ = false;
  bool hasQuestion_ = false;
  bool caseSensitive_ = false;
  State state_ = State::kNormal;
};
