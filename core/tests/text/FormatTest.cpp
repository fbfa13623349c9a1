/*
 * Tests FormatText and FormatTextComma, which fill printf-like UTF-16 patterns from typed
 * arguments. Tables of finished texts come first and fix the rules for widths, argument types,
 * missing or unfitting arguments and malformed directives. GlibcComparison then draws random
 * directives and compares the output with snprintf, which needs LC_NUMERIC to be "C". The last
 * test switches LC_NUMERIC to a decimal-comma locale through CommaLocale and expects unchanged
 * texts.
 */
#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/text/Format.h"

namespace {

struct Case {
  std::u16string got;
  std::u16string want;
};

// Checks the whole table even after a mismatch and names the failing row by its index, counted
// from 0.
void ExpectCases(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  }
}

// Copies byte by byte, so it is right for ASCII input and would garble UTF-8.
std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

TEST(FormatTest, KnownTexts) {
  // Needs 41 bits, so a formatter that cut the value to 32 bits would print 0.
  const int64_t two_pow_40 = int64_t(1) << 40;
  ExpectCases({
      {FormatText(u"%02d.%02d.%04d", 1, 2, 2000), u"01.02.2000"},
      {FormatText(u"%s GMT(%s)", u"12:00", u"+03:00"), u"12:00 GMT(+03:00)"},
      {FormatText(u"%02.0f", 59.5), u"60"},
      {FormatText(u"%d%c5 %s", 2, u',', u"года"), u"2,5 года"},
      {FormatText(u"%x", 255), u"ff"},
      {FormatText(u"%08X", 48879), u"0000BEEF"},
      {FormatText(u"%-5d|", 7), u"7    |"},
      {FormatText(u"%+d", 3), u"+3"},
      {FormatText(u"%I64d", two_pow_40), u"1099511627776"},
      {FormatText(u"%lld", two_pow_40), u"1099511627776"},
      {FormatText(u"%%"), u"%"},
      {FormatText(u"%c", 162), u"\u00A2"},
      {FormatText(u"%.3s", u"Привет"), u"При"},
      {FormatText(u"<%s>", u"Москва, Ёлкино"), u"<Москва, Ёлкино>"},
      {FormatTextComma(u"%.2f", 2.5), u"2,50"},
  });
}

TEST(FormatTest, CommaFormChangesOnlyTheDecimalMark) {
  // The comma replaces the mark of floating-point conversions. Points in the pattern and in "%s"
  // arguments stay, as "1.05 1.5" shows. Both 0.25 rows are exact ties and round to the even
  // digit, 0.2.
  ExpectCases({
      {FormatTextComma(u"%e", 2.5), u"2,500000e+00"},
      {FormatTextComma(u"%g|%G", 0.5, 1e-10), u"0,5|1E-10"},
      {FormatTextComma(u"%#.0f", 3.0), u"3,"},
      {FormatTextComma(u"%5.1f|%F", -0.25, -INFINITY), u" -0,2|-INF"},
      {FormatTextComma(u"%d.%02d %s", 1, 5, u"1.5"), u"1.05 1.5"},
      {FormatText(u"%.1f", 0.25), u"0.2"},
  });
}

TEST(FormatTest, AlternateGeneralFormKeepsItsZerosWhenRoundingCarries) {
  // With six digits 999999.5 rounds to 1000000, whose exponent 6 is no longer below the precision,
  // so the exponent form is used; "#" keeps its five zeros. 9.9999996 also carries, but exponent 1
  // stays in the fixed form as "10.0000".
  ExpectCases({
      {FormatText(u"%#g|%g", 999999.5, 999999.5), u"1.00000e+06|1e+06"},
      {FormatText(u"%#.2g|%#.1g|%#.3G", 99.6, 9.6, 999.5), u"1.0e+02|1.e+01|1.00E+03"},
      {FormatText(u"%#g|%#.3g", 9.9999996, 0.00099996), u"10.0000|0.00100"},
  });
}

TEST(FormatTest, WidthAndPrecisionCountUtf16Units) {
  // The units are a, two surrogates and b. "%.2s" has room for a and half a pair, so it stops
  // after a; "%5s" adds one blank to the four units.
  const std::u16string smile = u"a\U0001F600b";  // 4 units
  ExpectCases({
      {FormatText(u"%-6s|%4s", u"При", u"да"), u"При   |  да"},
      {FormatText(u"%.2s|", smile), u"a|"},  // keeps the pair whole
      {FormatText(u"%.3s|", smile), u"a\U0001F600|"},
      {FormatText(u"%5s|", smile), u" a\U0001F600b|"},
      {FormatText(u"%.0s|%.9s|", smile, smile), u"|a\U0001F600b|"},
  });
}

TEST(FormatTest, TextArgumentForms) {
  // The zero at index 3 ends the text, so the x behind it must not appear.
  const char16_t buffer[] = {u'д', u'о', u'м', 0, u'x'};
  // A null pointer is written as an empty text.
  const char16_t* null_text = nullptr;
  const std::u16string owned = u"строка";
  ExpectCases({
      {FormatText(u"%s|%s|%s", buffer, owned, std::u16string_view(owned).substr(1, 2)),
       u"дом|строка|тр"},
      {FormatText(u"[%s]", null_text), u"[]"},
      {FormatText(u"[%3s]", std::u16string()), u"[   ]"},
  });
}

TEST(FormatTest, CharacterCodes) {
  // "%c" takes a code point: 0x1F600 becomes a surrogate pair and fills two units of the width.
  // Codes above 0x10FFFF or below 0 become U+FFFD. Lone halves pass through unchanged, so two of
  // them in a row form a pair, and 65.9 is cut to 65.
  ExpectCases({
      {FormatText(u"%c%c", u'Я', 0x44F), u"Яя"},
      {FormatText(u"%c", 0x1F600), u"\U0001F600"},
      {FormatText(u"%c", U'\U0001F600'), u"\U0001F600"},
      {FormatText(u"%c|%c", 0x110000, -1), u"\uFFFD|\uFFFD"},
      {FormatText(u"%3c|%-3c|", u'x', 0x1F600), u"  x|\U0001F600 |"},
      {FormatText(u"%c%c", char16_t(0xD83D), char16_t(0xDE00)), u"\U0001F600"},
      {FormatText(u"%c", 65.9), u"A"},
  });
}

// The uint8_t base checks that an enum is written as a number and not as a character.
enum class Weekday : uint8_t { kMonday = 1 };
enum Unscoped { kSeven = 7 };

TEST(FormatTest, ArgumentsKeepTheirOwnType) {
  // The argument's own type decides size and sign, not the length modifier: 300 under "%hhd" stays
  // 300, short(-1) in hex is ffff, and the largest uint64_t under "%d" does not turn into -1.
  const uint64_t u64_max = std::numeric_limits<uint64_t>::max();
  ExpectCases({
      {FormatText(u"%x|%hx|%llx", -1, short(-1), int64_t(-1)), u"ffffffff|ffff|ffffffffffffffff"},
      {FormatText(u"%hhd|%hd|%o", 300, 70000, int8_t(-1)), u"300|70000|377"},
      {FormatText(u"%d|%u", u64_max, u64_max), u"18446744073709551615|18446744073709551615"},
      {FormatText(u"%d|%d|%lu", true, u'A', 5u), u"1|65|5"},
      {FormatText(u"%d|%d", Weekday::kMonday, kSeven), u"1|7"},
      {FormatText(u"%.2f|%g", 2.5L, 1.5f), u"2.50|1.5"},
  });
}

TEST(FormatTest, NumbersConvertBetweenIntegerAndFloating) {
  // A floating value under an integer directive is cut toward zero, so -2.7 gives -2. Beyond the
  // range it is clamped to the largest uint64_t or the smallest int64_t, and NaN gives 0. An
  // integer under "%f" becomes a double: 2^53 + 1 has no exact double and ends as 2^53.
  ExpectCases({
      {FormatText(u"%d|%d|%d|%i", 59.9, -2.7, -0.5, 7.0), u"59|-2|0|7"},
      {FormatText(u"%d|%d|%d", 1e19, -1e30, NAN), u"10000000000000000000|-9223372036854775808|0"},
      {FormatText(u"%d|%u|%x", 1e30, 1e30, -1.0),
       u"18446744073709551615|18446744073709551615|ffffffffffffffff"},
      {FormatText(u"%f|%.1e|%g", 3, -12345, 7u), u"3.000000|-1.2e+04|7"},
      {FormatText(u"%.0f", (int64_t(1) << 53) + 1), u"9007199254740992"},
  });
}

TEST(FormatTest, MissingArgumentsWriteNothing) {
  // A directive without its argument drops its padding too, so "%5d" leaves no blanks. In "[%*d]"
  // the star takes the 5 and nothing is left for the value.
  ExpectCases({
      {FormatText(u"%d"), u""},
      {FormatText(u"a%5db%-5sc%%"), u"abc%"},
      {FormatText(u"%s and %s!", u"x"), u"x and !"},
      {FormatText(u"[%*d]", 5), u"[]"},
      {FormatText(u"[%.*f]", 2), u"[]"},
      {FormatText(u"[%*.*f]"), u"[]"},
      {FormatText(u"%c%d", u'a'), u"a"},
  });
}

TEST(FormatTest, ExtraArgumentsAreIgnored) {
  ExpectCases({
      {FormatText(u"%d", 1, 2, 3), u"1"},
      {FormatText(u"plain", 5, u"x", 2.5), u"plain"},
      {FormatText(u"%s-%s", u"a", u"b", u"c"), u"a-b"},
  });
}

TEST(FormatTest, UnfittingArgumentsAreUsedUpButWriteNothing) {
  // A text under "%d" is still consumed, so the next directive gets the next argument: "%d %d"
  // with "x" and 7 gives " 7". An unfitting star argument counts as no width.
  ExpectCases({
      {FormatText(u"[%5d|%s]", u"text", 5), u"[|]"},
      {FormatText(u"%d %d", u"x", 7), u" 7"},
      {FormatText(u"%c|%f|%x", u"a", u"b", u"c"), u"||"},
      {FormatText(u"[%*d]", u"wide", 4), u"[4]"},
  });
}

TEST(FormatTest, StarArguments) {
  // A negative star width means left alignment: -4 with 1 gives "1" and three blanks. A negative
  // star precision counts as none, so "%f" falls back to six digits.
  ExpectCases({
      {FormatText(u"[%*d][%-*d]", -4, 1, 3, 2), u"[1   ][2  ]"},
      {FormatText(u"[%.*f][%.*s]", -1, 0.5, 2, u"abc"), u"[0.500000][ab]"},
      {FormatText(u"[%*d]", 2.9, 1), u"[ 1]"},
  });
}

TEST(FormatTest, MalformedDirectivesAreWrittenAsTheyStand) {
  // A malformed directive takes no argument, not even for its star: in "%*y%d" the 5 goes to "%d".
  // A percent sign ignores its width.
  ExpectCases({
      {FormatText(u"%y|%5.2y|100%", 1), u"%y|%5.2y|100%"},
      {FormatText(u"%Id|%lhd|%-", 1), u"%Id|%lhd|%-"},
      {FormatText(u"%*y%d", 5), u"%*y5"},
      {FormatText(u"%Я%d", 5), u"%Я5"},
      {FormatText(u"%5%|%-3%"), u"%|%"},
  });
}

TEST(FormatTest, HugeFieldsAreClamped) {
  // The width has more digits than an int can hold, so reading it must not overflow.
  std::u16string wide = FormatText(u"%99999999999d", 1);
  EXPECT_EQ(wide.size(), size_t(kFormatMaxField));
  EXPECT_EQ(wide.back(), u'1');
  // The smallest int64_t has no positive counterpart; it must still give left alignment and the
  // clamped width.
  std::u16string left = FormatText(u"%*d", std::numeric_limits<int64_t>::min(), 1);
  EXPECT_EQ(left.size(), size_t(kFormatMaxField));
  EXPECT_EQ(left.front(), u'1');
  // The two extra characters are the "0." before the clamped digits.
  std::u16string digits = FormatText(u"%.*f", std::numeric_limits<int>::max(), 0.5);
  EXPECT_EQ(digits.size(), size_t(kFormatMaxField) + 2);
}

// Random directives compared with glibc's snprintf in the "C" locale.
class GlibcComparison {
 public:
  // A fixed seed lets a failing run be repeated with the same standard library.
  explicit GlibcComparison(uint64_t seed) : random_(seed) {}

  // Makes one random pattern with its arguments and checks both formatters agree.
  void RunOne() {
    // Width and Precision set these again when they draw a star. A value left from the last run
    // would pass an argument that the new pattern does not ask for.
    star_width_.reset();
    star_precision_.reset();
    std::string head = Literal();
    std::string tail = Literal();
    std::string flags = Flags();
    std::string width = Width();
    const std::string conversions = "diuoxXcsfFeEgG";
    char conversion = conversions[Below(conversions.size())];
    bool is_integer = std::strchr("diuoxX", conversion) != nullptr;
    // Up to 25 digits for integers exceeds the 22 octal digits of a 64-bit value, so zero filling
    // is reached.
    std::string precision = Precision(is_integer ? 25 : 40);
    std::string spec = "%" + flags + width + precision;
    switch (conversion) {
      case 'c':
        // Codes 32 to 126 are printable ASCII, which both formatters write as one unit.
        Check(head + spec + "c" + tail, int(32 + Below(95)));
        break;
      case 's': {
        // Any "%%" in this text is plain content here, since it is passed as an argument. The
        // formatters need different argument types, hence the three-argument Check.
        std::string text = Literal();
        Check(head + spec + "s" + tail, text.c_str(), Widen(text));
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G': {
        // Setting bit 0x20 turns 'G' into 'g', so both conversions match.
        bool alt_general = flags.find('#') != std::string::npos && (conversion | 0x20) == 'g';
        double value = Double();
        while (alt_general && GlibcAltGeneralDefect(value)) value = Double();
        // An "l" before a floating conversion has no effect in C, so the value stays a double.
        Check(head + spec + (Below(2) ? "l" : "") + conversion + tail, value);
        break;
      }
      default:
        IntegerCase(head, spec, conversion, tail);
        break;
    }
  }

 private:
  // The limit must be at least 1: for 0, limit - 1 would wrap to the largest size_t.
  size_t Below(size_t limit) {
    return std::uniform_int_distribution<size_t>(0, limit - 1)(random_);
  }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string Literal() {
    std::string text;
    for (size_t n = Below(9); n > 0; --n) {
      char c = char(32 + Below(95));
      // A percent sign is doubled so that the surrounding text never starts a directive.
      text += c == '%' ? "%%" : std::string(1, c);
    }
    return text;
  }

  std::string Flags() {
    std::string flags;
    for (char flag : std::string("-+ 0#")) {
      // Each flag comes in with a chance of 3 in 10 at a random place, so its order varies too.
      if (Below(10) < 3) flags.insert(flags.begin() + Below(flags.size() + 1), flag);
    }
    return flags;
  }

  std::string Width() {
    // Of 20 draws, 10 give no width, 7 a written one and 3 a star, whose negative values exercise
    // left alignment.
    size_t kind = Below(20);
    if (kind < 10) return "";
    if (kind < 17) return std::to_string(Between(1, 30));
    star_width_ = Between(-30, 30);
    return "*";
  }

  // Returns the pattern text and leaves the effective digit count in precision_, which
  // GlibcAltGeneralDefect reads later. It must therefore run before Double values are tested.
  std::string Precision(int most) {
    size_t kind = Below(20);
    precision_ = -1;
    if (kind < 8) return "";
    if (kind < 10) {
      // A point without digits means precision zero, unlike no point at all.
      precision_ = 0;
      return ".";
    }
    if (kind < 17) {
      precision_ = Between(0, most);
      return "." + std::to_string(precision_);
    }
    star_precision_ = Between(-5, most);
    // Any negative star precision means none, so -5 to -1 all become -1.
    precision_ = std::max(*star_precision_, -1);
    return ".*";
  }

  // glibc drops the zeros "%#g" keeps when rounding carries the value into the exponent form
  // ("%#g" of 999999.5 gives "1.e+06", not "1.00000e+06"); such values are left to the tables.
  bool GlibcAltGeneralDefect(double value) const {
    // "%g" uses 6 digits when no precision is given and treats 0 as 1.
    int significant = precision_ < 0 ? 6 : std::max(precision_, 1);
    // With one digit there are no zeros to lose, and "inf" or "nan" has no exponent for strchr to
    // find below.
    if (significant < 2 || !std::isfinite(value)) return false;
    char text[128];
    std::snprintf(text, sizeof text, "%.*e", significant - 1, std::fabs(value));
    // The exponent is read after rounding: 999999.5 gives 1.00000e+06, and 6 equals the digit
    // count. Values such as 1234567 match as well and are simply drawn again.
    return std::atoi(std::strchr(text, 'e') + 1) == significant;
  }

  double Double() {
    size_t kind = Below(10);
    if (kind == 0) {
      const double specials[] = {0.0,
                                 -0.0,
                                 INFINITY,
                                 -INFINITY,
                                 NAN,
                                 -NAN,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::denorm_min(),
                                 0.5,
                                 9.5,
                                 0.05,
                                 999999.5};
      return specials[Below(std::size(specials))];
    }
    double sign = Below(2) ? -1.0 : 1.0;
    if (kind < 3) {
      double value;
      do {
        // Random bits reach the whole range of exponents, including subnormal values; infinities
        // and NaNs are drawn again.
        uint64_t bits = random_();
        std::memcpy(&value, &bits, sizeof value);
      } while (!std::isfinite(value));
      return value;
    }
    if (kind < 6) {
      double mantissa = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
      return sign * mantissa * std::pow(10.0, Between(-20, 20));
    }
    // Dividing by 1 to 64 in powers of two gives exact fractions such as 12.5 or 0.25, which land
    // on rounding ties.
    if (kind < 8) return Between(-100000, 100000) / double(1 << Between(0, 6));
    return double(Between(-1000, 1000));
  }

  template <class T>
  T Integer() {
    using Limits = std::numeric_limits<T>;
    size_t kind = Below(8);
    if (kind == 0) {
      // For an unsigned T, T(-1) is the largest value.
      const T edges[] = {T(0), T(1), T(-1), Limits::min(), Limits::max()};
      return edges[Below(std::size(edges))];
    }
    if (kind < 3) return T(Between(-1000, 1000));
    // Shifting by 0 to 63 bits spreads the values over short and long numbers; the cast keeps the
    // low bits.
    return T(random_() >> Below(64));
  }

  // Picks a length modifier and an argument type that glibc reads the same way.
  void IntegerCase(const std::string& head, const std::string& spec, char conversion,
                   const std::string& tail) {
    // The type behind `run` matches the modifier. A short reaches snprintf as an int and "h" cuts
    // it back, while FormatText sees the short itself, so both print the same digits.
    struct Modifier {
      const char* ours;
      const char* glibc;  // glibc reads "I64" as a flag and a width
      void (GlibcComparison::*run)(bool, const std::string&, const std::string&);
    };
    static const Modifier modifiers[] = {
        {"", "", &GlibcComparison::IntegerPair<int>},
        {"h", "h", &GlibcComparison::IntegerPair<short>},
        {"hh", "hh", &GlibcComparison::IntegerPair<signed char>},
        {"l", "l", &GlibcComparison::IntegerPair<long>},
        {"ll", "ll", &GlibcComparison::IntegerPair<long long>},
        {"I64", "ll", &GlibcComparison::IntegerPair<long long>},
        {"z", "z", &GlibcComparison::IntegerPair<ssize_t>},
        {"j", "j", &GlibcComparison::IntegerPair<intmax_t>},
    };
    const Modifier& modifier = modifiers[Below(std::size(modifiers))];
    // "d" and "i" force the signed type; for the others a coin decides.
    bool is_signed = conversion == 'd' || conversion == 'i' || Below(2);
    (this->*modifier.run)(is_signed, head + spec + modifier.ours + conversion + tail,
                          head + spec + modifier.glibc + conversion + tail);
  }

  // "%u", "%o" and "%x" take either type; "%d" and "%i" only the signed one.
  template <class Signed>
  void IntegerPair(bool is_signed, const std::string& pattern, const std::string& glibc) {
    if (is_signed) {
      Signed value = Integer<Signed>();
      CheckPatterns(pattern, glibc, value, value);
    } else {
      std::make_unsigned_t<Signed> value = Integer<std::make_unsigned_t<Signed>>();
      CheckPatterns(pattern, glibc, value, value);
    }
  }

  template <class T>
  void Check(const std::string& pattern, T value) {
    CheckPatterns(pattern, pattern, value, value);
  }
  template <class C, class U>
  void Check(const std::string& pattern, C glibc_value, const U& our_value) {
    CheckPatterns(pattern, pattern, glibc_value, our_value);
  }

  // Star values go first, width before precision, and then the value, in the order in which the
  // directive consumes them. Four branches are needed because the number of arguments is fixed at
  // compile time.
  template <class C, class U>
  void CheckPatterns(const std::string& pattern, const std::string& glibc_pattern, C glibc_value,
                     const U& our_value) {
    std::u16string ours = Widen(pattern);
    std::string want;
    std::u16string got;
    if (star_width_ && star_precision_) {
      want = CFormat(glibc_pattern, *star_width_, *star_precision_, glibc_value);
      got = FormatText(ours, *star_width_, *star_precision_, our_value);
    } else if (star_width_) {
      want = CFormat(glibc_pattern, *star_width_, glibc_value);
      got = FormatText(ours, *star_width_, our_value);
    } else if (star_precision_) {
      want = CFormat(glibc_pattern, *star_precision_, glibc_value);
      got = FormatText(ours, *star_precision_, our_value);
    } else {
      want = CFormat(glibc_pattern, glibc_value);
      got = FormatText(ours, our_value);
    }
    EXPECT_EQ(got, Widen(want)) << "pattern \"" << pattern << "\"";
  }

  // The first snprintf call only measures, the second writes. The buffer has one more char for the
  // closing zero, which the resize then removes.
  template <class... Args>
  static std::string CFormat(const std::string& format, Args... args) {
    int size = std::snprintf(nullptr, 0, format.c_str(), args...);
    std::string text(size_t(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), args...);
    text.resize(size_t(size));
    return text;
  }

  std::mt19937_64 random_;
  std::optional<int> star_width_;
  std::optional<int> star_precision_;
  int precision_ = -1;  // digits of the current directive, -1 when none
};

TEST(FormatTest, AgreesWithGlibcInTheCLocale) {
  // snprintf takes its decimal mark from LC_NUMERIC, so another locale would make the reference
  // texts differ.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  GlibcComparison comparison(20240601);
  // Stops at the first mismatch instead of reporting thousands of them.
  for (int i = 0; i < 10000 && !testing::Test::HasFailure(); ++i) comparison.RunOne();
}

// Sets LC_NUMERIC to the first installed decimal-comma locale; "C" comes back afterwards.
class CommaLocale {
 public:
  CommaLocale() {
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8",
                             "fr_FR.UTF-8", "uk_UA.UTF-8", "ru_RU.CP1251", "ru_RU", "de_DE"}) {
      // A successful setlocale is not enough: the locale must really have a comma as its decimal
      // mark, otherwise the next name is tried.
      if (std::setlocale(LC_NUMERIC, name) && std::strcmp(localeconv()->decimal_point, ",") == 0) {
        name_ = name;
        return;
      }
    }
    // A name tried above may have been accepted without having a comma, so "C" is set again.
    std::setlocale(LC_NUMERIC, "C");
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
  // A copy would reset the locale in its own destructor while the original is still in use.
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // The locale set, or null when none is installed.
  const char* name() const { return name_; }

 private:
  const char* name_ = nullptr;
};

TEST(FormatTest, CommaLocaleChangesNothing) {
  auto sample = [] {
    std::vector<std::u16string> texts;
    // The same seed on each call gives the same values, so the two samples can differ only through
    // the locale.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> values(-1e6, 1e6);
    for (int i = 0; i < 200; ++i) {
      double value = values(random);
      texts.push_back(
          FormatText(u"%f %.3e %g %#.0f %10.2F %d", value, value, value, value, value, int(value)));
      texts.push_back(FormatTextComma(u"%.2f %G", value, value));
    }
    return texts;
  };
  // Must be taken before CommaLocale is constructed, while "C" is still set.
  std::vector<std::u16string> in_c = sample();
  CommaLocale locale;
  if (!locale.name()) GTEST_SKIP() << "no decimal-comma locale (ru_RU, de_DE, ...) is installed";
  char probe[16];
  // Proves that the C runtime itself now writes a comma; without that the comparison below would
  // show nothing.
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  ASSERT_STREQ(probe, "2,5") << locale.name();
  EXPECT_EQ(sample(), in_c) << locale.name();
  EXPECT_EQ(FormatText(u"%.2f", 2.5), u"2.50");
}

}  // namespace
