#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "astro/chart/CChart.h"
#include "astro/codec/ChartLineCodec.h"
#include "astro/chart/CodeAlphabet.h"
#include "astro/atlas/ZoneRules.h"
#include "core/text/BasicTextSplitter.h"
#include "core/time/CoordinateTexts.h"
#include "core/time/DateReaders.h"
#include "core/text/NumberReaders.h"

namespace {

constexpr std::u16string_view kPrefix = u"QF";
constexpr std::u16string_view kLinksTemplate = u"@@000000000000";
constexpr std::u16string_view kEraMarker = u"BC";
constexpr int kZoneBodies = 5;         // bodies a zone character holds
constexpr int kChainPairs = 5;         // pairs of chain ends of bodies 0..9
constexpr int kDigitPairs = 7;         // pairs of digits of bodies 0..13
constexpr double kNoise = 1e-7;        // what floating noise may take from a whole value
constexpr int64_t kNoCode = -1000000;  // a whole part that no character holds

// The whole part of `value` toward zero, a hair of floating noise forgiven; kNoCode for values
// far outside what a character holds.
int64_t WholeOf(double value) {
  if (!(std::fabs(value) < 1e6)) return kNoCode;
  return static_cast<int64_t>(std::trunc(value + (value < 0 ? -kNoise : kNoise)));
}

char16_t CodeOf(int64_t n) { return CodeChar(n >= 0 && n <= 100 ? static_cast<int>(n) : 0); }

// `text` on one line: CR LF, CR and LF each become "|".
std::u16string OneLine(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out += u'|';
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Appends `value` in decimal digits, zero-padded to `width`, with "-" when negative.
void AppendNumber(std::u16string& out, int64_t value, int width) {
  if (value < 0) out += u'-';
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char16_t digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  for (int i = count; i < width; ++i) out += u'0';
  while (count > 0) out += digits[--count];
}

// "+03:00:00": sign, whole hours and whole minutes of an offset in days.
std::u16string ZoneClockText(double offset) {
  double minutes = std::floor(std::fabs(offset) * 24.0 * 60.0 + 1e-6);
  if (!(minutes < 1e7)) minutes = 0;
  const int64_t whole = static_cast<int64_t>(minutes);
  std::u16string text(1, offset < 0 ? u'-' : u'+');
  AppendNumber(text, whole / 60, 2);
  text += u':';
  AppendNumber(text, whole % 60, 2);
  text += u":00";
  return text;
}

// Section C: date, zone in whole hours, whole degrees of the coordinates.
std::u16string DateCode(const CChart& chart, double zone) {
  const CDateTime::Parts local = chart.LocalMoment.GetParts();
  const int64_t latitude = WholeOf(chart.Latitude);
  std::u16string code;
  code += CodeOf(local.year / 100);
  code += CodeOf(local.year % 100);
  code += CodeOf(local.month);
  code += CodeOf(local.day);
  code += CodeOf(local.hour);
  code += CodeOf(local.minute);
  code += CodeOf(24 + WholeOf(zone * 24.0));
  code += CodeOf(latitude / 100);
  code += CodeOf(latitude % 100);
  code += CodeOf(WholeOf(chart.Longitude));
  return code;
}

// Section D: zone bits of bodies 0..9, chain ends of bodies 0..9, digits of bodies 0..13.
std::u16string LinksCode(const CChart& chart) {
  std::u16string code(kLinksTemplate);
  for (int i = 0; i < 2 * kZoneBodies; ++i) {
    if (chart.Planets[i].Zone) code[i / kZoneBodies] |= char16_t(1u << (i % kZoneBodies));
  }
  for (int k = 0; k < kChainPairs; ++k) {
    code[2 + k] =
        CodeOf(int64_t{chart.Planets[2 * k].ChainEnd} * 10 + chart.Planets[2 * k + 1].ChainEnd);
  }
  for (int k = 0; k < kDigitPairs; ++k) {
    code[2 + kChainPairs + k] =
        CodeOf(int64_t{chart.Planets[2 * k].Digit} * 10 + chart.Planets[2 * k + 1].Digit);
  }
  return code;
}

void DecodeLinks(CChart& chart, std::u16string_view code) {
  for (int i = 0; i < 2 * kZoneBodies; ++i) {
    chart.Planets[i].Zone = ((code[i / kZoneBodies] >> (i % kZoneBodies)) & 1) != 0;
  }
  for (int k = 0; k < kChainPairs; ++k) {
    const int value = CodeValue(code[2 + k]);
    chart.Planets[2 * k].ChainEnd = static_cast<uint8_t>(value / 10);
    chart.Planets[2 * k + 1].ChainEnd = static_cast<uint8_t>(value % 10);
  }
  if (code.size() < static_cast<size_t>(kLineLinksLength)) return;
  for (int k = 0; k < kDigitPairs; ++k) {
    const int value = CodeValue(code[2 + kChainPairs + k]);
    chart.Planets[2 * k].Digit = value / 10;
    chart.Planets[2 * k + 1].Digit = value % 10;
  }
}

// "%s;%s;%s;%d;%s", with ";BC" after it before the common era; the place name has ";" made ":"
// and '"' made "'" (its reader splits with quotes) and is shortened until the whole text fits
// its length prefix.
std::u16string PlaceText(const CChart& chart, double zone) {
  std::u16string place = OneLine(chart.Place);
  std::replace(place.begin(), place.end(), u';', u':');
  std::replace(place.begin(), place.end(), u'"', u'\'');
  if (place.size() > static_cast<size_t>(kLinePlaceLimit)) place.resize(kLinePlaceLimit);
  std::u16string rest(1, u';');
  rest += FormatCoordinate(chart.Latitude, u'n', u's');
  rest += u';';
  rest += FormatCoordinate(chart.Longitude, u'e', u'w');
  rest += u';';
  AppendNumber(rest, chart.ZoneMode, 1);
  rest += u';';
  rest += ZoneClockText(zone);
  if (!chart.LocalMoment.IsAD()) {
    rest += u';';
    rest += kEraMarker;
  }
  const size_t room = static_cast<size_t>(kLineTextLimit);
  if (place.size() + rest.size() > room) place.resize(rest.size() < room ? room - rest.size() : 0);
  return place + rest;
}

// True when `text` has the form of a coordinate item: digits, signs, direction letters and
// decimal marks, starting with a digit or a sign.
bool IsCoordinateItem(std::u16string_view text) {
  constexpr std::u16string_view kMarks = u"-+.,nNсСsSюЮeEвВwWзЗ";
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  if (text.empty() || !(digit(text.front()) || text.front() == u'-' || text.front() == u'+'))
    return false;
  return std::all_of(text.begin(), text.end(), [&](char16_t c) {
    return digit(c) || kMarks.find(c) != std::u16string_view::npos;
  });
}

// Items 0..5 of the place text by position, views into it; a leading ";" stands for an empty
// place name. Quotes group items; where they break up the place name of another writer
// (посёлок "Красный Октябрь") so that no coordinate follows it, the text is split again
// without them.
class PlaceItems {
 public:
  explicit PlaceItems(std::u16string_view text)
      : text_(text), shift_(!text.empty() && text.front() == u';' ? 1 : 0) {
    Split(true);
    if (text.find(u'"') == std::u16string_view::npos || IsCoordinateItem(At(1))) return;
    Split(false);
    if (!IsCoordinateItem(At(1))) Split(true);
  }
  // Whether item `index` is there and is not the lone "#" of an absent value.
  bool Has(int index) const {
    if (index < shift_) return true;
    const int item = index - shift_;
    return item < Kept() && items_[size_t(item)] != u"#";
  }
  // Item `index`; empty for one not there.
  std::u16string_view At(int index) const {
    const int item = index - shift_;
    return item >= 0 && item < Kept() ? items_[size_t(item)] : std::u16string_view();
  }

 private:
  static constexpr int kKept = 6;  // items the reader looks at

  void Split(bool quotes) {
    count_ = 0;
    SplitTextItems(text_, 0, u';', true, quotes, [this](size_t offset, size_t length) {
      if (count_ < kKept) items_[size_t(count_)] = text_.substr(offset, length);
      ++count_;
    });
  }
  int Kept() const { return std::min(count_, kKept); }

  std::u16string_view text_;
  int shift_;
  std::array<std::u16string_view, kKept> items_{};
  int count_ = 0;
};

// Reads the place text into the chart; the moment of section C is already set.
void DecodePlaceText(CChart& chart, std::u16string_view text) {
  const PlaceItems items(text);
  if (items.Has(0)) chart.Place = items.At(0);
  if (items.Has(1)) {
    chart.Latitude = ParseDegreesWithLetters(items.At(1), u"nNсС.,", u"sSюЮ", chart.Latitude);
  }
  if (items.Has(2)) {
    chart.Longitude = ParseDegreesWithLetters(items.At(2), u"eEвВ.,", u"wWзЗ", chart.Longitude);
  }
  if (items.Has(3)) {
    size_t end = 0;
    const int64_t mode = ParseIntW(items.At(3), end);
    chart.ZoneMode = static_cast<int32_t>(std::clamp<int64_t>(
        mode, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  }
  if (items.Has(4) && !items.At(4).empty()) {
    const std::u16string_view zone = items.At(4);
    int hours = 0, minutes = 0, seconds = 0;
    ParseTimeText(zone.substr(1), hours, minutes, seconds);
    const double sign = zone.front() == u'-' ? -1.0 : 1.0;
    chart.ZoneOffset = sign * (hours + minutes / 60.0) / 24.0;
  }
  if (items.Has(5) && items.At(5) == kEraMarker) {
    const CDateTime::Parts p = chart.LocalMoment.GetParts();
    chart.LocalMoment.Set(p.year, p.month, p.day, p.hour, p.minute, p.second, false, true);
  }
  // The line holds the offset in effect; the chart keeps the stated one under its rule.
  if (chart.ZoneMode == -1) chart.ZoneOffset -= OffsetWithDefaultDst(0.0, chart.LocalMoment);
}

}  // namespace

std::u16string CChart::EncodeText(bool baseRecord) const {
  const double zone = EffectiveZoneOffset();
  std::u16string line;
  line.reserve(3 + kLineFormulaLength + kLineSignsLength + kLineDateLength + kLineLinksLength +
               2 * (kLineTextLimit + 1) + 1 + kLinePositionsLength + 1 + TailText.size());
  if (!baseRecord) {
    line += kPrefix;
    line += u'2';
  }
  for (int i = 0; i < kFormulaBodyCount; ++i) line += BodyCode(Planets[i], kBodyCodeFormula, 0);
  for (int i = 0; i < kFormulaBodyCount; ++i) line += BodyCode(Planets[i], kBodyCodeSign, 0);
  line += DateCode(*this, zone);
  line += LinksCode(*this);
  if (!baseRecord) line += LengthPrefixedText(OneLine(Name));
  line += CodeOf(Sex);
  line += LengthPrefixedText(PlaceText(*this, zone));
  line += EncodePositions();
  line += TailFlag ? u'1' : u'0';
  line += OneLine(TailText);
  return line;
}

void CChart::DecodeText(std::u16string_view text, bool baseRecord) {
  int version = 2;
  if (!baseRecord) {
    if (text.substr(0, kPrefix.size()) == kPrefix) {
      version = text.size() > kPrefix.size() ? text[kPrefix.size()] - u'0' : 0;
      text.remove_prefix(std::min<size_t>(text.size(), kPrefix.size() + 1));
    } else {
      version = 0;
    }
  }
  // Takes the next `count` characters, or none when fewer remain.
  auto take = [&text](size_t count, std::u16string_view& part) {
    if (text.size() < count) return false;
    part = text.substr(0, count);
    text.remove_prefix(count);
    return true;
  };
  std::u16string_view part;
  if (!take(kLineFormulaLength, part)) return;
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    BodyDecode(Planets[i], part.substr(i, 1), kBodyCodeFormula, 0, Type);
  }
  if (!take(kLineSignsLength, part)) return;
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    BodyDecode(Planets[i], part.substr(2 * i, 2), kBodyCodeSign, 0, Type);
  }
  if (!take(kLineDateLength, part)) return;
  DecodeDateCode(*this, part);
  if (version >= 1) {
    if (!take(version >= 2 ? kLineLinksLength : kLineLinksLengthV1, part)) {
      UpdateJulianDay();
      return;
    }
    DecodeLinks(*this, part);
  }
  // A length-prefixed text: 1 read into `value`, 0 empty, -1 when the line ends inside it.
  auto takePrefixed = [&text, &take](std::u16string_view& value) {
    const int length = CodeValue(text.front());
    text.remove_prefix(1);
    if (length == 0) return 0;
    return take(static_cast<size_t>(length), value) ? 1 : -1;
  };
  if (!baseRecord && !text.empty()) {
    const int read = takePrefixed(part);
    if (read < 0) text = {};
    if (read > 0) Name = part;
  }
  if (!text.empty()) {
    Sex = CodeValue(text.front());
    text.remove_prefix(1);
  }
  if (!text.empty()) {
    const int read = takePrefixed(part);
    if (read < 0) text = {};
    if (read > 0) DecodePlaceText(*this, part);
  }
  UpdateJulianDay();
  if (text.empty() || !DecodePositions(text)) return;
  if (text.size() > static_cast<size_t>(kLinePositionsLength)) {
    TailFlag = text[kLinePositionsLength] == u'1';
    TailText = text.substr(kLinePositionsLength + 1);
    TailPositions = TailFlag ? text.substr(0, kLinePositionsLength) : std::u16string_view();
  } else {
    TailFlag = false;
    TailText.clear();
    TailPositions.clear();
  }
}

std::u16string CChart::EncodePositions() const {
  int64_t width = LevelCount;
  for (int i = 0; i < kFormulaBodyCount; ++i) width = std::max(width, int64_t{Planets[i].Row} + 1);
  std::u16string code(1, CodeOf(width));
  const int cellWidth = static_cast<int>(std::clamp<int64_t>(width, 0, 1000));
  for (int i = 0; i < kFormulaBodyCount; ++i)
    code += BodyCode(Planets[i], kBodyCodeCell, cellWidth);
  return code;
}

bool CChart::DecodePositions(std::u16string_view text) {
  if (text.empty()) return false;
  const int width = CodeValue(text.front());
  if (width == 0) return false;
  LevelCount = width;
  for (int i = 0; i < kFormulaBodyCount; ++i) {
    const size_t at = 1 + 2 * static_cast<size_t>(i);
    if (at >= text.size()) break;
    BodyDecode(Planets[i], text.substr(at, 2), kBodyCodeCell, width, Type);
  }
  return true;
}
