#include "core/time/DateReaders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/text/CodePage1251.h"
#include "core/time/DateTextDetail.h"
#include "core/text/LetterCase.h"

using datetext_detail::LeadingInt;
using datetext_detail::TrimmedView;
using datetext_detail::TrimRight;

namespace {

struct EraWord {
  std::u16string_view word;  // upper case
  bool ad;
};

// Tested in this order; the first match wins ("BCE" before "CE").
constexpr std::array<EraWord, 17> kEraWords = {{
    {u"BC", false},
    {u"B.C.", false},
    {u"B.C.E.", false},
    {u"BCE", false},
    {u"AD", true},
    {u"A.D.", true},
    {u"CE", true},
    {u"C.E.", true},
    {u"ДО НЭ", false},
    {u"ДО Н.Э", false},
    {u"ДО Н.Э.", false},
    {u"ДО Р.Х.", false},
    {u"ДО Р.Х", false},
    {u"ОТ Р.Х.", true},
    {u"НЭ", true},
    {u"Н.Э", true},
    {u"Н.Э.", true},
}};

// Numbers are not grown beyond nine digits (they stay inside int); every reader limits its
// parts far below that.
constexpr std::int64_t kNumberCap = 100000000;

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

void GrowNumber(std::int64_t& number, char16_t digit) {
  if (number < kNumberCap) number = number * 10 + (digit - u'0');
}

bool IsDateLetter(char16_t unit) {
  return (unit >= u'A' && unit <= u'z') || (unit >= u'\u0410' && unit <= u'\u042F');
}

bool IsDateSeparator(char16_t unit) {
  return unit == u'\t' || unit == u' ' || unit == u',' || unit == u'-' || unit == u'.';
}

// The month a letter of an upper-cased date text stands for, or 0. Latin and Cyrillic letters
// that look alike are different characters, hence the escapes.
int MonthOfLetter(char16_t letter, bool firstLetter, char16_t secondLetter) {
  switch (letter) {
    case u'\u0044':  // Latin D
    case u'\u0414':  // Д
      return 12;
    case u'\u0046':  // Latin F
    case u'\u0424':  // Ф
      return 2;
    case u'\u0047':  // Latin G
    case u'\u0412':  // В
      return 8;
    case u'\u004C':  // Latin L
    case u'\u041B':  // Л
      return 7;
    case u'\u004E':  // Latin N
    case u'\u041D':  // Н
      if (firstLetter) return 11;
      return secondLetter == u'\u0041' ? 1 : 6;  // Latin A: JANUARY
    case u'\u004F':                              // Latin O
    case u'\u041E':                              // О
      return 10;
    case u'\u0050':  // Latin P
    case u'\u041F':  // П
      return 4;
    case u'\u0052':  // Latin R
    case u'\u0420':  // Р
      return 3;
    case u'\u0053':  // Latin S
    case u'\u0421':  // С
      return 9;
    case u'\u0059':  // Latin Y
    case u'\u0419':  // Й
      return 5;
    case u'\u042F':  // Я
      return firstLetter ? 1 : 5;
    default:
      return 0;
  }
}

// The state of one date scan.
class DateScan {
 public:
  // Scans an upper-cased text that ends with a separator; true when day, month and year were
  // all found.
  bool Run(std::u16string_view text) {
    for (const char16_t unit : text) {
      if (IsDateLetter(unit)) {
        OnLetter(unit);
      } else if (IsDigit(unit)) {
        GrowNumber(number_, unit);
        if (digits_.size() < 32) digits_ += unit;
      } else if (IsDateSeparator(unit)) {
        const Step step = EndNumber();
        if (step == Step::kDone) return true;
        if (step == Step::kStop) break;
      }
    }
    if (month_ == 0) month_ = 1;
    return hasDay_ && hasMonth_ && hasYear_;
  }

  int day() const { return day_; }
  int month() const { return month_; }
  int year() const { return year_; }

 private:
  enum class Step { kGoOn, kStop, kDone };

  void OnLetter(char16_t letter) {
    ++letters_;
    if (letters_ == 2) secondLetter_ = letter;
    const bool first = letters_ == 1;
    if (first && hasMonth_) {
      // A month taken from a number before the first letter was a day or a year.
      if (!hasDay_) {
        day_ = month_;
        hasDay_ = true;
      } else if (!hasYear_) {
        year_ = month_;
        hasYear_ = true;
      }
      hasMonth_ = false;
    }
    if (!hasMonth_) {
      const int month = MonthOfLetter(letter, first, secondLetter_);
      if (month != 0) {
        month_ = month;
        hasMonth_ = true;
      }
    }
  }

  Step EndNumber() {
    const int n = static_cast<int>(number_);
    std::u16string typed;
    typed.swap(digits_);
    number_ = 0;
    if (n <= 0) return Step::kGoOn;
    if (n > 10000) {
      // The digits as typed are DDMMYYYY.
      const std::u16string_view digits(typed);
      day_ = LeadingInt(digits.substr(0, 2));
      month_ = LeadingInt(digits.substr(2, 2));
      year_ = LeadingInt(digits.substr(4));
      return Step::kDone;
    }
    if (n > 31 || typed.size() >= 3) return TakeYear(n);
    if (n >= 13) return TakeDay(n);
    return TakeSmall(n);
  }

  // A number above 31 or typed with three or more digits is the year; a year read before from
  // a small number was the day, or the month when the day is known.
  Step TakeYear(int n) {
    if (hasYear_) MoveEarlier(year_, day_, hasDay_);
    year_ = n;
    hasYear_ = true;
    return Step::kGoOn;
  }

  // 13..31 can only be the day; a day read before was the year, or the month when the year is
  // known.
  Step TakeDay(int n) {
    if (hasDay_) MoveEarlier(day_, year_, hasYear_);
    day_ = n;
    hasDay_ = true;
    return Step::kGoOn;
  }

  // Gives an earlier number to `part` when that is not known yet, else to the month when that
  // is not known yet; both then count as found.
  void MoveEarlier(int earlier, int& part, bool& hasPart) {
    if (!hasPart) {
      part = earlier;
    } else if (!hasMonth_) {
      month_ = earlier;
    }
    hasPart = true;
    hasMonth_ = true;
  }

  // 1..12: the day, the month or a (two-digit) year, by what is known already.
  Step TakeSmall(int n) {
    if (hasMonth_) {
      if (!hasYear_) {
        year_ = n;
        hasYear_ = true;
        return hasDay_ ? Step::kStop : Step::kGoOn;
      }
      if (!hasDay_) {
        day_ = n;
        hasDay_ = true;
      }
      return Step::kStop;
    }
    if (hasYear_) {
      month_ = n;
      hasMonth_ = true;
      return hasDay_ ? Step::kStop : Step::kGoOn;
    }
    if (!hasDay_) {
      day_ = n;
      hasDay_ = true;
    } else {
      month_ = n;
      hasMonth_ = true;
    }
    return Step::kGoOn;
  }

  std::int64_t number_ = 0;
  std::u16string digits_;  // the digits of the number as typed (the first 32)
  int letters_ = 0;
  char16_t secondLetter_ = 0;
  int day_ = 0;
  int month_ = 0;
  int year_ = 0;
  bool hasDay_ = false;
  bool hasMonth_ = false;
  bool hasYear_ = false;
};

bool IsTimeSeparator(char16_t unit) {
  return unit == u'\t' || unit == u' ' || unit == u',' || unit == u'.' || unit == u':';
}

}  // namespace

bool StripSuffix(std::u16string& text, std::u16string_view word) {
  if (word.size() > text.size()) return false;
  const std::size_t start = text.size() - word.size();
  if (!EqualsNoCase(std::u16string_view(text).substr(start), word)) return false;
  text.resize(start);
  TrimRight(text);
  return true;
}

bool StripSuffixA(std::string& text, std::string_view word) {
  std::u16string wide = FromCp1251(text);
  if (!StripSuffix(wide, FromCp1251(word))) return false;
  text = ToCp1251(wide);
  return true;
}

bool ParseDateText(std::u16string_view text, int& day, int& month, int& year, bool& ad) {
  day = 0;
  month = 0;
  year = 0;
  ad = true;
  std::u16string work = UpperCaseText(TrimmedView(text));
  for (const EraWord& era : kEraWords) {
    if (StripSuffix(work, era.word)) {
      ad = era.ad;
      break;
    }
  }
  work += u' ';
  if (work.size() <= 6) return false;
  const std::u16string_view typed(work);
  if (work.size() == 7 && std::all_of(work.begin(), work.end() - 1, IsDigit)) {
    // Six digits: DDMMYY, the year as typed.
    day = LeadingInt(typed.substr(0, 2));
    month = LeadingInt(typed.substr(2, 2));
    year = LeadingInt(typed.substr(4, 2));
    return true;
  }
  DateScan scan;
  const bool found = scan.Run(typed);
  day = scan.day();
  month = scan.month();
  year = scan.year();
  return found;
}

void ParseDateFields(std::u16string_view text, int& day, int& month, int& year, bool& ad) {
  ParseDateText(text, day, month, year, ad);
}

bool ParseDateFieldsA(std::string_view text, int& day, int& month, int& year, bool& ad) {
  return ParseDateText(FromCp1251(text), day, month, year, ad);
}

bool ParseTimeText(std::u16string_view text, int& hours, int& minutes, int& seconds) {
  // Read where it lies: the trimmed text with one closing blank, letters taken in upper case.
  const std::u16string_view typed = TrimmedView(text);
  const std::size_t size = typed.size() + 1;
  if (size <= 3) {
    hours = LeadingInt(typed);
    minutes = 0;
    return true;
  }
  if (size == 5) {
    hours = LeadingInt(typed.substr(0, 2));
    minutes = LeadingInt(typed.substr(2, 2));
    return true;
  }
  if (size == 6) {
    hours = LeadingInt(typed.substr(0, 2));
    minutes = LeadingInt(typed.substr(3, 2));
    return true;
  }
  hours = 0;
  minutes = 0;
  enum { kNoMarker, kMorning, kAfternoon } marker = kNoMarker;
  std::int64_t number = 0;
  int stored = 0;
  bool afterSeparator = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t unit = i < typed.size() ? UpperCaseChar(typed[i]) : u' ';
    if (IsTimeSeparator(unit)) {
      if (!afterSeparator) {
        const int value = static_cast<int>(number);
        if (stored == 0) {
          hours = value;
        } else if (stored == 1) {
          minutes = value;
        } else {
          seconds = value;
        }
        ++stored;
        number = 0;
      }
      afterSeparator = true;
      continue;
    }
    afterSeparator = false;
    if (IsDigit(unit)) {
      GrowNumber(number, unit);
    } else if (unit == u'A') {
      marker = kMorning;
    } else if (unit == u'P') {
      marker = kAfternoon;
    }
  }
  if (marker == kAfternoon && hours < 12) hours += 12;
  if (marker == kMorning && hours == 12) hours = 0;
  return true;
}

void ParseTimeFields(std::u16string_view text, int& hours, int& minutes, int& seconds) {
  ParseTimeText(text, hours, minutes, seconds);
}

bool ParseTimeFieldsA(std::string_view text, int& hours, int& minutes, int& seconds) {
  return ParseTimeText(FromCp1251(text), hours, minutes, seconds);
}

CDateTime DateFromText(std::u16string_view text) {
  int day = 0, month = 0, year = 0;
  bool ad = true;
  if (!ParseDateText(text, day, month, year, ad)) return CDateTime(0);
  CDateTime value(0);
  value.Set(year, month, day, 12, 0, 0, ad, true);
  return value;
}
