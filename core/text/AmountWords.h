#pragma once

#include <string>
#include <string_view>

// Amounts spelled in Russian (roubles and kopecks) or English (dollars and cents) words, and
// the short form of a person's name. The 8-bit forms take and give code page 1251 texts and
// follow the same rules.

// Gender of the units word of a group of three digits ("один"/"одна", "два"/"две").
enum class WordGender { kMasculine, kFeminine };

// How SpellCurrency writes an amount: 0 all in words ("... рубля пятьдесят шесть копеек"),
// 1 words with short currency words ("... руб. пятьдесят шесть коп."), 2 digits
// ("1234 руб. 56 коп."), 3 words with kopeck digits ("... рубля 56 копеек"); any other mode
// counts as 0.
std::u16string SpellCurrency(std::u16string_view amount, int mode, bool english = false);
// SpellCurrency of an 8-bit text.
std::string SpellCurrencyA(std::string_view amount, int mode, bool english = false);

// Words of one group of three digits (0..9 each), every word with a trailing blank; a zero
// group gives an empty text.
std::u16string GroupInWords(int hundreds, int tens, int units, WordGender gender,
                            bool english = false);
// GroupInWords as an 8-bit text.
std::string GroupInWordsA(int hundreds, int tens, int units, WordGender gender,
                          bool english = false);

// The scale word of a group of three digits at `level` (4 trillions, 3 billions, 2 millions,
// 1 thousands, 0 the currency word, short "руб. " with `shortForm`) in the plural form of the
// group; a zero group gives an empty text.
std::u16string ScaleWord(int hundreds, int tens, int units, bool english, int level,
                         bool shortForm);
// ScaleWord as an 8-bit text.
std::string ScaleWordA(int hundreds, int tens, int units, bool english, int level,
                       bool shortForm);

// "копейка", "копейки" or "копеек" for a kopeck count of `tens` and `units` digits.
std::u16string_view KopeckWord(int tens, int units);
// KopeckWord as an 8-bit text.
std::string KopeckWordA(int tens, int units);

// "Фамилия И.О.", "Фамилия И.", "Фамилия Отчество", "Имя Отчество", ...; "..." when all are
// empty. Initials are upper-cased.
std::u16string ShortPersonName(std::u16string_view surname, std::u16string_view firstName,
                               std::u16string_view patronymic);

// The digits of `text` with its last "." or "," as ".", at most three digits after it
// (" 1 234,5678 " gives "1234.567"); every other character dropped.
std::u16string NormalizeNumberText(std::u16string_view text);
