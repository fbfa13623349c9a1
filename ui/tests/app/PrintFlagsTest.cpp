// The print flags of the setting "Print Flags" and the rectangle texts.
#include <gtest/gtest.h>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/SettingsStore.h"
#include "ui/app/PrintFlags.h"

namespace {

// Builds an expected set by naming the positions that are off, so Flags({}) is the full set and
// Flags({1, 9}) has eight flags on.
PrintFlagSet Flags(std::initializer_list<int> off) {
  PrintFlagSet flags;
  flags.fill(true);
  for (int position : off) flags[size_t(position)] = false;
  return flags;
}

TEST(PrintFlags, AreReadFromTheSettingWithMissingPositionsOn) {
  // A digit other than 1, or a letter, turns its position off: "1x11111112" loses 1 and 9. Text
  // past the tenth position is ignored.
  const std::pair<std::u16string_view, PrintFlagSet> kCases[] = {
      {u"", Flags({})},
      {u"1111", Flags({})},
      {u"0000000000", Flags({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
      {u"01", Flags({0})},
      {u"1x11111112", Flags({1, 9})},
      {u"11111111110000", Flags({})},
  };
  for (const auto& [text, expected] : kCases) {
    EXPECT_EQ(PrintFlagsFromText(text), expected) << std::string(text.begin(), text.end());
    platform::SettingsStore().WriteText(kRegPrintFlags, text);
    // Cleared first, so a flag that the load leaves untouched shows up as off instead of passing
    // with an old value.
    PrintFlags().fill(false);
    LoadPrintFlags();
    EXPECT_EQ(PrintFlags(), expected);
  }
  platform::SettingsStore().Remove(kRegPrintFlags);
  LoadPrintFlags();
  EXPECT_EQ(PrintFlags(), Flags({}));
}

TEST(RectText, ReadsUpToFourIntegersWithMissingPartsZero) {
  // A part is read up to its first non-digit, so "5px" gives 5, while "x" and "-" give 0 without
  // stopping the parts after them.
  const std::pair<std::u16string_view, std::array<int, 4>> kCases[] = {
      {u"1|2", {1, 2, 0, 0}},
      {u" -5|x|7", {-5, 0, 7, 0}},
      {u"", {0, 0, 0, 0}},
      {u"10|20|30|40|50", {10, 20, 30, 40}},
      {u"+3|\t4|5px|-", {3, 4, 5, 0}},
      {u"110|25|900|600", {110, 25, 900, 600}},
  };
  for (const auto& [text, expected] : kCases) {
    EXPECT_EQ(ParseRectText(text), expected) << std::string(text.begin(), text.end());
  }
}

TEST(RectText, IsWrittenAsFourIntegersJoinedByBars) {
  EXPECT_EQ(FormatRectText(1, -2, 3, 4), u"1|-2|3|4");
  // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
  EXPECT_EQ(FormatRectText(-2147483647 - 1, 0, 2147483647, 0), u"-2147483648|0|2147483647|0");
  const stRect rect{10, -80, 1000, 500};
  EXPECT_EQ(RectToText(rect), u"10|-80|1000|500");
  EXPECT_EQ(TextToRect(RectToText(rect)), rect);
  EXPECT_EQ(TextToRect(u"5|6"), (stRect{5, 6, 0, 0}));
}

}  // namespace
