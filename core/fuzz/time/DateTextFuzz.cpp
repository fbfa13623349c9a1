// Fuzz target for the date, time and coordinate readers, in UTF-16 and code page 1251, and for
// the date-time formatters on packed values taken from the input. The whole input is the text;
// its first 16 bytes also give two packed values and its first 8 a double.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/time/CDateTime.h"
#include "core/time/CalendarParts.h"
#include "core/text/CodePage1251.h"
#include "core/time/CoordinateTexts.h"
#include "core/time/DateReaders.h"
#include "core/time/DateTexts.h"
#include "core/time/SpanTexts.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

bool IsValid(const CDateTime& value) {
  int year, month, day, hour, minute, second;
  bool ad;
  value.Get(year, month, day, hour, minute, second, ad);
  return ValidateDateParts(year, month, day, hour, minute, second, ad);
}

template <class T>
T Take(std::string_view bytes, std::size_t at, T fallback) {
  if (bytes.size() < at + sizeof(T)) return fallback;
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

void CheckDateReaders(std::string_view narrow, const std::u16string& wide) {
  int day = -1, month = -1, year = -1, dayA = -2, monthA = -2, yearA = -2;
  bool ad = false, adA = true;
  const bool found = ParseDateText(wide, day, month, year, ad);
  const bool foundA = ParseDateFieldsA(narrow, dayA, monthA, yearA, adA);
  Require(found == foundA && day == dayA && month == monthA && year == yearA && ad == adA,
          "ParseDateText and ParseDateFieldsA differ");

  int hours = -1, minutes = -1, seconds = 77, hoursA = -2, minutesA = -2, secondsA = 77;
  Require(ParseTimeText(wide, hours, minutes, seconds), "ParseTimeText is not true");
  Require(ParseTimeFieldsA(narrow, hoursA, minutesA, secondsA), "ParseTimeFieldsA is not true");
  Require(hours == hoursA && minutes == minutesA && seconds == secondsA,
          "ParseTimeText and ParseTimeFieldsA differ");

  const std::size_t half = narrow.size() / 2;
  std::u16string wideText = wide.substr(0, half);
  std::string narrowText(narrow.substr(0, half));
  const bool stripped = StripSuffix(wideText, std::u16string_view(wide).substr(half));
  Require(stripped == StripSuffixA(narrowText, narrow.substr(half)), "StripSuffix forms differ");
  Require(FromCp1251(narrowText) == wideText, "StripSuffix forms left different texts");
  Require(!stripped || wideText.size() <= half, "StripSuffix grew the text");

  CDateTime value(Take<int64_t>(narrow, 0, 1));
  value.ParseText(wide);
  Require(IsValid(value), "ParseText left an invalid value");
  CDateTime valueA(Take<int64_t>(narrow, 8, 2));
  valueA.ParseTextA(narrow);
  Require(IsValid(valueA), "ParseTextA left an invalid value");
  if (narrow.find('"') == std::string_view::npos) {
    Require(value == valueA, "ParseText and ParseTextA differ without quotes");
  }

  const CDateTime noon = DateFromText(wide);
  Require(noon.GetRaw() == 0 || IsValid(noon), "DateFromText gave an invalid value");
}

void CheckCoordinateReaders(std::string_view narrow, const std::u16string& wide) {
  std::u16string text = wide;
  Require(std::isfinite(ParseLatLonText(text)), "ParseLatLonText");
  Require(text.size() <= wide.size(), "ParseLatLonText grew the text");
  Require(std::isfinite(ParseDegreesMinutesSeconds(wide)), "ParseDegreesMinutesSeconds");
  const double latitude = ParseDegreesWithLetters(wide, u"nNсС.,", u"sSюЮ", 55.75);
  Require(std::isfinite(latitude), "ParseDegreesWithLetters");
  // Letter sets from the input itself.
  const std::u16string_view view(wide);
  const std::size_t third = view.size() / 3;
  Require(std::isfinite(ParseDegreesWithLetters(view.substr(2 * third), view.substr(0, third),
                                                view.substr(third, third), -1)),
          "ParseDegreesWithLetters with input letters");
  (void)narrow;
}

void CheckFormatters(std::string_view narrow, const std::u16string& wide) {
  const CDateTime raw(Take<int64_t>(narrow, 0, 0));
  const CDateTime other(Take<int64_t>(narrow, 8, 0));
  CDateTime valid(0);
  int year, month, day, hour, minute, second;
  bool ad;
  raw.Get(year, month, day, hour, minute, second, ad);
  valid.Set(year, month, day, hour, minute, second, ad, true);
  const int style = narrow.empty() ? 0 : static_cast<unsigned char>(narrow[0]) % 3;
  const bool english = narrow.size() > 1 && (narrow[1] & 1);

  for (const CDateTime& value : {raw, valid}) {
    Require(value.FormatWithCommaA() == ToCp1251(value.FormatWithComma()), "FormatWithCommaA");
    value.Format(true, true);
    value.FormatDate(false);
    value.FormatPattern(wide);
    FormatDateTimeText(value, english, true, style != 0);
    FormatDateValue(value, style);
    std::u16string span;
    const int order = value.FormatSpan(other, span, style, english);
    Require(order >= -1 && order <= 1, "FormatSpan result");
  }
  // A valid value reads back from its own texts.
  CDateTime back(0);
  back.ParseText(valid.Format(true, true));
  Require(back == valid, "ParseText(Format) differs");
  back.ParseText(valid.FormatWithComma());
  Require(back == valid, "ParseText(FormatWithComma) differs");

  const double amount = Take<double>(narrow, 0, 0.0);
  std::u16string text;
  const int sign = FormatDuration(text, style, amount, english);
  Require(sign >= -1 && sign <= 1, "FormatDuration result");
  FormatYears(style, english, amount);
  FormatMonths(style, english, amount);
  FormatCoordinate(amount, u'n', u's');
  FormatCoordinate(Take<double>(narrow, 8, 0.0), u'e', u'w');
  WeekdayGlyph(year, month, day, ad);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kEmpty = 0;
  const std::string_view narrow(data != nullptr ? reinterpret_cast<const char*>(data) : &kEmpty,
                                size);
  const std::u16string wide = FromCp1251(narrow);
  CheckDateReaders(narrow, wide);
  CheckCoordinateReaders(narrow, wide);
  CheckFormatters(narrow, wide);
  return 0;
}
