/*
 * Converts between numeric degrees and coordinate texts in both directions. The readers take whole
 * parts through LeadingInt, decimal parts through DecimalOf, or scan the text character by
 * character when it has marks; the parts are then joined as degrees plus minutes / 60 and, in the
 * scan, seconds / 3600. ParseLatLonText picks the scan when it sees a degree sign and applies the
 * direction itself, because the scan yields no negative values. No state is kept between calls.
 */
#include "core/time/CoordinateTexts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/text/CTextSplitter.h"
#include "core/time/DateTextDetail.h"
#include "core/text/Format.h"
#include "core/text/LetterCase.h"
#include "core/text/NumberReaders.h"

using datetext_detail::LeadingInt;
using datetext_detail::Trim;
using datetext_detail::TrimmedView;
using datetext_detail::WholePart;

namespace {

constexpr char16_t kDegreeSign = u'\u00B0';

// Taking 1 off before the remainder and adding it back keeps full turns at 360 instead of 0: 720
// gives 719 % 360 + 1 = 360. Zero and negative values pass unchanged.
int WithinTurn(int degrees) {
  if (degrees > 360) degrees = (degrees - 1) % 360 + 1;
  return degrees;
}

double DegreesAndMinutes(int degrees, int minutes) { return degrees + minutes / 60.0; }

double DecimalOf(std::u16string_view text) {
  int64_t integer = 0;
  double real = 0;
  std::size_t end = 0;
  ParseDecimalW(text, integer, real, end);
  return real;
}

// The number of a degrees or minutes part; false when it lies beyond the range of a double
// (the reader gives the largest double for those).
bool PartInRange(std::u16string_view text, double& value) {
  value = DecimalOf(text);
  return std::fabs(value) < std::numeric_limits<double>::max();
}

// Parts beyond this are absurd; limiting them keeps the carries finite.
constexpr double kPartCap = 1e15;

// Moves whole turns of 60 from `part` into `next` while `part` is above 60.
void CarrySixty(double& part, double& next) {
  if (part <= 60) return;
  double rest = std::fmod(part, 60.0);
  // An exact multiple leaves 60 in `part`, in line with the test above that lets 60 stand: 120
  // becomes 60 with 1 carried, 125 becomes 5 with 2 carried.
  if (rest == 0) rest = 60;
  next += (part - rest) / 60.0;
  part = rest;
}

}  // namespace

std::u16string FormatCoordinate(double degrees, char16_t positive, char16_t negative) {
  const double size = std::fabs(degrees);
  int whole = WholePart(size);
  double minutes = std::nearbyint((size - whole) * 60.0);
  // For an infinite value `whole` is saturated and the minutes stay infinite; NaN stays NaN.
  // Neither may reach the cast to int below.
  if (!std::isfinite(minutes)) minutes = 0;
  // Rounding can reach 60: 37.9999 has 59.994 minutes, which round to 60 and become 38 degrees 00.
  // At INT32_MAX the degrees stay put, as one more would overflow.
  if (minutes >= 60) {
    minutes = 0;
    if (whole < INT32_MAX) ++whole;
  }
  // The letter follows the unrounded value, so -0.001 still gets `negative` although it prints as
  // zero degrees and minutes.
  return FormatText(u"%02d%c%02d", whole, degrees >= 0 ? positive : negative,
                    static_cast<int>(minutes));
}

double ParseDegreesWithLetters(std::u16string_view text, std::u16string_view positive,
                               std::u16string_view negative, double fallback) {
  if (text.empty()) return fallback;
  if (text.front() == u'-') {
    if (text.size() == 1) return fallback;
    const std::u16string_view rest = text.substr(1);
    // A second minus is no coordinate (and would negate the smallest int).
    if (TrimmedView(rest).starts_with(u'-')) return fallback;
    const std::size_t mark = rest.find_first_of(u".,");
    if (mark == std::u16string_view::npos) return -WithinTurn(LeadingInt(rest));
    // The digits after the mark are minutes, not a decimal fraction: "-37.5" is 37 degrees 5
    // minutes, about -37.083. At most two characters of them are read.
    return -DegreesAndMinutes(WithinTurn(LeadingInt(rest.substr(0, mark))),
                              LeadingInt(rest.substr(mark + 1, 2)));
  }
  // Starting at 1 leaves at least one character for the degrees. The positive letters are tried
  // first, so they decide when letters of both sets occur.
  std::size_t letter = text.find_first_of(positive, 1);
  if (letter != std::u16string_view::npos) {
    return DegreesAndMinutes(LeadingInt(text.substr(0, letter)),
                             LeadingInt(text.substr(letter + 1)));
  }
  letter = text.find_first_of(negative, 1);
  if (letter != std::u16string_view::npos) {
    return -DegreesAndMinutes(LeadingInt(text.substr(0, letter)),
                              LeadingInt(text.substr(letter + 1)));
  }
  return WithinTurn(LeadingInt(text));
}

double ParseLatLonText(std::u16string& text) {
  Trim(text);
  if (text.empty()) return 0;
  if (text.find(kDegreeSign) != std::u16string::npos) {
    // The scan skips letters and minus signs, so the direction has to come from the last
    // character; Trim has already removed blanks that would hide it.
    const double degrees = ParseDegreesMinutesSeconds(text);
    const char16_t last = text.back();
    const bool southOrWest = last == u'S' || last == u's' || last == u'W' || last == u'w';
    return southOrWest ? -degrees : degrees;
  }
  struct Direction {
    char16_t letter;
    double sign;
  };
  static constexpr std::array<Direction, 4> kDirections = {
      {{u'n', 1.0}, {u's', -1.0}, {u'e', 1.0}, {u'w', -1.0}}};
  // The order matters for numbers with an exponent: in "5e902n00" the "n" is found before "e" is
  // tried, so the "e" stays inside the degrees.
  for (const Direction& direction : kDirections) {
    const CTextSplitter split(text, direction.letter, true, false);
    if (split.Count() >= 2) {
      double degrees = 0;
      double minutes = 0;
      if (!PartInRange(split.ItemView(0), degrees) || !PartInRange(split.ItemView(1), minutes)) {
        return 0;
      }
      const double value = degrees + minutes / 60.0;
      // Two finite parts can still overflow when added, hence this second test.
      return std::isfinite(value) ? direction.sign * value : 0;
    }
  }
  return 0;
}

double ParseDegreesMinutesSeconds(std::u16string_view text) {
  std::u16string work = UpperCaseText(TrimmedView(text));
  // The closing blank acts as a separator, so a last number without a mark is ended inside the
  // loop too.
  work += u' ';
  if (work.size() == 1) return 0;

  enum Part { kDegrees, kMinutes, kSeconds, kPartCount };
  std::array<double, kPartCount> parts = {0, 0, 0};
  std::array<bool, kPartCount> given = {false, false, false};
  double whole = 0;
  double fraction = 0;
  double divisor = 1;
  bool inFraction = false;
  bool afterSeparator = false;

  // Ends `part` with the number read; false when the number carried a fraction.
  auto end = [&](Part part) {
    // The fraction is gathered as a whole number and scaled here: ".25" arrives as 25 with divisor
    // 100.
    parts[part] = std::min(whole + (divisor > 1 ? fraction / divisor : 0.0), kPartCap);
    given[part] = true;
    const bool hadFraction = inFraction;
    whole = 0;
    fraction = 0;
    divisor = 1;
    inFraction = false;
    return !hadFraction;
  };

  for (const char16_t unit : work) {
    const bool separator = unit == u' ' || unit == u'\t' || unit == u',';
    bool goOn = true;
    if (unit >= u'0' && unit <= u'9') {
      const int digit = unit - u'0';
      if (!inFraction) {
        if (whole < kPartCap) whole = whole * 10 + digit;
      } else if (divisor < 1e17) {
        fraction = fraction * 10 + digit;
        divisor *= 10;
      }
    } else if (unit == u'.') {
      inFraction = true;
    } else if (unit == kDegreeSign) {
      // A number with a fraction ends the scan, so "10.5 30" gives 10.5 and the 30 is not read.
      goOn = end(kDegrees);
    } else if (unit == u'\'' || unit == u'`') {
      goOn = end(kMinutes);
    } else if (unit == u'"') {
      goOn = end(kSeconds);
    } else if (separator && !afterSeparator) {
      // A separator ends the first part not given yet, and only the first one of a run counts, so
      // two blanks do not produce an empty part. A mark names its part directly and overwrites an
      // earlier value.
      if (!given[kDegrees]) {
        goOn = end(kDegrees);
      } else if (!given[kMinutes]) {
        goOn = end(kMinutes);
      } else if (!given[kSeconds]) {
        goOn = end(kSeconds);
      }
    }
    afterSeparator = separator;
    if (!goOn) break;
  }
  if (!given[kDegrees]) return 0;

  double degrees = parts[kDegrees];
  double minutes = parts[kMinutes];
  double seconds = parts[kSeconds];
  if (given[kMinutes]) {
    // Seconds go first so that their carry can push the minutes over: 10 60 90 becomes 30 seconds
    // and 61 minutes, then 1 minute and 11 degrees.
    CarrySixty(seconds, minutes);
    CarrySixty(minutes, degrees);
    degrees = std::min(degrees, 359.0);
  } else if (degrees > 359) {
    // Without minutes the fraction of the degrees survives the limit: 400.25 gives 359.25.
    degrees = 359 + (degrees - std::floor(degrees));
  }
  return degrees + minutes / 60.0 + seconds / 3600.0;
}

std::u16string FormatPackedDegrees(std::u16string_view text, char16_t letter, int& degrees) {
  const size_t split = text.size() > 4 ? text.size() - 4 : 0;
  degrees = text.size() < 5 ? 0 : LeadingInt(text.substr(0, split));
  const std::u16string_view tail = text.substr(split);
  const int minutes = LeadingInt(tail.substr(0, 2));
  const int seconds = tail.size() > 2 ? LeadingInt(tail.substr(2)) : 0;
  return FormatText(u"%02d%c%02d", degrees, letter, minutes + (seconds >= 30 ? 1 : 0));
}
