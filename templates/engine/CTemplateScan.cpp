/*
 * Finds where fields and repeat blocks begin and end in the prepared text and lists those
 * positions in markers_. A scan walks the text once, keeping bracket depths and table position in
 * a ScanState; only the outermost block gets markers, and brackets inside it are passed over. When
 * a block closes, CloseBlock decides whether it stays as written or, having crossed cells or rows
 * inside a table, grows to whole rows through the RTF or HTML widening method. Both scans read
 * text_, so it must be set and prepared first.
 */
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <initializer_list>

#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateText.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// True when the control word at `at` (its backslash) is exactly `word`.
bool IsControlWord(std::string_view text, std::size_t at, std::string_view word) {
  if (text.substr(at + 1, word.size()) != word) return false;
  const std::size_t after = at + 1 + word.size();
  // A letter here means a longer word: "\cell" must not match "\cellx900", while a digit or blank
  // may follow.
  return after >= text.size() || !IsLetter(text[after]);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// The text of the tag at `at` after its "<".
std::string_view TagName(std::string_view text, std::size_t at) { return text.substr(at + 1); }

// Compares prefixes, so "TR" also fits a tag with attributes, and "TH" also fits THEAD.
bool TagIsAny(std::string_view text, std::size_t at, std::initializer_list<std::string_view> names) {
  const std::string_view name = TagName(text, at);
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view n) { return StartsWithNoCase(name, n); });
}

// The scanner's state and the marker list it fills.
struct ScanState {
  std::vector<stTplMarker>& markers;
  int blockDepth = 0;
  int fieldDepth = 0;
  // "[" outside fields that opened none (HTML): each one's "]" is text as well.
  int textBrackets = 0;
  // In RTF, set by "\trowd" or "\intbl" and cleared by "\row"; in HTML, set and cleared by the
  // TABLE tags.
  bool inTable = false;
  // Set once a cell, row or table boundary is passed; OpenBlock clears it, so at the close it
  // speaks of the block alone.
  bool crossed = false;
  std::size_t opener = 0;  // index of the open block's marker

  void Push(std::size_t pos, int kind) { markers.push_back({pos, kind}); }

  void OpenBlock(std::size_t pos) {
    // Nested openings only raise the depth. The row kind is provisional: CloseBlock turns it back
    // into a plain block when the block need not grow.
    if (blockDepth == 0) {
      opener = markers.size();
      Push(pos, inTable ? stTplMarker::kRowBlockOpen : stTplMarker::kBlockOpen);
      crossed = false;
    }
    ++blockDepth;
  }

  void Bracket(std::size_t pos, bool opening) {
    // Brackets inside a block belong to its own text. Outside, "[a[b]c]" gives one open and one
    // close marker.
    if (blockDepth != 0) return;
    if (opening) {
      if (++fieldDepth == 1) Push(pos, stTplMarker::kFieldOpen);
    } else {
      if (fieldDepth > 0) --fieldDepth;
      if (fieldDepth == 0) Push(pos, stTplMarker::kFieldClose);
    }
  }
};

// Closes a block at `close` (the last character of its closing mark); returns the position
// the scan goes on from. `widen` widens a block from its opening position to `close`.
template <typename Widen>
std::size_t CloseBlock(ScanState& state, std::size_t close, Widen widen) {
  std::size_t next = close + 1;
  if (state.blockDepth == 1) {
    // Opening inside a table is not enough: the block must also cross a boundary and close inside
    // a table. Otherwise a repeat within one cell would copy the whole row.
    const bool rowOpener = state.opener < state.markers.size() &&
                           state.markers[state.opener].kind == stTplMarker::kRowBlockOpen;
    if (state.inTable && state.crossed && rowOpener) {
      std::size_t start = state.markers[state.opener].pos;
      std::size_t end = close;
      widen(start, end);
      // Fields of the row before the block now belong to it.
      while (!state.markers.empty() &&
             (state.markers.size() > state.opener || state.markers.back().pos >= start)) {
        state.markers.pop_back();
      }
      state.Push(start, stTplMarker::kRowBlockOpen);
      state.Push(end, stTplMarker::kRowBlockClose);
      // The marker of an open field may have just been removed, so no field may count as open.
      state.fieldDepth = 0;
      // The rest of the row is now block text, so the scan resumes behind it and marks no fields
      // there.
      next = std::max(next, end + 1);
    } else {
      if (rowOpener) state.markers[state.opener].kind = stTplMarker::kBlockOpen;
      state.Push(close, stTplMarker::kBlockClose);
    }
  }
  // A closing mark without an opening one leaves the depth at 0 and adds no marker.
  if (state.blockDepth > 0) --state.blockDepth;
  return next;
}

// Counts the unbalanced braces of [start, end]: closing braces without an opening one and
// opening braces left open.
void UnbalancedBraces(std::string_view text, std::size_t start, std::size_t end, int& closes,
                      int& opens) {
  int balance = 0;
  int lowest = 0;
  for (std::size_t i = start; i <= end && i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '{') {
      ++balance;
    } else if (text[i] == '}') {
      lowest = std::min(lowest, --balance);
    }
  }
  // "}{" gives one of each: the balance falls to -1 and returns to 0, which a plain sum would
  // hide.
  closes = -lowest;
  opens = balance - lowest;
}

// The "[" of [start, end] that no "]" of that range closes.
int OpenBrackets(std::string_view text, std::size_t start, std::size_t end) {
  // "[a]b[" gives 1; a "]" with nothing open is ignored.
  int open = 0;
  for (std::size_t i = start; i <= end && i < text.size(); ++i) {
    if (text[i] == '[') {
      ++open;
    } else if (text[i] == ']' && open > 0) {
      --open;
    }
  }
  return open;
}

bool EscapedAt(std::string_view text, std::size_t at) {
  std::size_t slashes = 0;
  while (at > slashes && text[at - slashes - 1] == '\\') ++slashes;
  // Backslashes pair up from the left, so after an odd run the last one escapes this position.
  return slashes % 2 == 1;
}

}  // namespace

void CTemplate::ScanRtfMarkers() {
  markers_.clear();
  markers_.reserve(50);
  const std::string_view t = text_;
  ScanState state{markers_};
  auto widen = [this](std::size_t& start, std::size_t& end) { WidenRtfTableBlock(start, end); };
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '[' && t.substr(i + 1, 1) == "<") {
      state.OpenBlock(i);
      // The opening mark runs to the first "]" and is skipped whole, so nothing in it is marked as
      // a field. Without a "]" the scan ends.
      const std::size_t close = t.find(']', i);
      i = close == kNone ? t.size() : close + 1;
    } else if (c == '[' && t.substr(i + 1, 2) == ">]") {
      i = CloseBlock(state, i + 2, widen);
    } else if (c == '[' || c == ']') {
      state.Bracket(i, c == '[');
      ++i;
    } else if (c == '\\') {
      if (IsControlWord(t, i, "trowd")) {
        state.inTable = state.crossed = true;
        i += 6;
      } else if (IsControlWord(t, i, "intbl")) {
        state.inTable = true;
        i += 6;
      } else if (IsControlWord(t, i, "cell")) {
        state.crossed = true;
        i += 5;
      } else if (IsControlWord(t, i, "row")) {
        state.inTable = false;
        state.crossed = true;
        i += 4;
      } else {
        // A doubled backslash is stepped over whole, so that literal text such as "\\row" does not
        // count as the end of a table row.
        i += t.substr(i + 1, 1) == "\\" ? 2 : 1;
      }
    } else {
      ++i;
    }
  }
}

void CTemplate::ScanHtmlMarkers() {
  markers_.clear();
  markers_.reserve(50);
  const std::string_view t = text_;
  ScanState state{markers_};
  auto widen = [this](std::size_t& start, std::size_t& end) { WidenHtmlTableBlock(start, end); };
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '<') {
      if (TagIsAny(t, i, {"TABLE"})) {
        state.inTable = state.crossed = true;
      } else if (TagIsAny(t, i, {"/TABLE"})) {
        state.inTable = false;
        state.crossed = true;
      } else if (TagIsAny(t, i, {"TR", "/TR", "TD", "/TD", "TH", "/TH"})) {
        state.crossed = true;
      }
      const std::size_t end = HtmlTagEnd(t, i);
      // A "[" left open in an attribute pairs with a "]" in later text, which must not become a
      // field marker.
      if (state.fieldDepth == 0) state.textBrackets += OpenBrackets(t, i, end);
      i = end + 1;
    } else if (c == '[' && t.substr(i + 1, 1) == "&") {
      if (StartsWithNoCase(t.substr(i + 2), "lt;")) {
        state.OpenBlock(i);
        const std::size_t close = t.find(']', i);
        i = close == kNone ? t.size() : close + 1;
      } else if (StartsWithNoCase(t.substr(i + 2), "gt;") && t.substr(i + 5, 1) == "]") {
        // The closing mark has six characters, so its "]" stands at i + 5.
        i = CloseBlock(state, i + 5, widen);
      } else {
        // Any other entity after "[" makes the bracket plain text, and the count lets its "]" pass
        // as text too.
        if (state.fieldDepth == 0) ++state.textBrackets;
        ++i;
      }
    } else if (c == ']' && state.fieldDepth == 0 && state.textBrackets > 0) {
      --state.textBrackets;
      ++i;
    } else if (c == '[' || c == ']') {
      state.Bracket(i, c == '[');
      ++i;
    } else {
      ++i;
    }
  }
}

void CTemplate::WidenRtfTableBlock(std::size_t& start, std::size_t& end) const {
  const std::string_view t = text_;
  const std::size_t oldStart = start;
  std::size_t earliestIntbl = kNone;
  std::size_t newStart = kNone;
  // Walks back to the nearest "\row" or "\trowd". Failing both, the farthest "\intbl" marks the
  // start, and failing that the beginning of the text.
  for (std::size_t p = oldStart; p-- > 0;) {
    if (t[p] != '\\' || EscapedAt(t, p)) continue;
    if (IsControlWord(t, p, "row")) {
      newStart = p + 4;
      // The delimiting blank and the braces that close the previous row's groups stay outside the
      // block.
      if (newStart < oldStart && t[newStart] == ' ') ++newStart;
      while (newStart < oldStart && t[newStart] == '}') ++newStart;
      break;
    }
    if (IsControlWord(t, p, "trowd")) {
      newStart = p;
      break;
    }
    if (IsControlWord(t, p, "intbl")) earliestIntbl = p;
  }
  if (newStart == kNone) newStart = earliestIntbl == kNone ? 0 : earliestIntbl;
  start = newStart;

  // Takes the first true "\row" from the closing mark on; its last letter is at p + 3. With none,
  // the end stays put.
  for (std::size_t p = t.find("\\row", end); p != kNone; p = t.find("\\row", p + 1)) {
    if (!IsControlWord(t, p, "row") || EscapedAt(t, p)) continue;
    end = p + 3;
    if (end + 1 < t.size() && t[end + 1] == ' ') ++end;
    break;
  }

  int closes = 0;
  int opens = 0;
  // The stretch can hold half a group, and repeating that would unbalance the document, so both
  // ends then move out to the matching braces.
  UnbalancedBraces(t, start, end, closes, opens);
  // A "}" met on the way back is one more group to get past: with closes at 1, "{a{b}" counts 2,
  // 1, 0 and stops at its first brace.
  for (std::size_t p = start; closes > 0 && p-- > 0;) {
    if (EscapedAt(t, p)) continue;
    if (t[p] == '}') {
      ++closes;
    } else if (t[p] == '{' && --closes == 0) {
      start = p;
    }
  }
  for (std::size_t p = end + 1; opens > 0 && p < t.size(); ++p) {
    if (EscapedAt(t, p)) continue;
    if (t[p] == '{') {
      ++opens;
    } else if (t[p] == '}' && --opens == 0) {
      end = p;
    }
  }
}

void CTemplate::WidenHtmlTableBlock(std::size_t& start, std::size_t& end) const {
  const std::string_view t = text_;
  // Looks for the row's own opening tag; a table or section boundary met first stops the walk, so
  // the block does not reach into the section before.
  for (std::size_t p = start; p-- > 0;) {
    if (t[p] != '<') continue;
    if (TagIsAny(t, p, {"TR"})) {
      start = p;
      break;
    }
    if (TagIsAny(t, p, {"TABLE", "THEAD", "/THEAD", "TFOOT", "/TFOOT", "TBODY", "/TBODY",
                        "/CAPTION", "/COLGROUP"})) {
      // The boundary tag stays outside, since repeating it would break up the table.
      start = HtmlTagEnd(t, p) + 1;
      break;
    }
  }
  for (std::size_t p = end + 1; p < t.size(); ++p) {
    if (t[p] != '<') continue;
    if (TagIsAny(t, p, {"/TR"})) {
      end = HtmlTagEnd(t, p);
      break;
    }
    if (TagIsAny(t, p, {"TR", "/TABLE", "THEAD", "/THEAD", "TFOOT", "/TFOOT", "TBODY", "/TBODY",
                        "/CAPTION", "COLGROUP", "/COLGROUP"})) {
      // HTML lets a row omit its end tag, so the next row or section tag ends it, just before that
      // tag.
      end = p - 1;
      break;
    }
  }
}
