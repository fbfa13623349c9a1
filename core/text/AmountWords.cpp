#include "core/text/AmountWords.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/memory/StoreLock.h"
#include "core/text/CodePage1251.h"
#include "core/text/LetterCase.h"
#include "core/time/DateTextDetail.h"
#include "core/time/SpanTexts.h"
#include "platform/MessageBox.h"

namespace {

using Words = std::array<std::u16string_view, 10>;

// [english]
constexpr std::array<Words, 2> kHundreds = {{
    {u"", u"сто ", u"двести ", u"триста ", u"четыреста ", u"пятьсот ", u"шестьсот ", u"семьсот ",
     u"восемьсот ", u"девятьсот "},
    {u"", u"one hundred ", u"two hundred ", u"three hundred ", u"four hundred ", u"five hundred ",
     u"six hundred ", u"seven hundred ", u"eight hundred ", u"nine hundred "},
}};
constexpr std::array<Words, 2> kUnits = {{
    {u"", u"один ", u"два ", u"три ", u"четыре ", u"пять ", u"шесть ", u"семь ", u"восемь ",
     u"девять "},
    {u"", u"one ", u"two ", u"three ", u"four ", u"five ", u"six ", u"seven ", u"eight ", u"nine "},
}};
constexpr std::array<Words, 2> kTeens = {{
    {u"десять ", u"одиннадцать ", u"двенадцать ", u"тринадцать ", u"четырнадцать ",
     u"пятнадцать ", u"шестнадцать ", u"семнадцать ", u"восемнадцать ", u"девятнадцать "},
    {u"ten ", u"eleven ", u"twelve ", u"thirteen ", u"fourteen ", u"fifteen ", u"sixteen ",
     u"seventeen ", u"eighteen ", u"nineteen "},
}};
constexpr std::array<Words, 2> kTens = {{
    {u"", u"", u"двадцать ", u"тридцать ", u"сорок ", u"пятьдесят ", u"шестьдесят ", u"семьдесят ",
     u"восемьдесят ", u"девяносто "},
    {u"", u"", u"twenty ", u"thirty ", u"forty ", u"fifty ", u"sixty ", u"seventy ", u"eighty ",
     u"ninety "},
}};

using Forms = std::array<std::u16string_view, 3>;

// Russian scale words by level 1..4, in the three plural forms.
constexpr std::array<Forms, 5> kScaleRu = {{
    {u"рубль ", u"рубля ", u"рублей "},
    {u"тысяча ", u"тысячи ", u"тысяч "},
    {u"миллион ", u"миллиона ", u"миллионов "},
    {u"миллиард ", u"миллиарда ", u"миллиардов "},
    {u"триллион ", u"триллиона ", u"триллионов "},
}};
constexpr std::array<std::u16string_view, 5> kScaleEn = {u"", u"thousand ", u"million ",
                                                         u"billion ", u"trillion "};
constexpr Forms kKopecks = {u"копейка", u"копейки", u"копеек"};

// Whole digits kept by the speller; more are cut from the front.
constexpr std::size_t kMaxWholeDigits = 15;

int Digit(char16_t unit) { return unit >= u'0' && unit <= u'9' ? unit - u'0' : 0; }
bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Plural form 0 (one), 1 (a few) or 2 (many) of a group ending in `tens` and `units`.
int GroupForm(int tens, int units) { return PluralForm(tens * 10 + units, false); }

std::size_t Index(int digit) { return static_cast<std::size_t>(digit < 0 || digit > 9 ? 0 : digit); }

// The two kopeck digits of the decimals after the separator: the third decimal rounds the
// second up unless it is a 9 (no carry).
std::u16string KopeckDigits(std::u16string_view decimals) {
  std::u16string digits = u"00";
  for (std::size_t i = 0; i < 2 && i < decimals.size(); ++i) {
    digits[i] = IsDigit(decimals[i]) ? decimals[i] : u'0';
  }
  if (decimals.size() >= 3 && Digit(decimals[2]) >= 5 && digits[1] < u'9') ++digits[1];
  return digits;
}

void AppendGroup(std::u16string& out, int hundreds, int tens, int units, WordGender gender,
                 bool english) {
  const std::size_t lang = english ? 1 : 0;
  out += kHundreds[lang][Index(hundreds)];
  if (tens == 1) {
    out += kTeens[lang][Index(units)];
    return;
  }
  out += kTens[lang][Index(tens)];
  if (!english && gender == WordGender::kFeminine && (units == 1 || units == 2)) {
    out += units == 1 ? u"одна " : u"две ";
  } else {
    out += kUnits[lang][Index(units)];
  }
}

std::u16string_view ScaleView(int hundreds, int tens, int units, bool english, int level,
                              bool shortForm) {
  if (hundreds == 0 && tens == 0 && units == 0) return {};
  if (level < 0 || level > 4) return {};
  const int form = GroupForm(tens, units);
  if (level == 0) {
    if (shortForm) return english ? u"USD" : u"руб. ";
    if (english) return form == 0 ? u"US dollar" : u"US dollars";
  }
  if (english) return kScaleEn[static_cast<std::size_t>(level)];
  return kScaleRu[static_cast<std::size_t>(level)][static_cast<std::size_t>(form)];
}

// Appends the kopeck part of the speller's mode to `out`.
void AppendKopecks(std::u16string& out, const std::u16string& digits, int mode, bool english) {
  const int tens = Digit(digits[0]);
  const int units = Digit(digits[1]);
  const bool zero = tens == 0 && units == 0;
  const std::u16string_view cents = u"cents";
  switch (mode) {
    case 1:
      if (zero) {
        out += english ? u" zero cents" : u" ноль коп.";
        return;
      }
      out += u' ';
      AppendGroup(out, 0, tens, units, WordGender::kFeminine, english);
      out += english ? cents : u"коп.";
      return;
    case 2:
      out += u' ';
      out += digits;
      out += english ? u" cents" : u" коп.";
      return;
    case 3:
      out += u' ';
      out += digits;
      out += u' ';
      out += english ? cents : KopeckWord(tens, units);
      return;
    default:
      if (zero) {
        out += english ? u" zero cents" : u" ноль копеек";
        return;
      }
      out += u' ';
      AppendGroup(out, 0, tens, units, WordGender::kFeminine, english);
      out += english ? cents : KopeckWord(tens, units);
  }
}

// Collapses runs of blanks to one, trims both ends and upper-cases the first character.
void Tidy(std::u16string& text) {
  std::size_t out = 0;
  for (std::size_t in = 0; in < text.size(); ++in) {
    if (text[in] == u' ' && out > 0 && text[out - 1] == u' ') continue;
    text[out++] = text[in];
  }
  text.resize(out);
  datetext_detail::Trim(text);
  if (!text.empty()) text[0] = UpperCaseChar(text[0]);
}

std::u16string Initial(std::u16string_view name) {
  return std::u16string{UpperCaseChar(name[0]), u'.'};
}

}  // namespace

std::u16string GroupInWords(int hundreds, int tens, int units, WordGender gender, bool english) {
  std::u16string text;
  AppendGroup(text, hundreds, tens, units, gender, english);
  return text;
}

std::u16string ScaleWord(int hundreds, int tens, int units, bool english, int level,
                         bool shortForm) {
  return std::u16string(ScaleView(hundreds, tens, units, english, level, shortForm));
}

std::u16string_view KopeckWord(int tens, int units) {
  return kKopecks[static_cast<std::size_t>(GroupForm(tens, units))];
}

std::u16string SpellCurrency(std::u16string_view amount, int mode, bool english) {
  if (mode < 0 || mode > 3) mode = 0;
  std::u16string text;
  text.reserve(amount.size());
  bool negative = false;
  for (char16_t unit : amount) {
    if (unit == u'-') {
      negative = true;
    } else {
      text.push_back(unit);
    }
  }
  std::size_t separator = text.rfind(u'.');
  if (separator == std::u16string::npos) separator = text.rfind(u',');
  const std::u16string_view view(text);
  const std::u16string kopecks = KopeckDigits(
      separator == std::u16string::npos ? std::u16string_view() : view.substr(separator + 1));
  std::u16string whole;
  bool zero = true;
  for (char16_t unit : view.substr(0, separator)) {
    if (!IsDigit(unit)) continue;
    whole.push_back(unit);
    if (unit != u'0') zero = false;
  }
  if (zero) whole = u"0";
  if (whole.size() > kMaxWholeDigits) {
    ShowMessageOutsideStoreLock(u"Currency overflow!\nSurplus is lost...", u"Currency Speller",
                                platform::MB_OK);
    whole.erase(0, whole.size() - kMaxWholeDigits);
  }
  std::u16string words;
  words.reserve(160);
  if (mode == 2) {
    if (negative) words.push_back(u'-');
    words += whole;
    words += u" руб.";
    AppendKopecks(words, kopecks, mode, english);
    return words;
  }

  zero = whole.find_first_not_of(u'0') == std::u16string::npos;
  if (zero) {
    words = mode == 1 ? (english ? u"0 USD" : u"0 руб.")
                      : (english ? u"Zero US dollars" : u"Ноль рублей");
    AppendKopecks(words, kopecks, mode, english);
    return words;
  }
  char16_t digits[kMaxWholeDigits];
  std::fill(digits, digits + kMaxWholeDigits - whole.size(), u'0');
  std::copy(whole.begin(), whole.end(), digits + kMaxWholeDigits - whole.size());
  if (negative) words.push_back(u'-');
  for (int level = 4; level >= 0; --level) {
    const std::size_t at = static_cast<std::size_t>(4 - level) * 3;
    const int h = Digit(digits[at]);
    const int t = Digit(digits[at + 1]);
    const int u = Digit(digits[at + 2]);
    AppendGroup(words, h, t, u, level == 1 ? WordGender::kFeminine : WordGender::kMasculine,
                english);
    words += ScaleView(h, t, u, english, level, mode == 1 && level == 0);
    if (level == 0 && h == 0 && t == 0 && u == 0) {
      if (english) {
        words += mode == 1 ? u"USD" : u"US dollars";
      } else {
        words += mode == 1 ? u"руб." : u"рублей";
      }
    }
  }
  Tidy(words);
  AppendKopecks(words, kopecks, mode, english);
  return words;
}

std::u16string ShortPersonName(std::u16string_view surname, std::u16string_view firstName,
                               std::u16string_view patronymic) {
  std::u16string text;
  if (!surname.empty()) {
    std::u16string rest;
    if (!firstName.empty()) {
      rest = Initial(firstName);
      if (!patronymic.empty()) rest += Initial(patronymic);
    } else {
      rest = patronymic;
    }
    text = surname;
    if (!rest.empty()) {
      text += u' ';
      text += rest;
    }
  } else {
    text = firstName;
    if (!patronymic.empty()) {
      if (!text.empty()) text += u' ';
      text += patronymic;
    }
  }
  return text.empty() ? u"..." : text;
}

std::u16string NormalizeNumberText(std::u16string_view text) {
  text = datetext_detail::TrimmedView(text);
  std::u16string reversed;
  bool separatorSeen = false;
  for (std::size_t i = text.size(); i-- > 0;) {
    const char16_t unit = text[i];
    if (IsDigit(unit)) {
      reversed.push_back(unit);
    } else if ((unit == u'.' || unit == u',') && !separatorSeen) {
      separatorSeen = true;
      // The digits after the separator sit reversed at the front: keep their first three.
      if (reversed.size() > 3) reversed.erase(0, reversed.size() - 3);
      reversed.push_back(u'.');
    }
  }
  return std::u16string(reversed.rbegin(), reversed.rend());
}

std::string SpellCurrencyA(std::string_view amount, int mode, bool english) {
  return ToCp1251(SpellCurrency(FromCp1251(amount), mode, english));
}

std::string GroupInWordsA(int hundreds, int tens, int units, WordGender gender, bool english) {
  return ToCp1251(GroupInWords(hundreds, tens, units, gender, english));
}

std::string ScaleWordA(int hundreds, int tens, int units, bool english, int level,
                       bool shortForm) {
  return ToCp1251(ScaleWord(hundreds, tens, units, english, level, shortForm));
}

std::string KopeckWordA(int tens, int units) { return ToCp1251(KopeckWord(tens, units)); }
