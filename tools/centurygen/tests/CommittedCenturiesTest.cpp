// Every century file committed under data/QFC: size, code, capacity, and agreement of the table
// with the engine at random minutes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "astro/sky/CAstroYearClose.h"
#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/ephemeris/SkyComputation.h"
#include "platform/KnownFolders.h"
#include "tools/centurygen/CenturyGenerator.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VELMORA_SOURCE_DIR) / "data";

std::vector<fs::path> CommittedFiles() {
  std::vector<fs::path> files;
  if (fs::is_directory(kData / "QFC")) {
    for (const auto& item : fs::directory_iterator(kData / "QFC")) {
      if (item.path().extension() == ".qfc") {
        files.push_back(item.path());
      }
    }
  }
  return files;
}

class CommittedCenturiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (CommittedFiles().empty()) {
      GTEST_SKIP() << "no century files under " << kData;
    }
    previous_ = platform::ProgramFolder();
    platform::SetProgramFolder(kData.u16string() + u"/");
    SkyCenturies() = SkyCenturyIndex{};
  }
  void TearDown() override {
    SkyCenturies() = SkyCenturyIndex{};
    if (!previous_.empty()) {
      platform::SetProgramFolder(previous_);
    }
  }
  std::u16string previous_;
};

TEST_F(CommittedCenturiesTest, EveryFileIsWholeAndExpandsWithinItsCapacity) {
  for (const fs::path& file : CommittedFiles()) {
    EXPECT_EQ(fs::file_size(file), static_cast<uintmax_t>(kCenturyFileSize)) << file;
    std::ifstream in(file, std::ios::binary);
    const int low = in.get();
    const int high = in.get();
    EXPECT_EQ(std::to_string(low | (high << 8)), file.stem().string()) << file;
  }
  ASSERT_TRUE(LoadSkyCenturies());
  ASSERT_EQ(SkyCenturies().centuries.size(), CommittedFiles().size());
  for (stCenturyYears& century : SkyCenturies().centuries) {
    for (int y = 0; y < 100; ++y) {
      const int capacity = century.years[y]->EventCount();
      const auto& packed = static_cast<const CAstroYearClose&>(*century.years[y]);
      EXPECT_EQ(packed.Data()[9], 0xCC) << century.code + y;
      ExpandCenturyYear(century, y);
      const int count = century.years[y]->EventCount();
      EXPECT_GT(count, 0) << century.code + y;
      EXPECT_LE(count, capacity) << century.code + y;
    }
  }
}

TEST_F(CommittedCenturiesTest, TablesAgreeWithTheEngine) {
  if (!fs::exists("/usr/share/libswe/ephe/sepl_18.se1")) {
    GTEST_SKIP() << "no ephemeris files";
  }
  UseEphemerisFolder("/usr/share/libswe/ephe");
  ASSERT_TRUE(LoadSkyCenturies());
  std::mt19937 random(61);
  for (stCenturyYears& century : SkyCenturies().centuries) {
    for (int i = 0; i < 200; ++i) {
      const int y = static_cast<int>(random() % 100);
      const CDateTime yearStart = YearStartOfCode(century.code + y);
      const uint32_t minute = random() % (365 * 1440);
      const CDateTime moment = AddDaysToDateTime(yearStart, minute / 1440.0);
      SkyState table;
      CDateTime start(0);
      CDateTime end(0);
      const int index = CenturySkyStateAt(moment, table, start, end);
      ASSERT_GE(index, 0) << century.code + y;
      const auto& open = static_cast<const CAstroYearOpen&>(*century.years[y]);
      if (index == 0 && minute <= open.Minute(0)) {
        continue;  // the first event's minute reports the start state
      }
      SkyState engine;
      ComputeSkyStateAt(engine, moment);
      EXPECT_TRUE(table.Equals(engine)) << century.code + y << " minute " << minute;
    }
  }
}

}  // namespace
