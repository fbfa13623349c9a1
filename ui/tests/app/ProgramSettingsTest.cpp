// The settings the astro engine holds: one value each, the engine's options, whichever side
// writes it.
#include <gtest/gtest.h>

#include <string_view>

#include "astro/chart/AstroOptions.h"
#include "core/settings/SettingNames.h"
#include "platform/SettingsStore.h"
#include "ui/app/ProgramSettings.h"

namespace {

class ProgramSettingsTest : public testing::Test {
 protected:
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
  const ProgramSettings copy = s;
  for (bool on : {false, true}) {
    s.fullCalc = on;
    s.solarTime = !on;
    s.consizeTable = on;
    EXPECT_EQ(EngineOptions().FullCalc, on);
    EXPECT_EQ(EngineOptions().SolarTime, !on);
    EXPECT_EQ(EngineOptions().ConciseTable, on);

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
  EngineOptions() = AstroOptions{.SolarTime = true, .FullCalc = false, .ConciseTable = true};
  ReadProgramSettings();
  EXPECT_FALSE(EngineOptions().SolarTime);
  EXPECT_TRUE(EngineOptions().FullCalc);
  EXPECT_FALSE(EngineOptions().ConciseTable);

  platform::SettingsStore store;
  store.WriteInteger(kRegFullCalc, 0);
  store.WriteInteger(kRegSolarTime, 2);
  store.WriteInteger(kRegConsizeTable, 1);
  ReadProgramSettings();
  EXPECT_TRUE(EngineOptions().SolarTime);
  EXPECT_FALSE(EngineOptions().FullCalc);
  EXPECT_TRUE(EngineOptions().ConciseTable);
  EXPECT_FALSE(Settings().fullCalc);
}

}  // namespace
