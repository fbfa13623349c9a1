// The settings the astro engine holds: one value each, the engine's options, whichever side
// writes it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "astro/chart/AstroOptions.h"
#include "core/settings/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "ui/app/ProgramSettings.h"

namespace {

// Checks that the settings object and the engine's options are two ways to the same values, and
// that reading the store fills both. The tests write through one side and read through the other,
// or put values in the store, call ReadProgramSettings and look at what arrives. The engine
// options are global, so the fixture puts them and three stored names back after each test.
class ProgramSettingsTest : public testing::Test {
 protected:
  // Runs also when a fatal assertion ended the test early, so what a failed test stored does not
  // reach the next one.
  void TearDown() override {
    EngineOptions() = AstroOptions{};
    platform::SettingsStore store;
    for (std::u16string_view name : {kRegFullCalc, kRegSolarTime, kRegConsizeTable}) {
      store.Remove(name);
    }
  }
};

TEST_F(ProgramSettingsTest, BothSidesSeeOneValue) {
  ProgramSettings& s = Settings();
  // Taken before any write, so the copy can follow the later changes only if its members refer to
  // the shared options.
  const ProgramSettings copy = s;
  for (bool on : {false, true}) {
    s.fullCalc = on;
    s.solarTime = !on;
    s.consizeTable = on;
    EXPECT_EQ(EngineOptions().FullCalc, on);
    EXPECT_EQ(EngineOptions().SolarTime, !on);
    EXPECT_EQ(EngineOptions().ConciseTable, on);

    // Only ConciseTable differs from what the settings side just wrote, so this write has to
    // replace that value and show on the settings side.
    EngineOptions() = AstroOptions{.SolarTime = !on, .FullCalc = on, .ConciseTable = !on};
    EXPECT_EQ(s.solarTime, !on);
    EXPECT_EQ(s.fullCalc, on);
    EXPECT_EQ(s.consizeTable, !on);
    // A copy of the settings holds no value of its own.
    EXPECT_EQ(copy.solarTime, !on);
    EXPECT_EQ(copy.fullCalc, on);
    EXPECT_EQ(copy.consizeTable, !on);
  }
}

TEST_F(ProgramSettingsTest, ReadingTheStoreSetsTheEngineOptions) {
  // Each option starts as the opposite of what an empty store has to give, so a read that changed
  // nothing would fail.
  EngineOptions() = AstroOptions{.SolarTime = true, .FullCalc = false, .ConciseTable = true};
  ReadProgramSettings();
  EXPECT_FALSE(EngineOptions().SolarTime);
  EXPECT_TRUE(EngineOptions().FullCalc);
  EXPECT_FALSE(EngineOptions().ConciseTable);

  platform::SettingsStore store;
  store.WriteInteger(kRegFullCalc, 0);
  // A 2 has to read as true, so the stored number is not compared with 1 alone.
  store.WriteInteger(kRegSolarTime, 2);
  store.WriteInteger(kRegConsizeTable, 1);
  ReadProgramSettings();
  EXPECT_TRUE(EngineOptions().SolarTime);
  EXPECT_FALSE(EngineOptions().FullCalc);
  EXPECT_TRUE(EngineOptions().ConciseTable);
  EXPECT_FALSE(Settings().fullCalc);
}

TEST_F(ProgramSettingsTest, AspectBitsBeyondTheThreeGiveNoneAndEveryFormatIsKept) {
  // The rows for -1 and 99999999 tell refusal from masking: both numbers have their low three bits
  // set, so masking with 7 would give 7, while the expected 0 shows the whole value is dropped.
  const struct {
    std::u16string_view name;
    std::u16string_view stored;
    int expected;
    int ProgramSettings::*member;
  } cases[] = {
      {kRegFormatCS, u"0", 0, &ProgramSettings::formatCS},
      {kRegFormatCS, u"2", 2, &ProgramSettings::formatCS},
      {kRegFormatCS, u"3", 3, &ProgramSettings::formatCS},
      {kRegFormatCS, u"1", 1, &ProgramSettings::formatCS},  // shows as orbit
      {kRegFormatCS, u"-666", -666, &ProgramSettings::formatCS},
      {kRegFormatCS, u"abc", 3, &ProgramSettings::formatCS},
      {kRegFormatQF, u"2", 2, &ProgramSettings::formatQF},
      {kRegFormatQF, u"4", 4, &ProgramSettings::formatQF},
      {kRegFormatQF, u"3", 3, &ProgramSettings::formatQF},  // shows as classic
      {kRegFormatQF, u"", 2, &ProgramSettings::formatQF},
      {kRegShowAspects, u"0", 0, &ProgramSettings::showAspects},
      {kRegShowAspects, u"5", 5, &ProgramSettings::showAspects},
      {kRegShowAspects, u"7", 7, &ProgramSettings::showAspects},
      {kRegShowAspects, u"8", 0, &ProgramSettings::showAspects},
      {kRegShowAspects, u"-1", 0, &ProgramSettings::showAspects},
      {kRegShowAspects, u"99999999", 0, &ProgramSettings::showAspects},
      {kRegShowAspects, u"x7", 0, &ProgramSettings::showAspects},
  };
  platform::SettingsStore store;
  for (const auto& c : cases) {
    // Reset before each case, so a value left by the case before cannot pass for the one just
    // read.
    ResetProgramSettings();
    ASSERT_TRUE(store.WriteText(c.name, c.stored));
    ReadProgramSettings();
    EXPECT_EQ(Settings().*c.member, c.expected) << platform::Utf16ToUtf8(c.stored);
    EXPECT_EQ(store.ReadText(c.name), std::u16string(c.stored));  // nothing written back
    store.Remove(c.name);
  }
  ResetProgramSettings();
}

}  // namespace
