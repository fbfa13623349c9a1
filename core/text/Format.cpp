#include "core/text/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;
constexpr uint64_t kInt64MinMagnitude = uint64_t(1) << 63;
constexpr char16_t kReplacementChar = 0xFFFD;

// One parsed directive.
struct Spec {
  bool left = false;   // "-"
  bool plus = false;   // "+"
  bool space = false;  // " "
  bool zero = false;   // "0"
  bool alt = false;    // "#"
  int width = 0;       // UTF-16 units
  int precision = -1;  // digits or units; -1 when none was given
  char16_t conversion = 0;
};

// Hands out the arguments in order and never past the last one.
class ArgCursor {
 public:
  ArgCursor(const FormatArg* begin, const FormatArg* end) : next_(begin), end_(end) {}

  // The next argument, or null when none is left.
  const FormatArg* Take() { return next_ != end_ ? next_++ : nullptr; }
  const FormatArg* Position() const { return next_; }
  void Rewind(const FormatArg* position) { next_ = position; }

 private:
  const FormatArg* next_;
  const FormatArg* end_;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads decimal digits at `pos`, clamped to kFormatMaxField.
int ParseCount(std::u16string_view pattern, size_t& pos) {
  int value = 0;
  while (pos < pattern.size() && IsDigit(pattern[pos])) {
    value = std::min(value * 10 + (pattern[pos] - u'0'), kFormatMaxField);
    ++pos;
  }
  return value;
}

// A "*" value: the magnitude of the next argument clamped to kFormatMaxField, its sign in
// `negative`; -1 when the argument is missing or not a number.
int StarCount(ArgCursor& cursor, bool& negative) {
  const FormatArg* arg = cursor.Take();
  negative = false;
  if (!arg || !arg->IsNumber()) return -1;
  negative = arg->IsNegative();
  return int(std::min<uint64_t>(arg->Magnitude(), kFormatMaxField));
}

bool IsConversion(char16_t c) {
  return std::u16string_view(u"diuoxXcsfFeEgG%").find(c) != std::u16string_view::npos;
}

// Skips one length modifier (h hh l ll z j I64) at `pos`, if there is one.
void SkipLength(std::u16string_view pattern, size_t& pos) {
  std::u16string_view rest = pattern.substr(pos);
  for (std::u16string_view modifier : {u"hh", u"h", u"ll", u"l", u"z", u"j", u"I64"}) {
    if (rest.starts_with(modifier)) {
      pos += modifier.size();
      return;
    }
  }
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

void AppendAscii(std::u16string& out, std::string_view text) {
  for (char c : text) out.push_back(char16_t(static_cast<unsigned char>(c)));
}

// Writes `text` padded with spaces to the width.
void PutText(std::u16string& out, const Spec& spec, std::u16string_view text) {
  size_t pad = size_t(spec.width) > text.size() ? size_t(spec.width) - text.size() : 0;
  if (!spec.left) out.append(pad, u' ');
  out.append(text);
  if (spec.left) out.append(pad, u' ');
}

// Writes sign or base prefix and digits padded to the width; zero padding goes between them.
void PutNumber(std::u16string& out, const Spec& spec, std::string_view prefix,
               std::string_view body, bool zero_pad) {
  size_t length = prefix.size() + body.size();
  size_t pad = size_t(spec.width) > length ? size_t(spec.width) - length : 0;
  if (spec.left) {
    AppendAscii(out, prefix);
    AppendAscii(out, body);
    out.append(pad, u' ');
  } else if (zero_pad) {
    AppendAscii(out, prefix);
    out.append(pad, u'0');
    AppendAscii(out, body);
  } else {
    out.append(pad, u' ');
    AppendAscii(out, prefix);
    AppendAscii(out, body);
  }
}

std::string_view SignPrefix(const Spec& spec, bool negative) {
  if (negative) return "-";
  if (spec.plus) return "+";
  if (spec.space) return " ";
  return "";
}

void PutInteger(std::u16string& out, const Spec& spec, const FormatArg& arg) {
  bool is_signed = spec.conversion == u'd' || spec.conversion == u'i';
  bool negative = is_signed && arg.IsNegative();
  uint64_t value = is_signed ? arg.Magnitude() : arg.AsUnsigned();
  int base = 10;
  if (spec.conversion == u'o') base = 8;
  if (spec.conversion == u'x' || spec.conversion == u'X') base = 16;

  char digits[64];
  char* digits_end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
  if (spec.conversion == u'X') {
    std::transform(digits, digits_end, digits, AsciiUpper);
  }
  std::string_view shown(digits, digits_end - digits);
  if (spec.precision == 0 && value == 0) shown = {};

  size_t zeros = size_t(std::max(spec.precision, 0));
  zeros = zeros > shown.size() ? zeros - shown.size() : 0;
  if (spec.alt && spec.conversion == u'o' && zeros == 0 && (shown.empty() || shown[0] != '0')) {
    zeros = 1;
  }
  std::string body(zeros, '0');
  body.append(shown);

  std::string_view prefix;
  if (is_signed) {
    prefix = SignPrefix(spec, negative);
  } else if (spec.alt && value != 0 && base == 16) {
    prefix = spec.conversion == u'X' ? "0X" : "0x";
  }
  PutNumber(out, spec, prefix, body, spec.zero && spec.precision < 0);
}

// Exact decimal digits of a finite non-negative value, as std::to_chars gives them.
std::string DoubleChars(double value, std::chars_format format, int precision) {
  // 309 integer digits, the point and the exponent fit in the slack.
  std::string text(size_t(precision) + 400, '\0');
  auto result = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
  text.resize(result.ec == std::errc() ? size_t(result.ptr - text.data()) : 0);
  return text;
}

std::string FixedChars(double value, int precision, bool alt) {
  std::string text = DoubleChars(value, std::chars_format::fixed, precision);
  if (alt && precision == 0) text.push_back('.');
  return text;
}

std::string ScientificChars(double value, int precision, bool alt) {
  std::string text = DoubleChars(value, std::chars_format::scientific, precision);
  if (alt && precision == 0) text.insert(1, 1, '.');
  return text;
}

// "%g": fixed or scientific by the exponent, trailing zeros dropped unless `alt`.
std::string GeneralChars(double value, int precision, bool alt) {
  int significant = std::max(precision, 1);
  std::string text = ScientificChars(value, significant - 1, alt);
  size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);
  if (exponent < significant && exponent >= -4) {
    text = FixedChars(value, significant - 1 - exponent, alt);
  }
  if (!alt) {
    size_t mantissa_end = std::min(text.find('e'), text.size());
    if (text.find('.') < mantissa_end) {
      size_t keep = text.find_last_not_of('0', mantissa_end - 1);
      if (text[keep] == '.') --keep;
      text.erase(keep + 1, mantissa_end - keep - 1);
    }
  }
  return text;
}

void PutFloating(std::u16string& out, const Spec& spec, const FormatArg& arg, DecimalMark mark) {
  double value = arg.AsDouble();
  bool finite = std::isfinite(value);
  std::string body;
  if (!finite) {
    body = std::isnan(value) ? "nan" : "inf";
  } else {
    double magnitude = std::fabs(value);
    int precision = spec.precision < 0 ? 6 : spec.precision;
    switch (spec.conversion) {
      case u'f':
      case u'F':
        body = FixedChars(magnitude, precision, spec.alt);
        break;
      case u'e':
      case u'E':
        body = ScientificChars(magnitude, precision, spec.alt);
        break;
      default:
        body = GeneralChars(magnitude, precision, spec.alt);
        break;
    }
  }
  if (spec.conversion == u'F' || spec.conversion == u'E' || spec.conversion == u'G') {
    std::transform(body.begin(), body.end(), body.begin(), AsciiUpper);
  }
  if (mark == DecimalMark::kComma) std::replace(body.begin(), body.end(), '.', ',');
  PutNumber(out, spec, SignPrefix(spec, std::signbit(value)), body, spec.zero && finite);
}

void PutChar(std::u16string& out, const Spec& spec, const FormatArg& arg) {
  uint64_t code = arg.IsNegative() ? std::numeric_limits<uint64_t>::max() : arg.Magnitude();
  char16_t units[2] = {kReplacementChar, 0};
  size_t count = 1;
  if (code <= 0xFFFF) {
    units[0] = char16_t(code);
  } else if (code <= 0x10FFFF) {
    units[0] = char16_t(0xD800 + ((code - 0x10000) >> 10));
    units[1] = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
    count = 2;
  }
  PutText(out, spec, std::u16string_view(units, count));
}

void PutString(std::u16string& out, const Spec& spec, std::u16string_view text) {
  if (spec.precision >= 0 && size_t(spec.precision) < text.size()) {
    size_t cut = size_t(spec.precision);
    bool splits_pair = cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF &&
                       text[cut] >= 0xDC00 && text[cut] <= 0xDFFF;
    text = text.substr(0, splits_pair ? cut - 1 : cut);
  }
  PutText(out, spec, text);
}

// Writes one conversion; a missing or unfitting argument writes nothing.
void PutConversion(std::u16string& out, const Spec& spec, ArgCursor& cursor, DecimalMark mark) {
  if (spec.conversion == u'%') {
    out.push_back(u'%');
    return;
  }
  const FormatArg* arg = cursor.Take();
  if (!arg) return;
  if (spec.conversion == u's') {
    if (arg->kind() == FormatArg::Kind::kText) PutString(out, spec, arg->AsText());
    return;
  }
  if (!arg->IsNumber()) return;
  switch (spec.conversion) {
    case u'c':
      PutChar(out, spec, *arg);
      break;
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
      PutInteger(out, spec, *arg);
      break;
    default:
      PutFloating(out, spec, *arg, mark);
      break;
  }
}

}  // namespace

bool FormatArg::IsNegative() const {
  switch (kind_) {
    case Kind::kSigned:
      return signed_ < 0;
    case Kind::kDouble:
      return double_ <= -1.0;  // truncation toward zero; NaN compares false
    default:
      return false;
  }
}

uint64_t FormatArg::Magnitude() const {
  switch (kind_) {
    case Kind::kSigned:
      return signed_ < 0 ? uint64_t(0) - uint64_t(signed_) : uint64_t(signed_);
    case Kind::kUnsigned:
    case Kind::kChar:
      return unsigned_;
    case Kind::kDouble: {
      double magnitude = std::trunc(std::fabs(double_));
      if (std::isnan(magnitude)) return 0;
      if (double_ < 0) {
        return magnitude >= kTwoPow63 ? kInt64MinMagnitude : uint64_t(magnitude);
      }
      return magnitude >= kTwoPow64 ? std::numeric_limits<uint64_t>::max() : uint64_t(magnitude);
    }
    case Kind::kText:
      break;
  }
  return 0;
}

int64_t FormatArg::AsSigned() const {
  uint64_t magnitude = Magnitude();
  if (IsNegative()) {
    return magnitude >= kInt64MinMagnitude ? std::numeric_limits<int64_t>::min()
                                           : -int64_t(magnitude);
  }
  return int64_t(std::min<uint64_t>(magnitude, std::numeric_limits<int64_t>::max()));
}

uint64_t FormatArg::AsUnsigned() const {
  uint64_t value = IsNegative() ? uint64_t(0) - Magnitude() : Magnitude();
  if (bits_ > 0 && bits_ < 64) value &= (uint64_t(1) << bits_) - 1;
  return value;
}

double FormatArg::AsDouble() const {
  switch (kind_) {
    case Kind::kSigned:
      return double(signed_);
    case Kind::kUnsigned:
    case Kind::kChar:
      return double(unsigned_);
    case Kind::kDouble:
      return double_;
    case Kind::kText:
      break;
  }
  return 0.0;
}

std::u16string FormatTextArgs(std::u16string_view pattern, std::initializer_list<FormatArg> args,
                              DecimalMark mark) {
  std::u16string out;
  out.reserve(pattern.size() + 8 * args.size());
  ArgCursor cursor(args.begin(), args.end());
  size_t pos = 0;
  while (pos < pattern.size()) {
    size_t percent = std::min(pattern.find(u'%', pos), pattern.size());
    out.append(pattern.substr(pos, percent - pos));
    if (percent == pattern.size()) break;

    const FormatArg* first_arg = cursor.Position();
    Spec spec;
    pos = percent + 1;
    for (; pos < pattern.size(); ++pos) {
      char16_t c = pattern[pos];
      if (c == u'-') {
        spec.left = true;
      } else if (c == u'+') {
        spec.plus = true;
      } else if (c == u' ') {
        spec.space = true;
      } else if (c == u'0') {
        spec.zero = true;
      } else if (c == u'#') {
        spec.alt = true;
      } else {
        break;
      }
    }
    if (pos < pattern.size() && pattern[pos] == u'*') {
      ++pos;
      bool negative = false;
      spec.width = std::max(StarCount(cursor, negative), 0);
      spec.left = spec.left || negative;
    } else {
      spec.width = ParseCount(pattern, pos);
    }
    if (pos < pattern.size() && pattern[pos] == u'.') {
      ++pos;
      if (pos < pattern.size() && pattern[pos] == u'*') {
        ++pos;
        bool negative = false;
        int count = StarCount(cursor, negative);
        spec.precision = negative ? -1 : count;
      } else {
        spec.precision = ParseCount(pattern, pos);
      }
    }
    SkipLength(pattern, pos);

    if (pos >= pattern.size() || !IsConversion(pattern[pos])) {
      // Malformed: written as it stands, without using any argument.
      pos = std::min(pos + 1, pattern.size());
      out.append(pattern.substr(percent, pos - percent));
      cursor.Rewind(first_arg);
      continue;
    }
    spec.conversion = pattern[pos++];
    PutConversion(out, spec, cursor, mark);
  }
  return out;
}
