#include "astro/records/RecordTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "astro/chart/CChart.h"
#include "core/time/DateReaders.h"
#include "core/time/DateTextDetail.h"
#include "core/time/DateTexts.h"
#include "core/text/Format.h"
#include "core/text/LetterCase.h"

void PrependChar(std::u16string& text, char16_t c) { text.insert(text.begin(), c); }

void AppendChar(std::u16string& text, char16_t c) { text.push_back(c); }

void TrimRightChar(std::u16string& text, char16_t c) {
  const size_t keep = text.find_last_not_of(c);
  text.erase(keep == std::u16string::npos ? 0 : keep + 1);
}

namespace {

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The numbers of a date field in the order written (the first four; `count` counts them all)
// and whether a word (a month's name) stands before one of them; an era word after the last
// number is none.
struct DateNumbers {
  std::array<int, 4> values{};
  size_t count = 0;
  bool word = false;
};

DateNumbers NumbersOf(std::u16string_view date) {
  DateNumbers found;
  bool wordSeen = false;
  for (size_t i = 0; i < date.size(); ++i) {
    const char16_t c = date[i];
    if (!IsAsciiDigit(c)) {
      wordSeen = wordSeen || (c > u' ' && c != u'.' && c != u'-' && c != u',');
      continue;
    }
    if (i == 0 || !IsAsciiDigit(date[i - 1])) {
      found.word = found.word || wordSeen;
      ++found.count;
    }
    if (found.count <= found.values.size()) {
      int& number = found.values[found.count - 1];
      if (number < 100000) number = number * 10 + (c - u'0');
    }
  }
  return found;
}

}  // namespace

int HourOfPacked(uint32_t low) { return int((low >> 12) & 0x1F); }

std::u16string LineFieldText(std::u16string_view text, bool keepSemicolons) {
  std::u16string field;
  field.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      field.push_back(u'|');
    } else if (c == u'\n') {
      field.push_back(u'|');
    } else if (c == u';' && !keepSemicolons) {
      field.push_back(u':');
    } else {
      field.push_back(c);
    }
  }
  return field;
}

std::u16string RecordFieldText(std::u16string_view text) {
  std::u16string field = LineFieldText(text, false);
  std::replace(field.begin(), field.end(), u'"', u'\'');
  return field;
}

std::u16string ZoneFieldText(double zoneOffset) {
  const double minutes = std::fabs(zoneOffset) * 1440.0;
  const long total = std::isfinite(minutes) && minutes < 1e9 ? std::lround(minutes) : 0;
  return FormatText(u"%c%02d:%02d:00", zoneOffset < 0 ? u'-' : u'+', int(total / 60),
                    int(total % 60));
}

double ZoneFieldOffset(std::u16string_view field) {
  if (field.empty()) return 0.0;
  const char16_t first = field.front();
  const double sign = first == u'-' ? -1.0 : 1.0;
  if (first < u'0' || first > u'9') field.remove_prefix(1);
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  ParseTimeText(field, hours, minutes, seconds);
  return sign * (hours + minutes / 60.0) / 24.0;
}

int32_t SexFieldValue(std::u16string_view field) {
  const std::u16string_view trimmed = datetext_detail::TrimmedView(field);
  if (trimmed.empty()) return 0;
  switch (UpperCaseChar(trimmed.front())) {
    case u'M':
    case u'М':
      return 1;
    case u'F':
    case u'Ж':
      return 2;
    default:
      return 0;
  }
}

std::u16string NotesFieldText(std::u16string_view field) {
  std::u16string notes(datetext_detail::TrimmedView(field));
  TrimRightChar(notes, u';');
  return notes;
}

std::u16string DateFieldText(const CDateTime& moment) {
  return FormatDateTimeText(moment, true, false, true);
}

std::u16string TimeFieldText(const CDateTime& moment, bool withSeconds) {
  return FormatText(u"%02d:%02d:%02d", HourOfPacked(uint32_t(moment.GetRaw())), moment.GetMinute(),
                    withSeconds ? moment.GetSecond() : 0);
}

bool ReadMomentFields(std::u16string_view date, std::u16string_view time, CDateTime& moment,
                      bool asWritten) {
  const DateNumbers written = NumbersOf(date);
  // A date is at most a day, a month and a year: a field of more numbers is none.
  if (asWritten && written.count > 3) return false;
  int day = 0;
  int month = 0;
  int year = 0;
  bool ad = true;
  if (!ParseDateText(date, day, month, year, ad)) return false;
  // Three numbers alone are the day, the month and the year in the order written, or the year
  // first: never a month read from where a day was written.
  if (asWritten && written.count == 3 && !written.word) {
    const std::array<int, 4>& n = written.values;
    const bool dayFirst = n[0] == day && n[1] == month && n[2] == year;
    const bool yearFirst = n[0] == year && n[1] == month && n[2] == day;
    if (!dayFirst && !yearFirst) return false;
  }
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  ParseTimeText(time, hours, minutes, seconds);
  CDateTime read(0);
  // A date or time that validation would have to correct is not the one written.
  if (!read.Set(year, month, day, hours, minutes, seconds, ad, true) && asWritten) return false;
  moment = read;
  return true;
}

std::u16string RecordTimeText(const CChart& chart) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool ad = true;
  chart.LocalMoment.Get(year, month, day, hour, minute, second, ad);
  const int hours = int(chart.EffectiveZoneOffset() * 24.0);
  return FormatText(ad ? u"%02d.%02d.%04d %02d:%02d  %+d" : u"%02d.%02d.%04d %02d:%02d до н.э. %+d",
                    day, month, year, hour, minute, hours);
}
