/*
 * Tests the century generator at three levels: the event steps and packing limits on made-up
 * input, whole years against the engine's own sky computation, and the split of years over
 * threads. The fixture tests need the ephemeris files on disk and are skipped without them.
 * Generated events are checked by replaying them, by reading them back through the century index,
 * by a search minute by minute, and against the bytes of the committed century files. The century
 * index is shared by the process, so the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/ephemeris/SkyComputation.h"
#include "tools/centurygen/CenturyGenerator.h"
#include "tools/common/YearWorkers.h"

namespace {

constexpr const char* kEpheDir = "/usr/share/libswe/ephe";
// A year code is the year plus 8000, so 10027 is 2027 and 11001 is 3001.
constexpr int kYear2000 = 10000;

class CenturyGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One file stands for the whole set: when it is missing, the tests are skipped and do not
    // fail.
    if (!std::filesystem::exists(std::filesystem::path(kEpheDir) / "sepl_18.se1")) {
      GTEST_SKIP() << "no ephemeris files in " << kEpheDir;
    }
    UseEphemerisFolder(kEpheDir);
    SkyCenturies() = SkyCenturyIndex{};
  }
  void TearDown() override { SkyCenturies() = SkyCenturyIndex{}; }

  // Computes the state of all bodies directly, without events, as the reference for the generated
  // data.
  static SkyState StateAtMinute(const CDateTime& yearStart, uint32_t minute) {
    SkyState state;
    ComputeSkyStateAt(state, AddDaysToDateTime(yearStart, minute / 1440.0));
    return state;
  }
};

TEST(CenturyEventsTest, BodyEventsOfOneMinute) {
  struct Case {
    int fromSign;
    int toSign;
    bool fromFlag;
    bool toFlag;
    std::vector<int> kinds;
  };
  // The cases cover the wrap between signs 11 and 0 both ways and the choice of the shorter way: 0
  // to 5 takes five steps ahead, 0 to 8 takes 12 - 8 = 4 steps back, and the tie 0 to 6 goes
  // ahead. The last case fixes the order of a sign step before a turn.
  const Case cases[] = {
      {3, 4, false, false, {1}},          {0, 11, false, false, {2}},
      {11, 0, false, false, {1}},         {0, 5, false, false, {1, 1, 1, 1, 1}},
      {0, 8, false, false, {2, 2, 2, 2}}, {0, 6, false, false, {1, 1, 1, 1, 1, 1}},
      {2, 2, false, true, {0}},           {2, 1, true, false, {2, 3}},
  };
  for (const Case& c : cases) {
    SkyState before;
    SkyState after;
    before.SetSign(13, c.fromSign);
    before.SetRetrograde(13, c.fromFlag);
    after.SetSign(13, c.toSign);
    after.SetRetrograde(13, c.toFlag);
    std::vector<CenturyEvent> events;
    AppendBodyEvents(13, 77, before, after, events);
    std::vector<int> kinds;
    // Applying the events to the first state must lead to the second, which also proves that the
    // kinds mean the same to the reader of the file as to the generator.
    SkyState replay = before;
    for (const CenturyEvent& e : events) {
      EXPECT_EQ(e.minute, 77u);
      EXPECT_EQ(e.body, 13);
      kinds.push_back(e.kind);
      replay.ApplyEvent(e.body, e.kind);
    }
    EXPECT_EQ(kinds, c.kinds) << c.fromSign << " -> " << c.toSign;
    EXPECT_TRUE(replay.Equals(after));
  }
}

TEST(CenturyEventsTest, PackingFailsLoudlyOnLimits) {
  CAstroYearClose year;
  std::string error;
  // All events share minute 1, so no gap is too long and only the count can fail: 301 is refused,
  // 300 is still accepted.
  std::vector<CenturyEvent> many(301, CenturyEvent{1, 1, 1});
  EXPECT_FALSE(PackYearEvents(10123, SkyState{}, many, year, error));
  EXPECT_NE(error.find("10123"), std::string::npos) << error;
  EXPECT_NE(error.find("body 1"), std::string::npos) << error;
  many.resize(300);
  EXPECT_TRUE(PackYearEvents(10123, SkyState{}, many, year, error));
  EXPECT_EQ(year.EventCount(), 300);
  // The first gap of 4095 is just allowed; the second, 8191 - 4095 = 4096, is one minute too long,
  // so the message must name body 7, the later event.
  const std::vector<CenturyEvent> gap = {{4095, 2, 1}, {8191, 7, 0}};
  EXPECT_FALSE(PackYearEvents(9000, SkyState{}, gap, year, error));
  EXPECT_NE(error.find("9000"), std::string::npos) << error;
  EXPECT_NE(error.find("body 7"), std::string::npos) << error;
}

TEST_F(CenturyGeneratorTest, YearAgreesWithTheEngine) {
  SkyState start;
  std::vector<CenturyEvent> events;
  GenerateYearEvents(kYear2000, start, events);
  EXPECT_EQ(start.bytes[9], 0xCC);
  ASSERT_GT(events.size(), 200u);
  ASSERT_LE(events.size(), 300u);
  for (size_t i = 1; i < events.size(); ++i) {
    // Within one minute the same body may appear more than once, hence <= for the bodies.
    ASSERT_TRUE(events[i - 1].minute < events[i].minute ||
                (events[i - 1].minute == events[i].minute && events[i - 1].body <= events[i].body))
        << i;
  }
  const CDateTime yearStart = YearStartOfCode(kYear2000);
  EXPECT_TRUE(StateAtMinute(yearStart, 0).Equals(start));

  // Through the packed form and the century index.
  CAstroYearClose packed;
  std::string error;
  ASSERT_TRUE(PackYearEvents(kYear2000, start, events, packed, error)) << error;
  AppendCentury();
  stCenturyYears& entry = SkyCenturies().centuries.back();
  entry.code = kYear2000;
  // The index gets its own copy, so `packed` keeps its bytes for the comparison at the end of the
  // test. Code 10000 is the first year of its century and goes into slot 0.
  entry.years[0] = std::make_unique<CAstroYearClose>(packed);
  NoteCenturyCode(kYear2000);

  // The fixed seed picks the same 400 minutes in each run, so a failure can be repeated.
  std::mt19937 random(2000);
  const CAstroYearOpen* open = nullptr;
  for (int i = 0; i < 400; ++i) {
    // 2000 is a leap year, so its minutes run from 0 to 366 * 1440 - 1 = 527039.
    const uint32_t minute = random() % (366 * 1440);
    const CDateTime moment = AddDaysToDateTime(yearStart, minute / 1440.0);
    SkyState table;
    CDateTime from(0);
    CDateTime to(0);
    const int index = CenturySkyStateAt(moment, table, from, to);
    ASSERT_GE(index, 0);
    // The year was stored as a CAstroYearClose; the cast relies on the query having opened it, so
    // it has to come after the query.
    open = static_cast<const CAstroYearOpen*>(entry.years[0].get());
    if (index == 0 && minute <= open->Minute(0)) {
      continue;  // the first event's minute reports the start state
    }
    EXPECT_TRUE(table.Equals(StateAtMinute(yearStart, minute))) << minute;
  }
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->EventCount(), static_cast<int>(events.size()));

  // Two runs give the same bytes.
  SkyState again;
  std::vector<CenturyEvent> eventsAgain;
  GenerateYearEvents(kYear2000, again, eventsAgain);
  CAstroYearClose packedAgain;
  ASSERT_TRUE(PackYearEvents(kYear2000, again, eventsAgain, packedAgain, error));
  EXPECT_EQ(std::memcmp(packed.Data(), packedAgain.Data(), CAstroYearClose::kSize), 0);
}

// Compares the stepped search and its halving with a plain walk through a month. A wrong minute,
// or a change that lies entirely between two samples, would show as a difference in the lists.
TEST_F(CenturyGeneratorTest, MinuteByMinuteMonthGivesTheSameEvents) {
  SkyState start;
  std::vector<CenturyEvent> events;
  GenerateYearEvents(kYear2000, start, events);
  const CDateTime yearStart = YearStartOfCode(kYear2000);
  // March 2000, minute by minute.
  const uint32_t first = (31 + 29) * 1440;
  // March runs from minute 60 * 1440 = 86400 up to, but not including, 131040.
  const uint32_t last = first + 31 * 1440;
  std::vector<CenturyEvent> brute;
  // The walk starts from the minute before the month, so a change in its very first minute is seen
  // as well.
  SkyState previous = StateAtMinute(yearStart, first - 1);
  for (uint32_t minute = first; minute < last; ++minute) {
    const SkyState current = StateAtMinute(yearStart, minute);
    if (!current.Equals(previous)) {
      // Going through the bodies in order within a minute gives the same order as the generator's
      // sort, so the lists can be compared directly. Bodies that did not change add nothing.
      for (int body = 0; body < SkyState::kBodies; ++body) {
        AppendBodyEvents(body, minute, previous, current, brute);
      }
    }
    previous = current;
  }
  std::vector<CenturyEvent> generated;
  for (const CenturyEvent& e : events) {
    if (e.minute >= first && e.minute < last) {
      generated.push_back(e);
    }
  }
  // Without this, two empty lists would pass as equal.
  ASSERT_FALSE(brute.empty());
  EXPECT_EQ(generated, brute);
}

// Years made on several threads at once give the bytes one thread gives, and those of the
// committed file: the ephemeris library keeps a state of its own in each thread.
TEST_F(CenturyGeneratorTest, ThreadsMakeTheSameYearsAsOneThread) {
  struct Case {
    int first;
    int count;
    int threads;
  };
  const Case cases[] = {
      {10027, 4, 3},  // 2029 holds a one-minute change of the node's direction
      {11000, 2, 2},  // 3001 made alone, not after 3000, moves a station of Neptune by a minute
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // The committed file is named after its century: 10027 - 27 gives 10000.
    const int century = c.first - c.first % 100;
    std::ifstream in(std::filesystem::path(VELMORA_SOURCE_DIR) / "data" / "QFC" /
                         (std::to_string(century) + ".qfc"),
                     std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    ASSERT_EQ(committed.size(), static_cast<size_t>(kCenturyFileSize));
    // This runs on the test's own thread, which the fixture has already set up, so no callback is
    // passed.
    const std::vector<GeneratedYear> serial = GenerateYears(c.first, c.count, 1);
    // Added threads start without a folder, so the callback sets it for them.
    const std::vector<GeneratedYear> parallel =
        GenerateYears(c.first, c.count, c.threads, [] { UseEphemerisFolder(kEpheDir); });
    ASSERT_EQ(serial.size(), static_cast<size_t>(c.count));
    ASSERT_EQ(parallel.size(), static_cast<size_t>(c.count));
    for (int y = 0; y < c.count; ++y) {
      SCOPED_TRACE(c.first + y);
      CAstroYearClose one;
      CAstroYearClose several;
      std::string error;
      ASSERT_TRUE(PackYearEvents(c.first + y, serial[y].start, serial[y].events, one, error));
      ASSERT_TRUE(
          PackYearEvents(c.first + y, parallel[y].start, parallel[y].events, several, error));
      EXPECT_EQ(std::memcmp(one.Data(), several.Data(), CAstroYearClose::kSize), 0);
      // The record of a year follows the two code bytes and the years before it in the century:
      // 10027 with y = 1 is record 28.
      const size_t offset = 2 + static_cast<size_t>(CAstroYearClose::kSize) * (c.first - century + y);
      EXPECT_EQ(std::memcmp(one.Data(), committed.data() + offset, CAstroYearClose::kSize), 0);
    }
  }
}

TEST(YearWorkersTest, ContiguousBlocksOnAtMostOneThreadPerCore) {
  // The callbacks run on several threads at once, so they change the shared counters only under
  // this lock.
  std::mutex lock;
  std::set<std::thread::id> threads;
  int setUps = 0;
  std::vector<int> runs(40, 0);
  std::vector<std::pair<int, int>> blocks;
  RunOnYearWorkers(40, 1000, [&] {
    const std::lock_guard<std::mutex> guard(lock);
    ++setUps;
  }, [&](int first, int end) {
    const std::lock_guard<std::mutex> guard(lock);
    blocks.emplace_back(first, end);
    threads.insert(std::this_thread::get_id());
    for (int i = first; i < end; ++i) ++runs[i];
  });
  // One run per item means that the blocks neither overlap nor leave a gap.
  EXPECT_EQ(runs, std::vector<int>(40, 1));
  // hardware_concurrency may return 0 when the number is unknown, so at least one core is assumed.
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // Of the 1000 threads asked for, only as many as there are cores or items may start, and each is
  // set up once and gets one block.
  EXPECT_EQ(setUps, std::min(cores, 40));
  EXPECT_EQ(static_cast<int>(threads.size()), setUps);
  EXPECT_EQ(static_cast<int>(blocks.size()), setUps);
  for (const auto& [first, end] : blocks) {
    EXPECT_LT(first, end);
    // The limit is the item count divided by the threads, rounded up: with 16 threads (40 + 15) /
    // 16 = 3 items at most.
    EXPECT_LE(end - first, (40 + setUps - 1) / setUps);
  }
  // No items: nothing runs; a count of threads below one means the calling thread.
  RunOnYearWorkers(0, 4, {}, [&](int, int) { ADD_FAILURE(); });
  std::thread::id ran;
  // The three items must arrive as one block, and on this very thread, as the id taken in the
  // callback shows.
  RunOnYearWorkers(3, 0, {}, [&](int first, int end) {
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 3);
    ran = std::this_thread::get_id();
  });
  EXPECT_EQ(ran, std::this_thread::get_id());
}

}  // namespace
