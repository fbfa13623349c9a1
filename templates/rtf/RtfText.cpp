#include "templates/rtf/RtfText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/text/CodePage1251.h"
#include "templates/rtf/ReplaceAll.h"

namespace {

constexpr std::string_view kCyrillicGroup = "{\\fcharset204\\cchs204\\lang1049 ";
// Longest control word read, characters after the backslash.
constexpr size_t kMaxControlWord = 32;
// A Unicode escape's value is cut here while it is read; anything above 16 bits has no character.
constexpr int64_t kMaxEscapeValue = 1 << 20;

// The control word of a special byte; empty for other bytes.
std::string_view SpecialWord(unsigned char byte) {
  switch (byte) {
    case 9:
      return "\\tab ";
    case 10:
      return "\\par ";
    case 11:
      return "\\line ";
    case 30:
      return "\\_ ";
    case 31:
      return "\\- ";
    case 145:
      return "\\lquote ";
    case 146:
      return "\\rquote ";
    case 147:
      return "\\ldblquote ";
    case 148:
      return "\\rdblquote ";
    case 149:
      return "\\bullet ";
    case 150:
      return "\\endash ";
    case 151:
      return "\\emdash ";
    case 160:
      return "\\~ ";
    default:
      return {};
  }
}

void AppendHexEscape(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const char escape[4] = {'\\', '\'', kDigits[byte >> 4], kDigits[byte & 15]};
  out.append(escape, 4);
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A control word: its letters, whether a number follows, the number, and where it ends (after
// its delimiting blank).
struct ControlWord {
  std::string_view Name;
  bool HasValue = false;
  int64_t Value = 0;
  size_t End = 0;
};

// Reads the control word whose letters start at `at`.
ControlWord ReadControlWord(std::string_view rtf, size_t at) {
  ControlWord word;
  size_t i = at;
  while (i < rtf.size() && IsLower(rtf[i]) && i - at < kMaxControlWord) ++i;
  word.Name = rtf.substr(at, i - at);
  bool negative = false;
  if (i < rtf.size() && rtf[i] == '-' && i + 1 < rtf.size() && IsDigit(rtf[i + 1]) &&
      i - at < kMaxControlWord) {
    negative = true;
    ++i;
  }
  while (i < rtf.size() && IsDigit(rtf[i]) && i - at < kMaxControlWord) {
    word.HasValue = true;
    if (word.Value < kMaxEscapeValue) word.Value = word.Value * 10 + (rtf[i] - '0');
    ++i;
  }
  if (negative) word.Value = -word.Value;
  if (i < rtf.size() && rtf[i] == ' ') ++i;
  word.End = i;
  return word;
}

// The index of the first unmatched "}" from `at` (escaped braces do not count), or the end.
size_t GroupEnd(std::string_view rtf, size_t at) {
  int depth = 0;
  for (size_t i = at; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      if (depth == 0) return i;
      --depth;
    }
  }
  return rtf.size();
}

// The byte of control word `name` in the full conversion; false for a word without one.
bool FullWordText(std::string_view name, std::string& out) {
  struct Entry {
    std::string_view word;
    std::string_view text;
  };
  static constexpr std::array<Entry, 15> kWords = {{
      {"line", "\n"},
      {"tab", "\t"},
      {"par", "\r\n"},
      {"sect", "\r\n"},
      {"page", "\r\n"},
      {"column", "\r\n"},
      {"bullet", "\x95"},
      {"endash", "\x96"},
      {"emdash", "\x97"},
      {"emspace", " "},
      {"enspace", " "},
      {"lquote", "\x91"},
      {"rquote", "\x92"},
      {"ldblquote", "\x93"},
      {"rdblquote", "\x94"},
  }};
  for (const Entry& entry : kWords) {
    if (entry.word == name) {
      out += entry.text;
      return true;
    }
  }
  return false;
}

// The code page 1251 byte of the Unicode escape value `value` (a negative one is a 16-bit
// value written signed); a blank for a character without one.
char UnicodeByte(int64_t value) {
  if (value < 0) value += 65536;
  if (value < 0 || value > 0xFFFF) return ' ';
  return static_cast<char>(Cp1251FromWideChar(static_cast<char16_t>(value)));
}

// Converts RTF to plain text; `full` also gives the bytes of the layout and typography words.
class RtfPlainWriter {
 public:
  RtfPlainWriter(std::string_view rtf, bool full) : rtf_(rtf), full_(full) {}

  std::string Run() {
    size_t i = 0;
    while (i < rtf_.size()) {
      const char c = rtf_[i];
      if (c == '{') {
        skipStack_.push_back(skipCount_);
        ++i;
      } else if (c == '}') {
        if (!skipStack_.empty()) {
          skipCount_ = skipStack_.back();
          skipStack_.pop_back();
        }
        ++i;
      } else if (c == '\\') {
        i = Escape(i + 1);
      } else if (full_ && (c == '\r' || c == '\n')) {
        ++i;  // line breaks of the RTF source are not text of a whole document
      } else {
        out_ += c;
        ++i;
      }
    }
    return std::move(out_);
  }

 private:
  // Handles the escape whose first character after the backslash is at `at`; returns where
  // reading goes on.
  size_t Escape(size_t at) {
    if (at >= rtf_.size()) return at;
    const char c = rtf_[at];
    if (c == '\\') {
      out_ += '\\';
      return at + 1;
    }
    if (c == '\'') return HexEscape(at + 1, true);
    if (c == '*') return GroupEnd(rtf_, at + 1);
    if (c == '{' || c == '}') return at + 1;  // an escaped brace is dropped
    if (!IsLower(c)) return at;               // the character is read as if it stood alone
    const ControlWord word = ReadControlWord(rtf_, at);
    if (word.Name == "pict") return GroupEnd(rtf_, word.End);
    if (word.Name == "u" && word.HasValue) {
      out_ += UnicodeByte(word.Value);
      return SkipFallback(word.End);
    }
    if (word.Name == "uc" && word.HasValue) {
      skipCount_ = word.Value < 0 ? 0 : static_cast<int>(word.Value);
      return word.End;
    }
    if (full_) FullWordText(word.Name, out_);
    return word.End;
  }

  // Reads up to two hexadecimal digits at `at`; with `emit` the byte of two is written.
  size_t HexEscape(size_t at, bool emit) {
    int value = 0;
    int digits = 0;
    while (digits < 2 && at < rtf_.size() && HexValue(rtf_[at]) >= 0) {
      value = value * 16 + HexValue(rtf_[at]);
      ++digits;
      ++at;
    }
    if (emit && digits == 2) out_ += static_cast<char>(value);
    return at;
  }

  // Skips the fallback characters of a Unicode escape from `at`: a byte, a hex escape or
  // another escape counts as one; a brace ends the fallback.
  size_t SkipFallback(size_t at) {
    for (int left = skipCount_; left > 0 && at < rtf_.size(); --left) {
      const char c = rtf_[at];
      if (c == '{' || c == '}') break;
      if (c != '\\') {
        ++at;
      } else if (at + 1 >= rtf_.size()) {
        ++at;
      } else if (rtf_[at + 1] == '\'') {
        at = HexEscape(at + 2, false);
      } else if (IsLower(rtf_[at + 1])) {
        at = ReadControlWord(rtf_, at + 1).End;
      } else {
        at += 2;
      }
    }
    return at;
  }

  std::string_view rtf_;
  bool full_;
  std::string out_;
  int skipCount_ = 1;               // fallback characters after a Unicode escape
  std::vector<int> skipStack_;      // the counts of the enclosing groups
};

// The positions of the unescaped "}" without an open group, and the groups left open.
struct BraceCount {
  std::vector<size_t> Stray;
  int Open = 0;
};

bool IsEscaped(std::string_view rtf, size_t i) {
  return i >= 1 && rtf[i - 1] == '\\' && !(i >= 2 && rtf[i - 2] == '\\');
}

BraceCount CountBraces(std::string_view rtf) {
  BraceCount count;
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if ((c != '{' && c != '}') || IsEscaped(rtf, i)) continue;
    if (c == '{') {
      ++count.Open;
    } else if (count.Open > 0) {
      --count.Open;
    } else {
      count.Stray.push_back(i);
    }
  }
  return count;
}

}  // namespace

std::string RtfHexEscape(unsigned char byte) {
  std::string out;
  AppendHexEscape(out, byte);
  return out;
}

std::string RtfEscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 192) {
      if (!open) out += kCyrillicGroup;
      open = true;
      AppendHexEscape(out, byte);
      continue;
    }
    if (open && byte >= '0' && byte <= 'z') {
      out += '}';
      open = false;
    }
    if (byte == '\\' || byte == '{' || byte == '}') {
      out += '\\';
      out += char(byte);
    } else if (byte == 13) {
      const char next = i + 1 < text.size() ? text[i + 1] : 0;
      if (next == 12 || next == 14) ++i;
      out += next == 12 ? "\\page " : next == 14 ? "\\column " : "\\par ";
    } else if (const std::string_view word = SpecialWord(byte); !word.empty()) {
      out += word;
    } else {
      out += char(byte);
    }
  }
  if (open) out += '}';
  return out;
}

std::string RtfToPlain(std::string_view rtf) { return RtfPlainWriter(rtf, false).Run(); }

std::string RtfToPlainFull(std::string_view rtf) { return RtfPlainWriter(rtf, true).Run(); }

std::string BalanceRtfBraces(std::string_view rtf) {
  std::string out(rtf);
  // Removing a brace can change whether the next one counts, so count again until none is
  // stray.
  for (BraceCount count = CountBraces(out); !count.Stray.empty(); count = CountBraces(out)) {
    for (auto it = count.Stray.rbegin(); it != count.Stray.rend(); ++it) out.erase(*it, 1);
  }
  const int open = CountBraces(out).Open;
  if (open == 0) return out;
  // A lone backslash at the end would escape the first closing brace.
  if (IsEscaped(out + '}', out.size())) out.pop_back();
  out.append(static_cast<size_t>(open), '}');
  return out;
}

std::string_view RtfDocumentHead() {
  return "{\\rtf1\\ansi\\ansicpg1251\\uc1\\deff0\\deflang1033\\deflangfe1033{\\fonttbl{\\f0"
         "\\fcharset204 Courier New;}}\\paperw11907\\paperh16840\\margl1440\\margr1440";
}

std::string MakeRtfDocument(std::string_view body) {
  std::string out(RtfDocumentHead());
  // The head ends in a number: a body starting with a digit or a blank needs the delimiter.
  if (!body.empty() && (IsDigit(body.front()) || body.front() == ' ')) out += ' ';
  out += body;
  out += '}';
  return out;
}

std::string RtfTableRowStart(bool header) {
  std::string out =
      "\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrdb\\trbrdrl\\brdrdb\\trbrdrb\\brdrdb"
      "\\trbrdrr\\brdrdb\\trbrdrv\\brdrs";
  out += header ? "\\trbrdrh\\brdrdb\\trhdr " : " ";
  return out;
}

std::string RtfTableRowDef(int columns, bool header) {
  std::string out = RtfTableRowStart(header);
  if (columns < 1) columns = 1;
  const unsigned step = 9000u / unsigned(columns);
  unsigned edge = 0;
  for (int cell = 0; cell < columns; ++cell) {
    if (cell == 0) {
      out += "\\clbrdrl\\brdrdb\\clbrdrr\\brdrs";
    } else if (cell == columns - 1) {
      out += "\\clbrdrl\\brdrs\\clbrdrr\\brdrdb";
    } else {
      out += "\\clbrdrl\\brdrs\\clbrdrr\\brdrs";
    }
    out += header ? "\\clbrdrt\\brdrdb\\clbrdrb\\brdrdb\\cellx" : "\\cellx";
    edge += step;
    out += std::to_string(edge);
    out += ' ';
  }
  out += "\\pard \\intbl";
  out += header ? "\\qc " : "\\ ";
  return out;
}

std::string RtfTableRows(std::string_view text) {
  std::string lines(text);
  if (lines.empty() || lines.back() != '\n') lines += '\n';
  std::erase(lines, '\r');
  std::string out = RtfEscapeText(lines);
  ReplaceAll(out, "\\par ", "\\cell \\row ");
  ReplaceAll(out, "\\tab ", "\\cell ");
  return out;
}

std::string MakeRtfTable(int columns, std::string_view body, std::string_view header) {
  if (columns == 0) {
    const std::string_view first = body.substr(0, body.find_first_of("\r\n"));
    columns = 1;
    for (char c : first) columns += c == '\t' ? 1 : 0;
  }
  std::string out;
  if (!header.empty()) {
    out += RtfTableRowDef(columns, true);
    out += RtfTableRows(header);
  }
  out += RtfTableRowDef(columns, false);
  out += RtfTableRows(body);
  out += "\\pard ";
  return out;
}
