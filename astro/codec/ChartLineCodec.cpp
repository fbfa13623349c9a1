/*
 * Translates single bodies, dates, short texts and numbers to and from chart-line characters, and
 * checks whether a whole line has the chart layout. Numbers pass through the code alphabet, whose
 * characters hold 0..100, so larger ones are split or packed first. BodyCode and BodyDecode mirror
 * each other by kind, and a cell must be read with the width it was written with. The decoders
 * write straight into the body or chart they are given, while IsChartLine only looks.
 */
#include "astro/codec/ChartLineCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "astro/chart/AstroTables.h"
#include "astro/formula/CChartDoc.h"
#include "astro/chart/CodeAlphabet.h"

namespace {

constexpr double kRadiansPerThird = std::numbers::pi / 540.0;
constexpr int kCentreGroupBase = 10;
// Equals (kCentreGroupBase + 1) * kDignities, the code of centre group 1 with dignity 0; the three
// constants must change together.
constexpr int kFirstCentreCode = 77;  // orbit 11 and above reads as a centre group
constexpr int kDignities = 7;
constexpr int kSigns = 12;
constexpr int64_t kLastThirdOfSign = 89;  // 29 degrees 40 minutes

// The character of a number that may lie far outside 0..100 (written as the character of 0).
char16_t CodeOf(int64_t n) { return CodeChar(n >= 0 && n <= 100 ? static_cast<int>(n) : 0); }

// An angle in radians as the nearest number of thirds of a degree; -1 for values no code holds.
int64_t ThirdsOf(double radians) {
  const double thirds = radians / kRadiansPerThird;
  // Written as a negated range so that NaN, which fails every comparison, is refused before the
  // cast.
  if (!(thirds > -1.0 && thirds < 1000.0)) return -1;
  return static_cast<int64_t>(std::floor(thirds + 0.5));
}

}  // namespace

std::u16string BodyCode(const PlanetRec& body, int kind, int width) {
  std::u16string code;
  switch (kind) {
    case kBodyCodeFormula: {
      int64_t level = body.Orbit;
      // Orbit 2 with dignity 3 gives 2 * 7 + 3 = 17; centre group 1 with dignity 3 gives 11 * 7 +
      // 3 = 80. A centre body without a group stays at level 0.
      if (body.Orbit == 0 && body.CentreGroup > 0)
        level = int64_t{body.CentreGroup} + kCentreGroupBase;
      code += CodeOf(level * kDignities + body.Dignity);
      break;
    }
    case kBodyCodeSign:
      // The letter's case carries the direction: sign 2 is "C" when direct and "c" when
      // retrograde.
      code += static_cast<char16_t>((body.Retrograde ? u'a' : u'A') + body.Sign);
      // A position that rounds up to 30 degrees stays in its sign (so does the second angle).
      code += CodeOf(std::min(ThirdsOf(body.PosRad), kLastThirdOfSign));
      break;
    case kBodyCodeCell:
      // Column 3, row 2 and width 5 give 17, which reads back as 17 / 5 = 3 and 17 % 5 = 2. This
      // works only while width is greater than the row.
      code += CodeOf(int64_t{body.Column} * width + body.Row);
      code += CodeOf(std::min(ThirdsOf(body.SecondAngle), kLastThirdOfSign));
      break;
    default:
      break;
  }
  return code;
}

// Gives false and leaves the body untouched for empty input, an unknown kind or a cell without a
// positive width. When the second character is missing, the angle keeps its old value and the
// result is still true.
bool BodyDecode(PlanetRec& body, std::u16string_view chars, int kind, int width, int formulaType) {
  if (chars.empty()) return false;
  switch (kind) {
    case kBodyCodeFormula: {
      const int value = CodeValue(chars[0]);
      body.Dignity = value % kDignities;
      // Code 80 has dignity 80 % 7 = 3 and level 80 / 7 = 11, hence centre group 11 - 10 = 1.
      if (value < kFirstCentreCode) {
        body.Orbit = value / kDignities;
        body.CentreGroup = 0;
      } else {
        body.Orbit = 0;
        body.CentreGroup = value / kDignities - kCentreGroupBase;
      }
      return true;
    }
    case kBodyCodeSign: {
      const char16_t letter = chars[0];
      body.Retrograde = false;
      body.Sign = kNoSign;
      if (letter >= u'A' && letter < u'A' + kSigns) {
        body.Sign = static_cast<uint8_t>(letter - u'A');
      } else if (letter >= u'a' && letter < u'a' + kSigns) {
        body.Sign = static_cast<uint8_t>(letter - u'a');
        body.Retrograde = true;
      }
      // The line does not hold the ruler; it follows from the sign and the formula type, so it is
      // set again with each sign.
      body.Ruler = SignRuler(body.Sign, formulaType);
      if (chars.size() > 1) body.PosRad = CodeValue(chars[1]) * kRadiansPerThird;
      return true;
    }
    case kBodyCodeCell: {
      if (width <= 0) return false;
      const int cell = CodeValue(chars[0]);
      // The clamps keep a cell from a foreign line inside the layout grid.
      body.Column = std::clamp(cell / width, 0, CChartDoc::kGridColumns - 1);
      body.Row = std::clamp(cell % width, 0, CChartDoc::kGridRows - 1);
      if (chars.size() > 1) body.SecondAngle = CodeValue(chars[1]) * kRadiansPerThird;
      return true;
    }
    default:
      return false;
  }
}

bool DecodeDateCode(CChart& chart, std::u16string_view code) {
  if (code.size() < static_cast<size_t>(kLineDateLength)) return false;
  int v[kLineDateLength];
  for (int i = 0; i < kLineDateLength; ++i) v[i] = CodeValue(code[i]);
  // The year comes in two parts, so 20 and 24 give 2024. This section has no seconds and no era;
  // the moment starts in the common era, and the place text may change that later.
  chart.LocalMoment.Set(v[0] * 100 + v[1], v[2], v[3], v[4], v[5], 0, true, true);
  // Hours are stored with 24 added so that western zones are not negative: 27 means +3 hours, or
  // 0.125 day.
  chart.ZoneOffset = (v[6] - 24) / 24.0;
  chart.Latitude = v[7] * 100 + v[8];
  chart.Longitude = v[9];
  return true;
}

// Walks the sections in the order in which they are written, each take shortening the line, so the
// checks cannot be reordered.
bool IsChartLine(std::u16string_view line) {
  if (line.size() > kLongestChartLine) return false;
  int version = 0;
  if (line.substr(0, 2) == u"QF") {
    if (line.size() < 3 || line[2] < u'0' || line[2] > u'2') return false;
    version = line[2] - u'0';
    line.remove_prefix(3);
  }
  // CodeValue gives 0 for a foreign character as well as for "0", so membership has to be tested
  // separately.
  const auto coded = [](std::u16string_view part) {
    return std::all_of(part.begin(), part.end(), [](char16_t c) {
      return CodeAlphabet.find(c) != std::u16string_view::npos;
    });
  };
  // Takes the next `count` characters, false when fewer remain.
  std::u16string_view part;
  const auto take = [&line, &part](size_t count) {
    if (line.size() < count) return false;
    part = line.substr(0, count);
    line.remove_prefix(count);
    return true;
  };
  // A length character of the code alphabet and as many characters as it tells.
  const auto takePrefixed = [&](void) {
    if (!take(1) || !coded(part)) return false;
    // A length of 0 takes nothing and passes; the text's own characters are not tested.
    return take(size_t(CodeValue(part[0])));
  };

  if (!take(kLineFormulaLength + kLineSignsLength + kLineDateLength) || !coded(part)) return false;
  const std::u16string_view date = part.substr(kLineFormulaLength + kLineSignsLength);
  const auto within = [&date](int at, int low, int high) {
    const int value = CodeValue(date[size_t(at)]);
    return value >= low && value <= high;
  };
  if (!(within(2, 1, 12) && within(3, 1, 31) && within(4, 0, 23) && within(5, 0, 59) &&
        within(6, 0, 48))) {
    return false;
  }
  if (version >= 1 &&
      (!take(version >= 2 ? kLineLinksLength : kLineLinksLengthV1) || !coded(part))) {
    return false;
  }
  // Name, sex, place, the positions with a level count, the tail flag; the tail is any text.
  if (!takePrefixed() || !take(1) || !coded(part) || !takePrefixed()) return false;
  // A level count of 0 is refused here because DecodePositions cannot read cells without a width.
  if (!take(kLinePositionsLength) || !coded(part) || CodeValue(part[0]) == 0) return false;
  return take(1) && (part[0] == u'0' || part[0] == u'1');
}

std::u16string LengthPrefixedText(std::u16string_view text) {
  // The text is cut before it is counted, so the prefix tells how many characters really follow.
  const size_t length = std::min(text.size(), static_cast<size_t>(kLineTextLimit));
  std::u16string out(1, CodeChar(static_cast<int>(length)));
  out.append(text.substr(0, length));
  return out;
}

std::u16string EncodeNumber2(int value) {
  // Two characters hold two base-100 digits: 1234 becomes 12 and 34, written "CY". Values outside
  // 0..9999 take the nearer limit.
  const int x = std::clamp(value, 0, 9999);
  return {CodeChar(x / 100), CodeChar(x % 100)};
}

int DecodeNumber2(std::u16string_view chars) {
  // A missing character counts as 0, so "C" alone reads as 1200.
  const int high = chars.empty() ? 0 : CodeValue(chars[0]);
  const int low = chars.size() < 2 ? 0 : CodeValue(chars[1]);
  return high * 100 + low;
}

void TrimLeadingDashes(std::u16string& text) {
  // For a text of dashes only the search gives npos, which min turns into the full length, so the
  // text becomes empty.
  text.erase(0, std::min(text.find_first_not_of(u'-'), text.size()));
}
