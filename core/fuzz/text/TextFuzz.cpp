// Fuzz target for the text splitters, the code page 1251 conversions, letter case, the number
// readers, the amount speller and the date texts. Byte 0 picks the separator, byte 1 the flags; the rest is the text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/text/AmountWords.h"
#include "core/text/CTextSplitter.h"
#include "core/text/CTextSplitterA.h"
#include "core/text/CodePage1251.h"
#include "core/text/LetterCase.h"
#include "core/text/NumberReaders.h"
#include "core/time/DateTexts.h"
#include "tests/support/FuzzSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using testsupport::Require;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

template <class Items>
void RequireItemsInside(const Items& items, std::size_t textSize) {
  std::size_t previousEnd = 0;
  for (const TextItem& item : items) {
    Require(item.offset >= 0 && item.length >= 0, "negative item");
    Require(std::size_t(item.offset) >= previousEnd, "items overlap or go back");
    previousEnd = std::size_t(item.offset) + std::size_t(item.length);
    Require(previousEnd <= textSize, "item past the text");
  }
}

// Both forms of each number reader on one piece of text must agree.
void CheckNumbers(std::string_view narrow) {
  const std::u16string wide = FromCp1251(narrow);
  int64_t integerA, integerW;
  double realA, realW;
  std::size_t endA, endW;
  const int kindA = ParseDecimalA(narrow, integerA, realA, endA);
  const int kindW = ParseDecimalW(wide, integerW, realW, endW);
  Require(kindA == kindW && integerA == integerW && SameBits(realA, realW) && endA == endW,
          "ParseDecimalA and ParseDecimalW differ");
  Require(kindA == 1 || kindA == 2, "ParseDecimal kind");
  Require(endA <= narrow.size(), "ParseDecimal end past the text");
  Require(!std::isnan(realA) && !std::isinf(realA), "ParseDecimal gave no finite number");
  if (endA > 0) {
    double peer = 0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + endA, peer);
    Require(result.ptr == narrow.data() + endA, "ParseDecimal read what from_chars does not");
    if (result.ec == std::errc()) Require(SameBits(peer, realA), "ParseDecimal value");
  }

  Require(ParseDigitsA(narrow, integerA, realA, endA) == ParseDigitsW(wide, integerW, realW, endW),
          "ParseDigits kinds differ");
  Require(integerA == integerW && SameBits(realA, realW) && endA == endW, "ParseDigits differ");

  Require(ParseIntA(narrow, endA) == ParseIntW(wide, endW) && endA == endW, "ParseInt differ");
  Require(endA <= narrow.size(), "ParseInt end past the text");

  Require(std::isfinite(ParseNumberSimpleW(wide)), "ParseNumberSimpleW");
  Require(std::isfinite(ParseNumberW(wide)), "ParseNumberW");
  ParseCurrencyW(wide);
}

// The speller, the number normaliser and the date texts on any text and any numbers.
void CheckWords(std::u16string_view wide, const uint8_t* data, std::size_t size) {
  static testsupport::ScriptedPresenter presenter;  // answers the overflow box
  presenter.Clear();
  for (int mode = 0; mode < 4; ++mode) {
    const std::u16string spelled = SpellCurrency(wide, mode, (size & 1) != 0);
    Require(!spelled.empty(), "empty spelling");
  }
  Require(presenter.Asked().size() <= 4, "more than one overflow box a spelling");
  const std::u16string normal = NormalizeNumberText(wide);
  Require(normal.size() <= wide.size(), "normalised text grew");
  Require(NormalizeNumberText(normal) == normal, "normalising twice changes the text");

  int32_t numbers[3] = {0, 0, 0};
  std::memcpy(numbers, data, std::min(size, sizeof(numbers)));
  for (bool digits : {false, true}) {
    const std::u16string date = DateText(numbers[0], numbers[1], numbers[2], digits);
    Require(!date.empty() && date.find(u"н.э.") == std::u16string::npos, "date text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char kSeparators[] = {';', ',', '|', ' ', '\n', '\r', '\t', '\\'};
  static const char kEmpty = 0;
  const std::string_view bytes(data != nullptr ? reinterpret_cast<const char*>(data) : &kEmpty,
                               size);
  const uint8_t control = size > 0 ? data[0] : 0;
  const char separator =
      (control & 0x80) ? char(control & 0x7F) : kSeparators[control % sizeof(kSeparators)];
  const uint8_t flags = size > 1 ? data[1] : 0;
  const bool keepEmpty = flags & 1;
  const bool quotes = flags & 2;
  const std::string_view text = bytes.substr(size > 2 ? 2 : size);

  // Code page round trip and letter case.
  const std::u16string wide = FromCp1251(text);
  Require(wide.size() == text.size(), "conversion changed the length");
  Require(ToCp1251(wide) == text, "code page round trip");
  const std::u16string upper = UpperCaseText(wide);
  Require(EqualsNoCase(upper, wide) && CompareNoCase(wide, LowerCaseText(wide)) == 0,
          "case-insensitive comparison");
  Require(UpperCaseText(LowerCaseText(upper)) == upper, "letter case round trip");

  // Both splitters give the same items on the same text when quotes group.
  const CTextSplitterA narrowSplit(text, separator, keepEmpty);
  const CTextSplitter wideSplit(wide, char16_t(static_cast<unsigned char>(separator)), keepEmpty,
                                true);
  RequireItemsInside(narrowSplit.Items(), text.size());
  Require(narrowSplit.Items().size() == wideSplit.Items().size(), "splitters differ in count");
  for (int i = 0; i < narrowSplit.Count(); ++i) {
    Require(FromCp1251(narrowSplit.ItemView(i)) == wideSplit.ItemView(i), "splitters differ");
    Require(narrowSplit.IsGiven(i) == wideSplit.HasValue(i), "IsGiven and HasValue differ");
  }

  CTextSplitter other;
  other.SetTextSkipBom(u"\uFEFF" + wide, char16_t(static_cast<unsigned char>(separator)), keepEmpty,
                       quotes);
  RequireItemsInside(other.Items(), wide.size() + 1);
  for (const TextItem& item : other.Items()) Require(item.offset >= 1, "item holds the mark");
  other.Split(char16_t(static_cast<unsigned char>(separator)), !keepEmpty, !quotes);
  RequireItemsInside(other.Items(), wide.size() + 1);

  CheckNumbers(text);
  CheckWords(wide, data != nullptr ? data : reinterpret_cast<const uint8_t*>(&kEmpty),
             data != nullptr ? size : 0);
  for (int i = 0; i < narrowSplit.Count(); ++i) CheckNumbers(narrowSplit.ItemView(i));
  return 0;
}
