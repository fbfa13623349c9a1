// Readings of a typed value as another kind, its text form, texts put into it, its conversion in
// place and its negation.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/memory/StoreLock.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/CMMStringPool.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/RecordShortName.h"
#include "core/store/StoreUtilities.h"
#include "core/store/ValueKinds.h"
#include "core/store/enS.h"
#include "core/text/Currency.h"
#include "core/text/Format.h"
#include "core/text/NumberReaders.h"
#include "core/text/Saturating.h"
#include "core/time/DateTexts.h"

namespace {

constexpr std::u16string_view kTruthWords[] = {u"true", u"True", u"yes", u"Yes", u"да", u"Да"};

// True when index is the pool index of one of the six truth words. The words are interned on
// first use, and again whenever the string pool has been reset since.
bool IsTruthWord(uint32_t index) {
  if (index == 0) return false;
  StoreLockGuard lock;
  struct Words {
    uint32_t generation = 0;  // no pool has generation 0
    uint32_t index[std::size(kTruthWords)] = {};
  };
  static Words words;
  CMMStringPool& pool = StringPool();
  if (words.generation != pool.Generation()) {
    for (size_t i = 0; i < std::size(kTruthWords); ++i)
      words.index[i] = pool.Intern(kTruthWords[i]);
    words.generation = pool.Generation();
  }
  for (uint32_t word : words.index) {
    if (word == index) return true;
  }
  return false;
}

// The pool text of word 0, whatever the kind.
std::u16string_view PoolText(const CJValue& value) {
  int32_t length = 0;
  const char16_t* text = StringPool().TextAt(value.Word(0), length);
  return text ? std::u16string_view(text, size_t(length)) : std::u16string_view();
}

// The number at the start of a text as ParseDecimalW reads it: its integer or its real.
double LeadingNumber(std::u16string_view text) {
  int64_t integer = 0;
  double real = 0;
  size_t end = 0;
  const int kind = ParseDecimalW(text, integer, real, end);
  return kind == 2 ? real : static_cast<double>(integer);
}

// The same truncated toward zero, in 64 bits.
int64_t LeadingInteger(std::u16string_view text) {
  int64_t integer = 0;
  double real = 0;
  size_t end = 0;
  const int kind = ParseDecimalW(text, integer, real, end);
  return kind == 2 ? TruncateToInt64(real) : integer;
}

bool EqualsIgnoringAsciiCase(std::u16string_view text, std::u16string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != word[i]) return false;
  }
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// The real rounded to the nearest integer, halves away from zero, saturated at 32 bits; NaN 0.
int32_t RoundToInt32(double real) {
  if (std::isnan(real)) return 0;
  const double rounded = std::round(real);
  if (rounded >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

// Whole units of an amount, rounded to the nearest unit after rounding to hundredths.
int32_t RoundAmountToUnits(int64_t amount) {
  const int64_t cents = RoundCurrencyToCents(amount);
  int64_t units = cents / 10000;
  const int64_t rest = cents % 10000;
  if (rest >= 5000) ++units;
  if (rest <= -5000) --units;
  return SaturateToInt32(units);
}

// An amount of a text split at ".": the first part as a 64-bit integer x 10000, plus "0." and
// the second part read as a number x 10000, with the sign of the first part.
int64_t AmountOfDottedText(std::u16string_view text) {
  const CTextSplitter parts = SplitDottedPath(text);
  const std::u16string_view first = parts.ItemView(0);
  size_t end = 0;
  const int64_t whole = ParseIntW(first, end);
  int64_t amount = SaturatingMultiply(whole, 10000);
  if (parts.Count() > 1) {
    const std::u16string fractionText = u"0." + parts.GetItem(1);
    const auto fraction = static_cast<int32_t>(ParseNumberW(fractionText) * 10000);
    const bool negative = whole < 0 || (!first.empty() && first[0] == u'-');
    amount = SaturatingAdd(amount, negative ? -int64_t(fraction) : int64_t(fraction));
  }
  return amount;
}

// The packed date-time of 1899-12-30 00:00, where day counts start.
CDateTime DayCountOrigin() { return DateTimeFromDays(0.0); }

}  // namespace

bool CJValue::ToBool() const {
  switch (Kind()) {
    case 'b':
    case 'c':
    case 'd':
    case 'i':
      return Word(0) != 0 || Word(1) != 0;
    case 'l':
      return Real() != 0.0;  // a NaN is true
    case 's':
      return IsTruthWord(Word(0));
    default:
      return false;
  }
}

int32_t CJValue::ToInt() const {
  switch (Kind()) {
    case 'b':
    case 'i':
      return static_cast<int32_t>(Word(0));
    case 'c':
      return SaturateToInt32(Word64() / 10000);
    case 'f':
    case 'r':
    case 's': {
      StoreLockGuard lock;
      return SaturateToInt32(LeadingInteger(PoolText(*this)));
    }
    case 'l':
      return SaturateToInt32(TruncateToInt64(Real()));
    default:
      return 0;
  }
}

double CJValue::ToDouble() const {
  switch (Kind()) {
    case 'b':
    case 'i':
      return static_cast<double>(Word64());
    case 'c':
      return static_cast<double>(Word64()) / 10000;
    case 'f':
    case 'r':
    case 's': {
      StoreLockGuard lock;
      return LeadingNumber(PoolText(*this));
    }
    case 'l':
      return Real();
    default:
      return 0.0;
  }
}

int64_t CJValue::ToCurrency() const {
  switch (Kind()) {
    case 'b':
    case 'i':
      return SaturatingMultiply(Word64(), 10000);
    case 'c':
      return Word64();
    case 'f':
    case 'r':
    case 's': {
      StoreLockGuard lock;
      return CurrencyFromText(PoolText(*this));
    }
    case 'l':
      return TruncateToInt64(Real() * 10000);
    default:
      return 0;
  }
}

CDateTime CJValue::ToDateTime() const {
  switch (Kind()) {
    case 'b':
    case 'd':
    case 'i':
      return CDateTime(Word64());
    case 'f':
    case 'r':
    case 's': {
      CDateTime date(0);
      StoreLockGuard lock;
      date.ParseText(PoolText(*this));
      return date;
    }
    case 'l':
      return DateTimeFromDays(Real());
    default:
      return CDateTime(0);
  }
}

std::u16string CJValue::GetText() const {
  std::u16string text;
  ToText(text);
  return text;
}

void CJValue::ToText(std::u16string& text) const {
  text.clear();
  switch (Kind()) {
    case 'f':
    case 'r':
    case 's':
    case 'w': {
      StoreLockGuard lock;
      text = PoolText(*this);
      break;
    }
    case 'a':
      text = RecordShortName(Word(0));
      break;
    case 'b':
      text = Word(0) != 0 || Word(1) != 0 ? u"true" : u"false";
      break;
    case 'c':
      text = FormatCurrency(Word64(), 1);
      break;
    case 'd':
      text = CDateTime(Word64()).FormatWithComma();
      break;
    case 'i':
      text = FormatText(u"%d", Word64());
      break;
    case 'l':
      text = FormatTextComma(u"%f", Real());
      break;
    case 'n': {
      // The key form: word 0 when it carries a top bit, else word 1 when that does.
      uint32_t key = Word(0);
      if ((key & 0xC0000000) == 0) key = (Word(1) & 0xC0000000) != 0 ? Word(1) : 0x80000000;
      text = enS::ToText(key);
      break;
    }
    case 'u':
      IdText(Word(0), text, false);
      break;
    default:
      break;
  }
}

void CJValue::SetString(const char16_t* text, int32_t length) {
  StoreLockGuard lock;
  if (!text) {
    if (Kind() == 'y' && Word(0) != 0) {
      SetWord(0, 0);
    } else {
      SetWord(0, 0);
      SetWord(1, 0);
    }
    return;
  }
  if (!IsTextKind(Kind())) {
    ClearData();
    SetKind('s');
  }
  SetWord(0, StringPool().Intern(text, length));
}

void CJValue::AssignText(std::u16string_view text) {
  if (Kind() == 'x') return;
  StoreLockGuard lock;
  if (!IsTextKind(Kind())) ChangeType('s');
  SetWord(0, StringPool().Intern(text));
}

CJValue& CJValue::AssignTextZ(const char16_t* text) {
  if (Kind() != 'x') SetString(text, -1);
  return *this;
}

void CJValue::ParseText(std::u16string_view text) {
  switch (Kind()) {
    case 'i':
      SetWord64(LeadingInteger(text));
      break;
    case 'l':
      SetReal(LeadingNumber(text));
      break;
    case 'd': {
      CDateTime date(0);
      date.ParseText(text);
      SetWord64(date.GetRaw());
      break;
    }
    case 'b':
      SetWord64(EqualsIgnoringAsciiCase(text, u"true") ? 1 : 0);
      break;
    case 'f':
    case 'r':
    case 's':
      // A null view is no text at all.
      SetString(text.data() ? text.data() : u"", static_cast<int32_t>(text.size()));
      break;
    case 'c':
      SetWord64(CurrencyFromText(text));
      break;
    case 'a': {
      CJPath path;
      path.Parse(text);
      SetWord(0, path.handle);
      SetWord(1, path.index);
      for (int i = 0; i < 4; ++i) SetWord(2 + i, path.keys[i]);
      break;
    }
    case 'n':
    case 'u':
      SetWord(0, NodeHandleForIdText(text));
      break;
    default:
      break;
  }
}

bool CJValue::ChangeType(uint8_t kind) {
  const uint8_t from = Kind();
  if (kind == from || from == 'x') return false;
  if (from == 0 && IsNodeKindSet(kind)) {
    SetKind(kind);
    return true;
  }
  if (::IsNodeKind(from)) {
    if (::IsNodeKind(kind)) {
      // The node changes its kind in the store; the value keeps its own letter.
      StoreLockGuard lock;
      stNode* node = ValuePool().NodePtr(Word(0));
      if (node && node->value.Kind() != 'x') node->value.SetKind(kind);
    } else {
      SetWord(0, 0);
      SetWord(1, 0);
      SetKind(kind);
    }
    return true;
  }
  if (from == 'y') {
    ClearData();
    SetKind(kind);
    return true;
  }
  if (IsTextKind(from) && IsTextKind(kind)) {
    SetKind(kind);
    return true;
  }
  if (from == 'm' || kind == 'e') {
    SetWord(0, 0);
    SetWord(1, 0);
    SetKind(kind);
    return true;
  }
  const int64_t whole = Word64();
  const uint32_t handle = Word(0);
  const double real = Real();
  const bool numeric = from == 'i' || from == 'b' || from == 'l' || from == 'c' || from == 'd';
  std::u16string text;
  if (!numeric) {
    ToText(text);
    ClearData();
  }
  switch (kind) {
    case 'c': {
      int64_t amount = 0;
      if (from == 'i' || from == 'b') {
        amount = SaturatingMultiply(whole, 10000);
      } else if (from == 'l') {
        amount = TruncateToInt64(real * 10000);
      } else if (!numeric) {
        amount = AmountOfDottedText(text);
      }
      SetWord64(RoundCurrencyToCents(amount));
      break;
    }
    case 'd':
      if (from == 'l') {
        SetWord64(DateTimeFromDays(real).GetRaw());
      } else if (from == 'c') {
        SetWord64(0);
      } else if (!numeric) {
        CDateTime date(0);
        date.ParseText(text);
        SetWord64(date.GetRaw());
      }
      break;
    case 'i':
      if (from == 'l') {
        SetWord64(RoundToInt32(real));
      } else if (from == 'c') {
        SetWord64(RoundAmountToUnits(whole));
      } else if (from == 'd') {
        SetWord64(static_cast<int32_t>(Word(0)));
      } else if (!numeric) {
        size_t end = 0;
        SetWord64(text.empty() ? 0 : SaturateToInt32(ParseIntW(text, end)));
      }
      break;
    case 'l':
      if (from == 'i' || from == 'b') {
        SetReal(static_cast<double>(whole));
      } else if (from == 'c') {
        SetReal(static_cast<double>(RoundCurrencyToCents(whole)) / 10000);
      } else if (from == 'd') {
        SetReal(CDateTime(whole).DaysSince(DayCountOrigin()));
      } else {
        SetReal(text.empty() ? 0.0 : ParseNumberW(text));
      }
      break;
    case 'b':
      if (from == 'l') {
        SetWord64(real != 0.0 ? 1 : 0);
      } else if (numeric) {
        SetWord64(whole != 0 ? 1 : 0);
      } else {
        SetWord64(EqualsIgnoringAsciiCase(TrimBlanks(text), u"false") ? 0 : 1);
      }
      break;
    default: {
      // Any other kind becomes a text made from the source; 'f' and 'r' keep their letter.
      switch (from) {
        case 'c':
          text = FormatCurrency(whole, 1);
          break;
        case 'd':
          text = FormatDateValue(CDateTime(whole), 1);
          break;
        case 'i':
          text = FormatText(u"%d", whole);
          break;
        case 'l':
          text = FormatTextComma(u"%f", real);
          break;
        case 'b':
          text = whole != 0 ? u"true" : u"false";
          break;
        case 'a':
        case 'n':
        case 'u':
          text = RecordShortName(handle);
          break;
        default:
          text.clear();
          break;
      }
      StoreLockGuard lock;
      ClearData();
      SetWord(0, StringPool().Intern(text));
      SetKind(kind == 'f' || kind == 'r' ? kind : 's');
      return true;
    }
  }
  SetKind(kind);
  return true;
}

void CJValue::Negate() {
  switch (Kind()) {
    case 'b':
    case 'c':
    case 'd':
    case 'i':
      SetWord64(static_cast<int64_t>(0 - static_cast<uint64_t>(Word64())));
      break;
    case 'l': {
      uint64_t bits = 0;
      std::memcpy(&bits, Bytes(), 8);
      bits ^= uint64_t(1) << 63;
      int64_t word = 0;
      std::memcpy(&word, &bits, 8);
      SetWord64(word);
      break;
    }
    case 'f':
    case 'r':
    case 's': {
      StoreLockGuard lock;
      const std::u16string_view text = PoolText(*this);
      std::u16string negated;
      if (text.empty()) {
        negated = u"-";
      } else if (text.front() == u'-') {
        negated = text.substr(1);
      } else {
        negated = FormatText(u"-%s", text);
      }
      SetWord(0, StringPool().Intern(negated));
      break;
    }
    default:
      break;
  }
}
