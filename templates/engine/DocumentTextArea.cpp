/*
 * Works out a page's text area in twips from the paper and margin control words of an RTF text,
 * and keeps one current area that scope objects replace and put back. Nested scopes must end in
 * reverse order, because each restores only the value it saw when it began.
 */
#include "templates/engine/DocumentTextArea.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

RtfTextArea& Published() {
  static RtfTextArea area;
  return area;
}

// The number after the first control word `word` (as "\paperw") that carries one; `fallback`
// when none does.
int ControlValue(std::string_view rtf, std::string_view word, int fallback) {
  for (std::size_t at = rtf.find(word); at != std::string_view::npos;
       at = rtf.find(word, at + 1)) {
    const std::size_t digits = at + word.size();
    if (digits >= rtf.size()) break;
    const char next = rtf[digits];
    // A letter here means the match is only the start of a longer control word, so the search goes
    // on.
    if (next != '-' && !std::isdigit(static_cast<unsigned char>(next))) continue;
    int value = 0;
    const auto [end, error] = std::from_chars(rtf.data() + digits, rtf.data() + rtf.size(), value);
    if (error == std::errc()) return value;
  }
  return fallback;
}

}  // namespace

RtfTextArea FindRtfTextArea(std::string_view rtf) {
  const auto side = [rtf](std::string_view paper, int paperDefault, std::string_view first,
                          std::string_view second, int marginDefault) {
    // Subtracting in long long keeps extreme numbers from overflowing int. With the defaults the
    // width is 12240 - 1800 - 1800 = 8640.
    const long long value = static_cast<long long>(ControlValue(rtf, paper, paperDefault)) -
                            ControlValue(rtf, first, marginDefault) -
                            ControlValue(rtf, second, marginDefault);
    return int(std::clamp(value, 1LL, 1LL << 30));
  };
  RtfTextArea area;
  area.width = side("\\paperw", 12240, "\\margl", "\\margr", 1800);
  area.height = side("\\paperh", 15840, "\\margt", "\\margb", 1440);
  return area;
}

RtfTextArea PublishedTextArea() { return Published(); }

ScopedTextArea::ScopedTextArea(const RtfTextArea& area) : previous_(Published()) {
  Published() = area;
}

ScopedTextArea::~ScopedTextArea() { Published() = previous_; }
