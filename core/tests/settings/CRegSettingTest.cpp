/*
 * Checks the setting objects for a stored text, an integer and a font made of a face and a size.
 * An object reads its value once and answers from that copy, so writes by others stay unseen until
 * a new object is made. Set compares with the kept copy and writes only a difference. CRegFont
 * offers its face and size to the installed font chooser and stores the answer if it is confirmed.
 * Stored values can outlast a test, so the font fixture removes its own before each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/settings/CRegDword.h"
#include "core/settings/CRegFont.h"
#include "core/settings/CRegString.h"
#include "core/settings/Registry.h"
#include "platform/FontChooser.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedFontChooser.h"

namespace {

using testsupport::ScriptedFontChooser;

// Tells a missing value from one that happens to equal the default, which Get alone cannot show.
bool Stored(std::u16string_view name) {
  return platform::SettingsStore().ReadText(name).has_value();
}

TEST(CRegString, ReadsOnceAndKeepsTheText) {
  CRegString missing(u"SearchColumns", u"40|40|120");
  EXPECT_EQ(missing.Get(), u"40|40|120");

  RegWriteString(u"QFView", u"0|0|640|480");
  CRegString setting(u"QFView", u"-1|-1|-1|-1");
  EXPECT_EQ(setting.Get(), u"0|0|640|480");
  RegWriteString(u"QFView", u"1|1|800|600");  // another writer
  EXPECT_EQ(setting.Get(), u"0|0|640|480");
  // The implicit conversion gives the kept text as well, not a fresh read of the store.
  const std::u16string& converted = setting;
  EXPECT_EQ(converted, u"0|0|640|480");
  EXPECT_EQ(CRegString(u"QFView", u"").Get(), u"1|1|800|600");
}

TEST(CRegString, SetWritesOnlyANewText) {
  RegWriteString(u"DBColumns", u"10|20");
  CRegString setting(u"DBColumns", u"");
  // This read fixes the kept text at 10|20 before the outside write, and the Set calls below are
  // compared with that copy.
  ASSERT_EQ(setting.Get(), u"10|20");
  RegWriteString(u"DBColumns", u"changed elsewhere");

  EXPECT_FALSE(setting.Set(u"10|20"));  // the kept text: nothing is written
  EXPECT_EQ(RegReadString(u"DBColumns", u""), u"changed elsewhere");

  EXPECT_TRUE(setting.Set(u"30|40"));
  EXPECT_EQ(RegReadString(u"DBColumns", u""), u"30|40");
  EXPECT_EQ(setting.Get(), u"30|40");
  // The successful Set also replaced the kept text, so repeating it finds no difference.
  EXPECT_FALSE(setting.Set(u"30|40"));

  // Assign returns the resulting text, where Set returns whether something was written.
  EXPECT_EQ(setting.Assign(u"50|60"), u"50|60");
  EXPECT_EQ(RegReadString(u"DBColumns", u""), u"50|60");
}

TEST(CRegString, AssignBeforeAnyReadLoadsWhatWasStored) {
  CRegString setting(u"ATColumns", u"default");
  EXPECT_EQ(setting.Assign(u"7|8"), u"7|8");
  EXPECT_EQ(RegReadString(u"ATColumns", u""), u"7|8");
}

TEST(CRegDword, ReadsOnceWithTheDefaultEight) {
  CRegDword missing(u"Missing_Size");
  EXPECT_EQ(missing.Get(), 8);
  // Falling back to the default does not store it.
  EXPECT_FALSE(Stored(u"Missing_Size"));

  RegWriteInt(u"InfoView_Size", 12);
  CRegDword setting(u"InfoView_Size");
  EXPECT_EQ(setting.Get(), 12);
  RegWriteInt(u"InfoView_Size", 14);  // another writer
  EXPECT_EQ(setting.Get(), 12);
  const int converted = setting;
  EXPECT_EQ(converted, 12);

  // 12 equals the kept value although the store now holds 14, so nothing is written and the 14
  // survives.
  EXPECT_FALSE(setting.Set(12));
  EXPECT_EQ(RegReadInt(u"InfoView_Size", 0), 14);
  // A negative number is stored as it is; the limit of 1 to 512 tested below belongs to the size
  // of a CRegFont.
  EXPECT_TRUE(setting.Set(-1));
  EXPECT_EQ(RegReadInt(u"InfoView_Size", 0), -1);
  EXPECT_EQ(setting.Assign(10), 10);
  EXPECT_EQ(RegReadInt(u"InfoView_Size", 0), 10);
}

// CRegFont adds _Face and _Size to its base name, so DBView stands for two stored values. Both are
// removed so that each test begins with the defaults.
class CRegFontTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SettingsStore().Remove(u"DBView_Face");
    platform::SettingsStore().Remove(u"DBView_Size");
  }
  // The installed chooser is shared state and would otherwise answer in the next test.
  void TearDown() override { platform::SetFontChooser(nullptr); }
};

TEST_F(CRegFontTest, DefaultsWhenNothingIsStored) {
  CRegFont font(u"DBView", u"Tahoma");
  EXPECT_EQ(font.Face().Get(), u"Tahoma");
  EXPECT_EQ(font.Size().Get(), 8);
}

TEST_F(CRegFontTest, SizesOutsideOneTo512PointsReadAsEight) {
  // Both ends of the range are valid: 1 and 512 are kept, while 0 and 513 give 8 rather than the
  // nearest bound. Text that is no number, or is empty, gives 8 too.
  const struct {
    std::u16string_view stored;
    int points;
  } cases[] = {
      {u"1", 1},  {u"12", 12},        {u"512", 512},       {u"513", 8},  {u"0", 8},
      {u"-5", 8}, {u"2147483647", 8}, {u"-2147483648", 8}, {u"huge", 8}, {u"", 8},
  };
  for (const auto& c : cases) {
    RegWriteString(u"DBView_Size", c.stored);
    CRegFont font(u"DBView", u"Tahoma");
    EXPECT_EQ(font.Size().Get(), c.points) << platform::Utf16ToUtf8(c.stored);
    EXPECT_EQ(RegReadString(u"DBView_Size", u"missing"), c.stored);  // nothing written back
  }
}

TEST_F(CRegFontTest, ChooseStoresTheConfirmedFont) {
  // Given a choice, the scripted chooser confirms it and records in offered what it was shown;
  // built without one, it acts as a cancel.
  auto chooser = std::make_shared<ScriptedFontChooser>(platform::FontChoice{u"DejaVu Sans", 11});
  platform::SetFontChooser(chooser);
  CRegFont font(u"DBView", u"Tahoma");
  EXPECT_TRUE(font.Choose());
  // Has to stop the test on failure, because the next lines index the first element.
  ASSERT_EQ(chooser->offered.size(), 1u);
  EXPECT_EQ(chooser->offered[0].face, u"Tahoma");
  EXPECT_EQ(chooser->offered[0].points, 8);
  EXPECT_EQ(RegReadString(u"DBView_Face", u""), u"DejaVu Sans");
  EXPECT_EQ(RegReadInt(u"DBView_Size", 0), 11);
  EXPECT_EQ(font.Face().Get(), u"DejaVu Sans");
  EXPECT_EQ(font.Size().Get(), 11);
}

TEST_F(CRegFontTest, ChooserIsOfferedTheStoredFont) {
  RegWriteString(u"DBView_Face", u"Liberation Serif");
  RegWriteInt(u"DBView_Size", 14);
  auto chooser =
      std::make_shared<ScriptedFontChooser>(platform::FontChoice{u"Liberation Serif", 9});
  platform::SetFontChooser(chooser);
  CRegFont font(u"DBView", u"Tahoma");
  EXPECT_TRUE(font.Choose());
  ASSERT_EQ(chooser->offered.size(), 1u);
  EXPECT_EQ(chooser->offered[0].face, u"Liberation Serif");
  EXPECT_EQ(chooser->offered[0].points, 14);
  // The kept size was 14 when the dialog opened, so the confirmed 9 counts as a change and reaches
  // the store.
  EXPECT_EQ(RegReadInt(u"DBView_Size", 0), 9);
}

TEST_F(CRegFontTest, CancelWritesNothing) {
  auto chooser = std::make_shared<ScriptedFontChooser>();
  platform::SetFontChooser(chooser);
  CRegFont font(u"DBView", u"Tahoma");
  EXPECT_FALSE(font.Choose());
  // The chooser was really asked, so the missing values below result from the cancel and not from
  // a skipped dialog.
  EXPECT_EQ(chooser->offered.size(), 1u);
  EXPECT_FALSE(Stored(u"DBView_Face"));
  EXPECT_FALSE(Stored(u"DBView_Size"));
  EXPECT_EQ(font.Face().Get(), u"Tahoma");

  platform::SetFontChooser(nullptr);  // no chooser installed: a cancel
  EXPECT_FALSE(font.Choose());
  EXPECT_FALSE(Stored(u"DBView_Face"));
}

}  // namespace
