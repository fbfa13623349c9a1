#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

#include "core/memory/StoreLock.h"
#include "core/text/AmountWords.h"
#include "core/text/CodePage1251.h"
#include "platform/MessageBox.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using testsupport::ScriptedPresenter;

std::u16string Wide(std::string_view utf8) { return platform::Utf8ToUtf16(utf8); }

// Checks the UTF-16 speller and its 8-bit twin against one expected text.
void ExpectSpelled(std::u16string_view amount, int mode, bool english,
                   std::u16string_view expected) {
  SCOPED_TRACE(testing::Message() << ToCp1251(amount) << " mode " << mode);
  EXPECT_EQ(SpellCurrency(amount, mode, english), expected);
  EXPECT_EQ(SpellCurrencyA(ToCp1251(amount), mode, english), ToCp1251(expected));
}

TEST(SpellCurrencyTest, RussianModes) {
  struct Row {
    std::u16string_view amount;
    int mode;
    std::u16string_view expected;
  };
  const Row rows[] = {
      {u"1234.56", 0, u"Одна тысяча двести тридцать четыре рубля пятьдесят шесть копеек"},
      {u"1234.56", 1, u"Одна тысяча двести тридцать четыре руб. пятьдесят шесть коп."},
      {u"1234.56", 2, u"1234 руб. 56 коп."},
      {u"1234.56", 3, u"Одна тысяча двести тридцать четыре рубля 56 копеек"},
      {u"1234.56", 17, u"Одна тысяча двести тридцать четыре рубля пятьдесят шесть копеек"},
      {u"21", 0, u"Двадцать один рубль ноль копеек"},
      {u"1000", 0, u"Одна тысяча рублей ноль копеек"},
      {u"1000", 1, u"Одна тысяча руб. ноль коп."},
      {u"2000000", 0, u"Два миллиона рублей ноль копеек"},
      {u"11", 0, u"Одиннадцать рублей ноль копеек"},
      {u"0", 0, u"Ноль рублей ноль копеек"},
      {u"0", 1, u"0 руб. ноль коп."},
      {u"0", 2, u"0 руб. 00 коп."},
      {u"0", 3, u"Ноль рублей 00 копеек"},
      {u"000", 0, u"Ноль рублей ноль копеек"},
      {u"", 0, u"Ноль рублей ноль копеек"},
      {u"-1000.00", 0, u"-одна тысяча рублей ноль копеек"},
      {u"-0.45", 2, u"-0 руб. 45 коп."},
      {u"-0.45", 0, u"Ноль рублей сорок пять копеек"},
      {u"2.01", 0, u"Два рубля одна копейка"},
      {u"2.02", 1, u"Два руб. две коп."},
      {u"2.22", 3, u"Два рубля 22 копейки"},
      {u"2.11", 3, u"Два рубля 11 копеек"},
      {u"999999999999999", 0,
       u"Девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов девятьсот "
       u"девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять "
       u"рублей ноль копеек"},
  };
  for (const Row& row : rows) ExpectSpelled(row.amount, row.mode, false, row.expected);
}

TEST(SpellCurrencyTest, KopeckDigitsRoundOnTheThirdDecimalWithoutCarry) {
  struct Row {
    std::u16string_view amount;
    std::u16string_view expected;
  };
  const Row rows[] = {
      {u"1.125", u"1 руб. 13 коп."}, {u"1.194", u"1 руб. 19 коп."}, {u"1.995", u"1 руб. 99 коп."},
      {u"1.5", u"1 руб. 50 коп."},   {u"1,25", u"1 руб. 25 коп."},  {u"5", u"5 руб. 00 коп."},
      {u"5.", u"5 руб. 00 коп."},    {u"1,2.3", u"12 руб. 30 коп."}, {u".7", u"0 руб. 70 коп."},
  };
  for (const Row& row : rows) ExpectSpelled(row.amount, 2, false, row.expected);
}

TEST(SpellCurrencyTest, EnglishWords) {
  ExpectSpelled(u"21", 0, true, u"Twenty one US dollar zero cents");
  ExpectSpelled(u"0", 0, true, u"Zero US dollars zero cents");
  ExpectSpelled(u"0", 1, true, u"0 USD zero cents");
  ExpectSpelled(u"1234.56", 2, true, u"1234 руб. 56 cents");
  ExpectSpelled(u"1234.56", 0, true,
                u"One thousand two hundred thirty four US dollars fifty six cents");
  ExpectSpelled(u"2000.05", 1, true, u"Two thousand USD five cents");
  ExpectSpelled(u"3.07", 3, true, u"Three US dollars 07 cents");
}

TEST(SpellCurrencyTest, SixteenDigitsShowOneOverflowBoxAndLoseTheFirst) {
  ScriptedPresenter presenter;
  const std::u16string spelled = SpellCurrency(u"1234567890123456", 2);
  ASSERT_EQ(presenter.Asked().size(), 1u);
  const testsupport::AskedBox box = presenter.Asked()[0];
  EXPECT_EQ(box.text, u"Currency overflow!\nSurplus is lost...");
  EXPECT_EQ(box.caption, u"Currency Speller");
  EXPECT_EQ(box.flags, platform::MB_OK);
  EXPECT_EQ(spelled, u"234567890123456 руб. 00 коп.");
  EXPECT_EQ(SpellCurrency(u"1234567890123456", 0),
            u"Двести тридцать четыре триллиона пятьсот шестьдесят семь миллиардов восемьсот "
            u"девяносто миллионов сто двадцать три тысячи четыреста пятьдесят шесть рублей ноль "
            u"копеек");
  EXPECT_EQ(presenter.Asked().size(), 2u);
}

TEST(SpellCurrencyTest, OverflowBoxWaitsForTheStoreLock) {
  ScriptedPresenter presenter;
  {
    StoreLockGuard lock;
    SpellCurrency(u"12345678901234567", 0);
    EXPECT_TRUE(presenter.Asked().empty());
  }
  EXPECT_EQ(presenter.Asked().size(), 1u);
}

TEST(SpellCurrencyTest, BadInputNeverCrashes) {
  ScriptedPresenter presenter;
  const std::u16string hundredDigits(100, u'7');
  const std::u16string_view texts[] = {u"",  u"-",   u".",     u",",        u"   ",  u"--.,",
                                       u"abc", u"1.ab", u"x.5y", u"\uFFFF.9", u"12 345.678"};
  for (int mode = 0; mode < 5; ++mode) {
    for (std::u16string_view text : texts) EXPECT_FALSE(SpellCurrency(text, mode).empty());
    EXPECT_FALSE(SpellCurrency(hundredDigits + u".99", mode).empty());
  }
  EXPECT_EQ(SpellCurrency(u"12 345.678", 2), u"12345 руб. 68 коп.");
  EXPECT_EQ(SpellCurrency(hundredDigits, 2), std::u16string(15, u'7') + u" руб. 00 коп.");
}

// The peer table: Russian spellings written by python3-num2words (make-amount-words.py).
TEST(SpellCurrencyTest, EqualsThePeerTable) {
  std::ifstream table(VELMORA_SOURCE_DIR "/core/tests/text/amount-words-ru.tsv");
  ASSERT_TRUE(table) << "missing peer table";
  std::string line;
  int rows = 0;
  while (std::getline(table, line)) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::u16string amount = Wide(line.substr(0, tab));
    EXPECT_EQ(SpellCurrency(amount, 0), Wide(line.substr(tab + 1))) << line;
    ++rows;
  }
  EXPECT_GT(rows, 300);
}

TEST(GroupInWordsTest, GroupsGendersAndScaleWords) {
  struct GroupRow {
    int h, t, u;
    WordGender gender;
    bool english;
    std::u16string_view expected;
  };
  const GroupRow groups[] = {
      {1, 1, 2, WordGender::kMasculine, false, u"сто двенадцать "},
      {0, 2, 1, WordGender::kFeminine, false, u"двадцать одна "},
      {0, 2, 1, WordGender::kMasculine, false, u"двадцать один "},
      {0, 0, 2, WordGender::kFeminine, false, u"две "},
      {0, 0, 0, WordGender::kMasculine, false, u""},
      {9, 1, 0, WordGender::kMasculine, false, u"девятьсот десять "},
      {3, 4, 0, WordGender::kFeminine, true, u"three hundred forty "},
      {0, 2, 2, WordGender::kFeminine, true, u"twenty two "},
      {0, 1, 3, WordGender::kMasculine, true, u"thirteen "},
  };
  for (const GroupRow& row : groups) {
    SCOPED_TRACE(row.h * 100 + row.t * 10 + row.u);
    EXPECT_EQ(GroupInWords(row.h, row.t, row.u, row.gender, row.english), row.expected);
    EXPECT_EQ(GroupInWordsA(row.h, row.t, row.u, row.gender, row.english),
              ToCp1251(row.expected));
  }

  struct ScaleRow {
    int h, t, u;
    bool english;
    int level;
    bool shortForm;
    std::u16string_view expected;
  };
  const ScaleRow scales[] = {
      {0, 2, 1, false, 1, false, u"тысяча "},      {0, 1, 1, false, 1, false, u"тысяч "},
      {0, 0, 3, false, 1, false, u"тысячи "},      {1, 0, 0, false, 1, false, u"тысяч "},
      {0, 0, 1, false, 0, true, u"руб. "},         {0, 0, 5, false, 0, true, u"руб. "},
      {0, 0, 2, false, 0, false, u"рубля "},       {0, 0, 1, false, 4, false, u"триллион "},
      {0, 0, 4, false, 3, false, u"миллиарда "},   {0, 1, 2, false, 2, false, u"миллионов "},
      {0, 0, 0, false, 1, false, u""},             {0, 2, 1, true, 0, false, u"US dollar"},
      {0, 2, 2, true, 0, false, u"US dollars"},    {0, 0, 7, true, 0, true, u"USD"},
      {0, 0, 1, true, 2, false, u"million "},
  };
  for (const ScaleRow& row : scales) {
    SCOPED_TRACE(testing::Message() << row.h << row.t << row.u << " level " << row.level);
    EXPECT_EQ(ScaleWord(row.h, row.t, row.u, row.english, row.level, row.shortForm),
              row.expected);
    EXPECT_EQ(ScaleWordA(row.h, row.t, row.u, row.english, row.level, row.shortForm),
              ToCp1251(row.expected));
  }

  struct KopeckRow {
    int t, u;
    std::u16string_view expected;
  };
  const KopeckRow kopecks[] = {{1, 1, u"копеек"}, {1, 2, u"копеек"}, {2, 1, u"копейка"},
                               {2, 2, u"копейки"}, {0, 0, u"копеек"}, {0, 5, u"копеек"}};
  for (const KopeckRow& row : kopecks) {
    EXPECT_EQ(KopeckWord(row.t, row.u), row.expected) << row.t << row.u;
    EXPECT_EQ(KopeckWordA(row.t, row.u), ToCp1251(row.expected));
  }
}

TEST(ShortPersonNameTest, SurnameAndInitials) {
  struct Row {
    std::u16string_view surname, first, patronymic, expected;
  };
  const Row rows[] = {
      {u"Иванов", u"иван", u"петрович", u"Иванов И.П."},
      {u"Иванов", u"Иван", u"", u"Иванов И."},
      {u"Иванов", u"", u"Петрович", u"Иванов Петрович"},
      {u"Иванов", u"", u"", u"Иванов"},
      {u"", u"Иван", u"Петрович", u"Иван Петрович"},
      {u"", u"Иван", u"", u"Иван"},
      {u"", u"", u"Петрович", u"Петрович"},
      {u"", u"", u"", u"..."},
      {u"Ежов", u"ёжик", u"", u"Ежов Ё."},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ShortPersonName(row.surname, row.first, row.patronymic), row.expected)
        << ToCp1251(row.expected);
  }
}

TEST(NormalizeNumberTextTest, KeepsDigitsAndTheLastSeparator) {
  struct Row {
    std::u16string_view text, expected;
  };
  const Row rows[] = {
      {u" 1 234,5678 ", u"1234.567"}, {u"12.5.6", u"125.6"}, {u"abc", u""},
      {u"", u""},                     {u" . ", u"."},        {u"7", u"7"},
      {u"1,2", u"1.2"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(NormalizeNumberText(row.text), row.expected) << ToCp1251(row.text);
  }
}

}  // namespace
