/*
 * Checks the sky state tables: years of packed events, their expansion into open years, and
 * lookups of the state and of a body's changes around a moment. Test files are built in memory as
 * a two-byte century code and 100 packed years of 685 bytes, put into the program folder and
 * loaded directly or by a worker. Loaded centuries sit in one shared index reached through
 * SkyCenturies(), and the lookups work on that index. A year code is the year plus 8000, so 2000
 * is 10000; years before the common era count down from 8001, so 3100 BCE is 4901.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/aspects/VoidMoonCenturies.h"
#include "astro/ephemeris/DataFileLookup.h"
#include "astro/sky/CAstroYearClose.h"
#include "astro/sky/CAstroYearOpen.h"
#include "astro/sky/CenturyTablesLoad.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/tests/DataFileFixture.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using datafiletest::Bytes;
using datafiletest::U16;

// The minutes count from the event before, not from the start of the year. In these tests kind 1
// moves a body one sign on, kind 2 one sign back, and kind 0 makes it retrograde.
struct Event {
  int minutes;
  int body;
  int kind;
};

// The state holds from the first minute of the year, and the events then change it one after
// another.
struct YearSpec {
  SkyState start;
  std::vector<Event> events;
};

// A void-of-course file of century `code` without periods.
Bytes EmptyVoidMoonFile(int code) {
  // The pass with year -1 writes the century code at the head of the file; the others write the
  // code of their own year at the start of its block, after the 4 bytes of the head. Codes have
  // the low byte first: 10000 is 0x2710 and becomes 10 27.
  Bytes bytes(kVoidMoonFileSize, 0);
  for (int year = -1; year < 100; ++year) {
    const size_t offset = year < 0 ? 0 : 4 + size_t(kVoidMoonYearSize) * year;
    bytes[offset] = static_cast<uint8_t>((code + std::max(year, 0)) & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((code + std::max(year, 0)) >> 8);
  }
  return bytes;
}

// A century file of `code` whose years hold the given events (other years are empty).
Bytes CenturyFile(int code, const std::map<int, YearSpec>& years) {
  // A year missing from the map still gets the body of a fresh CAstroYearClose, whose capacity
  // field is not zero, so an empty year differs from a zeroed stretch of the file.
  Bytes bytes(kCenturyFileSize, 0);
  bytes[0] = static_cast<uint8_t>(code & 0xFF);
  bytes[1] = static_cast<uint8_t>(code >> 8);
  for (int y = 0; y < 100; ++y) {
    CAstroYearClose year;
    auto found = years.find(y);
    if (found != years.end()) {
      year.SetStartState(found->second.start);
      for (size_t i = 0; i < found->second.events.size(); ++i) {
        const Event& e = found->second.events[i];
        year.WriteEvent(static_cast<int>(i), e.minutes, e.body, e.kind);
      }
    }
    std::memcpy(bytes.data() + 2 + 685 * y, year.Data(), 685);
  }
  return bytes;
}

// Body 1 is the Moon throughout these tests; the other bodies stay in sign 0.
SkyState WithMoon(int sign) {
  SkyState state;
  state.SetSign(1, sign);
  return state;
}

// The first flag says that the year is of the common era; the test of years outside the range
// passes false there for 3100 BCE.
CDateTime Utc(int year, int month, int day, int hour, int minute, int second = 0) {
  CDateTime value(0);
  value.Set(year, month, day, hour, minute, second, true, false);
  return value;
}

TEST(PackedYearTest, NewYearIsZeroedWithCapacity270) {
  CAstroYearClose year;
  EXPECT_EQ(year.EventCount(), 270);
  EXPECT_EQ(year.Capacity(), 30);
  EXPECT_FALSE(year.IsOpen());
  for (int i = 0; i < CAstroYearClose::kSize; ++i) {
    // Byte 8 carries the capacity field in bits 2 to 6: 0x78 >> 2 is 30, and the event count of
    // 270 is 300 less these 30.
    EXPECT_EQ(year.Data()[i], i == 8 ? 0x78 : 0) << i;
  }
  uint8_t body[CAstroYearClose::kSize];
  // The buffer starts with no zero byte, so a byte that ClearPackedYear leaves out would show in
  // the comparison.
  std::memset(body, 0xAB, sizeof body);
  ClearPackedYear(body);
  EXPECT_EQ(std::memcmp(body, year.Data(), sizeof body), 0);
}

TEST(PackedYearTest, EventsRoundTripAtAllPositions) {
  std::mt19937 random(12);
  std::vector<Event> events(300);
  for (Event& e : events) {
    // The ranges fill an event to its limits: 12 bits of minutes, 4 of body and 2 of kind. At 18
    // bits, 300 events take 675 of the 685 bytes, and neighbouring events share bytes.
    e = {static_cast<int>(random() % 4096), static_cast<int>(random() % 16),
         static_cast<int>(random() % 4)};
  }
  std::vector<int> order(300);
  for (int i = 0; i < 300; ++i) {
    order[i] = i;
  }
  // Writing in random order shows that an event leaves the bits of its neighbours alone, whether
  // these were written before or after it.
  std::shuffle(order.begin(), order.end(), random);
  CAstroYearClose year;
  for (int i : order) {
    year.WriteEvent(i, events[i].minutes, events[i].body, events[i].kind);
  }
  for (int i = 0; i < 300; ++i) {
    int minutes = -1;
    int body = -1;
    int kind = -1;
    year.ReadEvent(i, minutes, body, kind);
    EXPECT_EQ(minutes, events[i].minutes) << i;
    EXPECT_EQ(body, events[i].body) << i;
    EXPECT_EQ(kind, events[i].kind) << i;
  }
  EXPECT_EQ(year.EventCount(), 300);
  EXPECT_THROW(year.WriteEvent(300, 1, 1, 1), std::invalid_argument);
  int a = 0;
  EXPECT_THROW(year.ReadEvent(-1, a, a, a), std::invalid_argument);
}

TEST(PackedYearTest, WritingBeyondTheCapacityWidensIt) {
  for (int i = 265; i < 300; ++i) {
    CAstroYearClose year;
    // 0x83 are the bits of byte 8 outside the capacity field. They belong to the start state and
    // must survive when the field is rewritten.
    year.Data()[8] |= 0x83;
    year.WriteEvent(i, 5, 3, 1);
    // Up to index 269 the count stays at 270; writing at 270 raises it to 271, and at 299 to 300.
    EXPECT_EQ(year.EventCount(), std::max(270, i + 1)) << i;
    EXPECT_EQ(year.Data()[8] & 0x83, 0x83) << i;
  }
}

TEST(PackedYearTest, StartStateKeepsTheCapacityField) {
  CAstroYearClose year;
  SkyState state;
  // With all bits set, the state also tries to fill the five capacity bits. SetStartState has to
  // mask them out, which leaves 0x78 | 0x83 = 0xFB in byte 8.
  state.bytes.fill(0xFF);
  year.SetStartState(state);
  EXPECT_EQ(year.Capacity(), 30);
  EXPECT_EQ(year.Data()[8], 0x78 | 0x83);
  EXPECT_EQ(year.Data()[9], 0xFF);
}

class SkyCenturiesTest : public datafiletest::ProgramFolderTest {
 protected:
  // The index outlives a single test, and a century left in it would widen the loaded range for
  // the next one.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    SkyCenturies() = SkyCenturyIndex{};
  }
  void TearDown() override {
    SkyCenturies() = SkyCenturyIndex{};
    ProgramFolderTest::TearDown();
  }
  // This just writes the file; the index changes when LoadSkyCenturies or the worker runs
  // afterwards.
  void PutCentury(int code, const std::map<int, YearSpec>& years) {
    PutOnDisk("QFC\\" + std::to_string(code) + ".qfc", CenturyFile(code, years));
  }
  // The hand-placed events of centuries 10000 (2000 CE) and 10100.
  void PutFixture() {
    // Added up, the minutes give for 2000: 01:00 the Moon goes from 3 to 4, 01:30 body 5 turns
    // retrograde and, 0 minutes later, body 6 goes from 2 to 3, 18:10 the Moon goes to 5. In 2099
    // the Moon goes to 6 at 01:40 and body 2 from 0 back to 11 at 05:00. In 2100 the Moon goes to
    // 7 at 00:50, and in 2199 body 3 goes to 1 at 00:10. The years between have no events.
    SkyState start0 = WithMoon(3);
    start0.SetSign(6, 2);
    PutCentury(10000, {{0, {start0, {{60, 1, 1}, {30, 5, 0}, {0, 6, 1}, {1000, 1, 1}}}},
                       {99, {WithMoon(5), {{100, 1, 1}, {200, 2, 2}}}}});
    // 2100 starts in the state 2099 ends in.
    SkyState start100 = WithMoon(6);
    start100.SetSign(2, 11);
    PutCentury(10100, {{0, {start100, {{50, 1, 1}}}}, {99, {WithMoon(7), {{10, 3, 1}}}}});
    ASSERT_TRUE(LoadSkyCenturies());
  }
  // Years 2005 and 2006: the Moon enters sign 4 in the last minute of 2005, so 2006 starts in a
  // state that 2005 never reaches; body 3 changes in 2006.
  void PutYearBoundaryChange() {
    // In 2005 the Moon goes from 2 to 3 at 01:40, and no event leads to the 4 that 2006 starts
    // with. Body 3 changes at 03:20 on the first day of 2006.
    PutCentury(10000, {{5, {WithMoon(2), {{100, 1, 1}}}}, {6, {WithMoon(4), {{200, 3, 1}}}}});
    ASSERT_TRUE(LoadSkyCenturies());
  }
};

TEST_F(SkyCenturiesTest, ExpansionStopsAtTheFirstZeroEvent) {
  AppendCentury();
  stCenturyYears& entry = SkyCenturies().centuries.back();
  entry.code = 10000;
  auto packed = std::make_unique<CAstroYearClose>();
  packed->SetStartState(WithMoon(11));
  // Signs wrap around: kind 1 takes the Moon from 11 to 0, and kind 2 takes it back from 0 to 11.
  packed->WriteEvent(0, 10, 1, 1);
  packed->WriteEvent(1, 20, 1, 2);
  packed->WriteEvent(3, 30, 1, 1);  // after the zero event 2: never read
  entry.years[5] = std::move(packed);
  ExpandCenturyYear(entry, 5);
  ASSERT_TRUE(entry.years[5]->IsOpen());
  // The cast is valid only once IsOpen() has said true, because expansion replaces the packed year
  // in the slot by an object of another class.
  const auto& open = static_cast<const CAstroYearOpen&>(*entry.years[5]);
  ASSERT_EQ(open.EventCount(), 2);
  EXPECT_EQ(open.Minute(0), 10u);
  EXPECT_EQ(open.StateAfter(0).Sign(1), 0);
  // Open years keep minutes from the start of the year: 10 + 20 = 30.
  EXPECT_EQ(open.Minute(1), 30u);
  EXPECT_EQ(open.StateAfter(1).Sign(1), 11);
  // Slot 5 of century 10000 has the year code 10005, which is 2005.
  EXPECT_EQ(open.Table().yearStart, Utc(2005, 1, 1, 0, 0));
  EXPECT_EQ(open.EventMoment(1), Utc(2005, 1, 1, 0, 30));
  // Empty slots and expanded years stay as they are.
  ExpandCenturyYear(entry, 5);
  ExpandCenturyYear(entry, 6);
  EXPECT_EQ(entry.years[6], nullptr);
  EXPECT_THROW(ExpandCenturyYear(entry, 100), std::invalid_argument);
}

TEST_F(SkyCenturiesTest, EventOfNoBodyChangesNothing) {
  AppendCentury();
  stCenturyYears& entry = SkyCenturies().centuries.back();
  entry.code = 10000;
  auto packed = std::make_unique<CAstroYearClose>();
  // Bodies 14 and 15 fit into the four bits but change no state. Their events still count, and
  // their minutes still add up: 10 + 5 = 15.
  packed->WriteEvent(0, 10, 15, 1);
  packed->WriteEvent(1, 5, 14, 0);
  entry.years[0] = std::move(packed);
  ExpandCenturyYear(entry, 0);
  const auto& open = static_cast<const CAstroYearOpen&>(*entry.years[0]);
  ASSERT_EQ(open.EventCount(), 2);
  EXPECT_EQ(open.Minute(1), 15u);
  EXPECT_TRUE(open.StateAfter(1).Equals(SkyState{}));
}

TEST_F(SkyCenturiesTest, RandomEventsRoundTripThroughPackAndExpand) {
  std::mt19937 random(7);
  auto packed = std::make_unique<CAstroYearClose>();
  SkyState running;
  running.SetSign(4, 7);
  packed->SetStartState(running);
  std::vector<std::pair<uint32_t, SkyState>> expected;
  uint32_t total = 0;
  for (int i = 0; i < 300; ++i) {
    // The minutes start at 1 because an event with all parts zero would end the expansion early.
    // Bodies stop at 13 for the reason shown in the test before.
    const int minutes = 1 + static_cast<int>(random() % 4095);
    const int body = static_cast<int>(random() % 14);
    const int kind = static_cast<int>(random() % 4);
    packed->WriteEvent(i, minutes, body, kind);
    // The expected states are built alongside with ApplyEvent on one running state, so expansion
    // must apply the events in the same order and with the same rules.
    running.ApplyEvent(body, kind);
    total += static_cast<uint32_t>(minutes);
    expected.emplace_back(total, running);
  }
  AppendCentury();
  stCenturyYears& entry = SkyCenturies().centuries.back();
  // 7900 lies below 8001, the code of the year 1, so this expansion runs on a year before the
  // common era.
  entry.code = 7900;
  entry.years[0] = std::move(packed);
  ExpandCenturyYear(entry, 0);
  const auto& open = static_cast<const CAstroYearOpen&>(*entry.years[0]);
  ASSERT_EQ(open.EventCount(), 300);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(open.Minute(i), expected[i].first) << i;
    EXPECT_TRUE(open.StateAfter(i).Equals(expected[i].second)) << i;
  }
}

TEST_F(SkyCenturiesTest, LoadingSkipsMissingAndDropsShortFiles) {
  // The later century is written first, yet the index must come out in ascending order.
  PutCentury(10100, {});
  PutCentury(9900, {});
  Bytes shortFile = CenturyFile(5000, {});
  // One missing byte is enough for a file to be dropped, and its code 5000 must not lower the
  // start of the range either.
  shortFile.pop_back();
  PutOnDisk("QFC\\5000.qfc", shortFile);
  ASSERT_TRUE(LoadSkyCenturies());
  const SkyCenturyIndex& index = SkyCenturies();
  ASSERT_EQ(index.centuries.size(), 2u);
  EXPECT_EQ(index.centuries[0].code, 9900);
  EXPECT_EQ(index.centuries[1].code, 10100);
  EXPECT_EQ(index.lowest, 9900);
  EXPECT_EQ(index.highest, 10100);
  for (const auto& year : index.centuries[1].years) {
    ASSERT_NE(year, nullptr);
    // Loading leaves the years packed; expansion is a later step.
    EXPECT_FALSE(year->IsOpen());
  }
}

// A damaged century file beside the program (zeroed, random, cut short, or of another century)
// is not used: the archive's copy gives the same states and periods as the intact program, and
// one box names the file. With no sound copy the century is dropped.
TEST_F(SkyCenturiesTest, ADamagedFileOnDiskGivesWayToTheShippedCopy) {
  SkyState start = WithMoon(3);
  start.SetSign(6, 2);
  const Bytes good = CenturyFile(10000, {{0, {start, {{60, 1, 1}, {30, 5, 0}, {1000, 1, 1}}}},
                                         {99, {WithMoon(5), {{100, 1, 1}}}}});
  // One moment before the first event, one after the second, and one in the last year of the
  // century, so that a difference at either end of the file shows.
  const CDateTime moments[] = {Utc(2000, 1, 1, 0, 30), Utc(2000, 1, 1, 2, 0),
                               Utc(2099, 6, 1, 0, 0)};
  struct Lookup {
    int index;
    SkyState state;
    CDateTime start;
    CDateTime end;
  };
  const auto lookups = [&moments] {
    std::vector<Lookup> found;
    for (const CDateTime& moment : moments) {
      Lookup lookup{0, {}, CDateTime(0), CDateTime(0)};
      lookup.index = CenturySkyStateAt(moment, lookup.state, lookup.start, lookup.end);
      found.push_back(lookup);
    }
    return found;
  };
  CSxArr& archive = CSxArr::Instance();
  // At first the century exists just in the archive, so these lookups give the answers that each
  // damaged copy on disk must not change.
  OpenArchive(archive, {{u"QFC\\10000.qfc", good}});
  ASSERT_TRUE(LoadSkyCenturies());
  EXPECT_TRUE(SkyCenturies().damaged.empty());
  const std::vector<Lookup> intact = lookups();
  // 02:00 comes after the events at 01:00 and 01:30, so its index is 1. This makes sure that the
  // comparison below is not one of empty answers.
  EXPECT_GT(intact[1].index, 0);

  std::mt19937 random(7);
  Bytes noise(good.size());
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  Bytes cut = good;
  cut.resize(good.size() - 100);
  Bytes other = CenturyFile(10100, {});
  Bytes late = good;  // an event past the year's end
  CAstroYearClose year;
  // The years are well formed by themselves, but 200 events of 4095 minutes add up to 819000,
  // while a leap year has 527040 minutes.
  year.WriteEvent(0, 4095, 1, 1);
  for (int i = 1; i < 200; ++i) year.WriteEvent(i, 4095, 2, 1);
  std::memcpy(late.data() + 2 + 685 * 50, year.Data(), 685);
  const std::pair<const char*, Bytes> damaged[] = {{"zeroed", Bytes(good.size(), 0)},
                                                   {"random", noise},
                                                   {"cut short", cut},
                                                   {"another century", other},
                                                   {"events past the year", late}};
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    // A new presenter for each case counts the boxes of that load alone.
    testsupport::ScriptedPresenter presenter;
    SkyCenturies() = SkyCenturyIndex{};
    PutOnDisk("QFC\\10000.qfc", bytes);
    ASSERT_TRUE(LoadSkyCenturies());
    const std::vector<Lookup> found = lookups();
    ASSERT_EQ(found.size(), intact.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].index, intact[i].index);
      EXPECT_TRUE(found[i].state.Equals(intact[i].state));
      EXPECT_EQ(found[i].start.ToOleDate(), intact[i].start.ToOleDate());
      EXPECT_EQ(found[i].end.ToOleDate(), intact[i].end.ToOleDate());
    }
    // The index keeps the name as it was asked for, with backslashes, while the box shows the full
    // path on disk.
    EXPECT_EQ(SkyCenturies().damaged, std::vector<std::string>{"QFC\\10000.qfc"});
    const auto asked = presenter.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Файлы данных программы повреждены и не используются:\n" +
                                 U16(program_) + u"/QFC/10000.qfc");
  }
  // No sound copy anywhere: the century is dropped, and the box still names the file.
  archive.Close();
  testsupport::ScriptedPresenter presenter;
  SkyCenturies() = SkyCenturyIndex{};
  EXPECT_FALSE(LoadSkyCenturies());
  EXPECT_TRUE(SkyCenturies().centuries.empty());
  EXPECT_EQ(presenter.Asked().size(), 1u);
}

TEST_F(SkyCenturiesTest, ALoadOnTheWorkerIsWholeForTheFirstReader) {
  // Many centuries, so that the reader below comes while the worker is still reading.
  for (int code = 5000; code <= 11900; code += 100) {
    // The sign is taken modulo 12 to stay in range: century 5000 gives 50 % 12 = 2. The loop
    // writes 70 files.
    PutCentury(code, {{0, {WithMoon(code / 100 % 12), {{60, 1, 1}}}}});
  }
  LoadedVoidMoonCenturies() = VoidMoonCenturies{};
  StartLoadingCenturyTables();
  StartLoadingCenturyTables();  // a second start while one runs does nothing
  // There is no wait before this line on purpose: SkyCenturies() itself has to hold the reader
  // until the load has ended, or fewer than 70 centuries could be seen.
  const SkyCenturyIndex& index = SkyCenturies();
  ASSERT_EQ(index.centuries.size(), 70u);
  EXPECT_EQ(index.lowest, 5000);
  EXPECT_EQ(index.highest, 11900);
  for (size_t i = 0; i < index.centuries.size(); ++i) {
    EXPECT_EQ(index.centuries[i].code, 5000 + 100 * i);
    for (const auto& year : index.centuries[i].years) ASSERT_NE(year, nullptr);
  }
  WaitForCenturyTables();  // ended: at once
  EXPECT_EQ(LoadedVoidMoonCenturies().Count(), 0);  // no void-of-course files here
}

// Holds the first try of a sky file and the first of a void-of-course file until the other has
// been tried (at most ten seconds each): both meet only when two threads load at once, whatever
// ids the system gives its threads.
class SideBySideTries : public DataFileObserver {
 public:
  // Called on the loading threads. Each side sets its own flag and wakes the other before it
  // waits, so it does not matter which comes first. Later tries of the same kind pass straight
  // through.
  void Tried(std::string_view path, DataFilePlace, bool) override {
    std::unique_lock lock(mutex_);
    if (path.starts_with("MDC") && !voidMoonTried_) {
      voidMoonTried_ = true;
      tried_.notify_all();
      // The wait releases the mutex, without which the other thread could not enter Tried. If the
      // tables load one after the other, it times out and the flag stays false instead of the test
      // hanging.
      voidMoonMet_ = tried_.wait_for(lock, std::chrono::seconds(10), [this] { return skyTried_; });
    } else if (path.starts_with("QFC") && !skyTried_) {
      skyTried_ = true;
      tried_.notify_all();
      skyMet_ = tried_.wait_for(lock, std::chrono::seconds(10), [this] { return voidMoonTried_; });
    }
  }
  bool Overlapped() {
    // The flags are written by the loading threads, so the test reads them under the same mutex.
    std::lock_guard lock(mutex_);
    return voidMoonMet_ && skyMet_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable tried_;
  bool skyTried_ = false;
  bool voidMoonTried_ = false;
  bool skyMet_ = false;
  bool voidMoonMet_ = false;
};

TEST_F(SkyCenturiesTest, TheTwoTablesLoadSideBySideAndEachReaderWaitsForItsOwn) {
  PutFixture();
  PutOnDisk("MDC\\10000.mdc", EmptyVoidMoonFile(10000));
  // The test keeps its own pointer to the observer, so it can still ask it for the result after
  // the observer has been replaced.
  auto tries = std::make_shared<SideBySideTries>();
  const std::shared_ptr<DataFileObserver> previous = SetDataFileObserver(tries);
  StartLoadingCenturyTables();
  // Both tables are read before the general wait: each access must wait for its own load to be
  // complete.
  EXPECT_EQ(LoadedVoidMoonCenturies().Count(), 1);
  EXPECT_EQ(SkyCenturies().centuries.size(), 2u);
  WaitForCenturyTables();
  // The observer is put back after the wait, when no loading thread can call it any more.
  SetDataFileObserver(previous);
  EXPECT_TRUE(tries->Overlapped());
  // The fixture resets the sky index alone, so a test that fills the void-of-course tables has to
  // empty them itself.
  LoadedVoidMoonCenturies() = VoidMoonCenturies{};
}

// Throws at the try of one file found on disk, on the thread that reads it.
class ThrowingTry : public DataFileObserver {
 public:
  explicit ThrowingTry(std::string path) : path_(std::move(path)) {}
  // The condition also asks for a find on disk, so a try of the same name elsewhere or one that
  // finds nothing does not throw.
  void Tried(std::string_view path, DataFilePlace place, bool found) override {
    if (found && place == DataFilePlace::kDisk && path == path_) {
      throw std::runtime_error("unreadable");
    }
  }

 private:
  std::string path_;
};

// A file that throws while it is read is named as damaged; every other century loads.
TEST_F(SkyCenturiesTest, AFileThatThrowsInsideABlockOfTheWorkerIsNamedToTheFirstReader) {
  // Many centuries, so that the one that throws is read by a block of its own.
  for (int code = 5000; code <= 11900; code += 100) {
    PutCentury(code, {{0, {WithMoon(code / 100 % 12), {{60, 1, 1}}}}});
  }
  PutOnDisk("MDC\\10000.mdc", EmptyVoidMoonFile(10000));
  LoadedVoidMoonCenturies() = VoidMoonCenturies{};
  testsupport::ScriptedPresenter presenter;
  const std::shared_ptr<DataFileObserver> previous =
      SetDataFileObserver(std::make_shared<ThrowingTry>("QFC\\11000.qfc"));
  StartLoadingCenturyTables();
  // The first reader waits for the load: the century of the file alone is missing.
  EXPECT_EQ(SkyCenturies().centuries.size(), 69u);
  EXPECT_FALSE(SkyCenturyLoaded(11000));
  EXPECT_TRUE(SkyCenturyLoaded(10900));
  EXPECT_TRUE(SkyCenturyLoaded(11100));
  // With the throwing observer gone, the load at the end of the test can read the same file, which
  // was sound the whole time.
  SetDataFileObserver(previous);
  const auto asked = presenter.Asked();
  // The failure on the worker reaches the user through the first reader, as one box and not as an
  // exception.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Файлы данных программы повреждены и не используются:\n" +
                               U16(program_) + u"/QFC/11000.qfc");
  WaitForCenturyTables();  // the later waits say nothing more
  EXPECT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(LoadedVoidMoonCenturies().Count(), 1);  // the other table is whole
  // The next load reads every century.
  StartLoadingCenturyTables();
  EXPECT_EQ(SkyCenturies().centuries.size(), 70u);
  WaitForCenturyTables();
  LoadedVoidMoonCenturies() = VoidMoonCenturies{};
}

TEST_F(SkyCenturiesTest, ASecondStartReplacesTheTables) {
  PutFixture();
  LoadedVoidMoonCenturies() = VoidMoonCenturies{};
  // If a load added to the tables instead of replacing them, three starts would leave six
  // centuries.
  for (int start = 0; start < 3; ++start) {
    StartLoadingCenturyTables();
    WaitForCenturyTables();
  }
  const SkyCenturyIndex& index = SkyCenturies();
  ASSERT_EQ(index.centuries.size(), 2u);
  EXPECT_EQ(index.centuries[0].code, 10000);
  EXPECT_EQ(index.centuries[1].code, 10100);
  EXPECT_EQ(index.lowest, 10000);
  EXPECT_EQ(index.highest, 10100);
}

TEST_F(SkyCenturiesTest, NothingToLoadGivesFalse) {
  Bytes shortFile = CenturyFile(11900, {});
  shortFile.resize(100);
  PutOnDisk("QFC\\11900.qfc", shortFile);
  EXPECT_FALSE(LoadSkyCenturies());
  EXPECT_TRUE(SkyCenturies().centuries.empty());
  // An empty index has its lowest code above its highest, so no year can fall inside the range.
  EXPECT_EQ(SkyCenturies().lowest, 100000);
  EXPECT_EQ(SkyCenturies().highest, 0);
}

TEST_F(SkyCenturiesTest, StateAtLookups) {
  PutFixture();
  // The expected states follow the fixture event by event. There is none for the state after event
  // 1 alone, because events 1 and 2 share the minute 01:30.
  SkyState start0 = WithMoon(3);
  start0.SetSign(6, 2);
  SkyState after0 = start0;
  after0.SetSign(1, 4);
  SkyState after2 = after0;
  after2.SetRetrograde(5, true);
  after2.SetSign(6, 3);
  SkyState after3 = after2;
  after3.SetSign(1, 5);
  SkyState after99 = WithMoon(6);
  after99.SetSign(2, 11);
  // A zero moment stands for a bound that no loaded year can give.
  const CDateTime zero(0);
  struct Case {
    const char* name;
    CDateTime moment;
    int result;
    SkyState state;
    CDateTime start;
    CDateTime end;
  };
  // The result is the index of the event whose state holds; before a year's first event it is 0 as
  // well. The first event's own minute still gives the state before it, while the minute of a
  // later event gives the state after it: 01:00 answers with start0, 01:30 with after2. Past a
  // year's last event the end comes from the next year, if that is loaded and has events.
  const Case cases[] = {
      {"first event, nothing before", Utc(2000, 1, 1, 1, 0), 0, start0, zero,
       Utc(2000, 1, 1, 1, 0)},
      {"before the first event", Utc(2000, 1, 1, 0, 0), 0, start0, zero, Utc(2000, 1, 1, 1, 0)},
      {"first event across a century", Utc(2100, 1, 1, 0, 50), 0, after99,
       Utc(2099, 1, 1, 5, 0), Utc(2100, 1, 1, 0, 50)},
      {"between events", Utc(2000, 1, 1, 1, 10), 0, after0, Utc(2000, 1, 1, 1, 0),
       Utc(2000, 1, 1, 1, 30)},
      {"seconds make no difference", Utc(2000, 1, 1, 1, 10, 59), 0, after0, Utc(2000, 1, 1, 1, 0),
       Utc(2000, 1, 1, 1, 30)},
      {"at a later event's minute", Utc(2000, 1, 1, 1, 30), 2, after2, Utc(2000, 1, 1, 1, 30),
       Utc(2000, 1, 1, 18, 10)},
      {"just before it", Utc(2000, 1, 1, 1, 29, 59), 0, after0, Utc(2000, 1, 1, 1, 0),
       Utc(2000, 1, 1, 1, 30)},
      {"after the last, empty next year", Utc(2000, 6, 1, 0, 0), 3, after3, Utc(2000, 1, 1, 18, 10),
       zero},
      {"after the last, next century", Utc(2099, 12, 31, 23, 59), 1, after99, Utc(2099, 1, 1, 5, 0),
       Utc(2100, 1, 1, 0, 50)},
      {"after the last, next century not loaded", Utc(2199, 3, 1, 0, 0), 0,
       [] {
         SkyState s = WithMoon(7);
         s.SetSign(3, 1);
         return s;
       }(),
       Utc(2199, 1, 1, 0, 10), zero},
  };
  for (const Case& c : cases) {
    SkyState state;
    // The bounds start out other than zero, so a lookup that left them untouched would fail where
    // zero is expected.
    CDateTime start(1);
    CDateTime end(1);
    EXPECT_EQ(CenturySkyStateAt(c.moment, state, start, end), c.result) << c.name;
    EXPECT_TRUE(state.Equals(c.state)) << c.name;
    EXPECT_EQ(start, c.start) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
}

TEST_F(SkyCenturiesTest, YearsOutsideTheLoadedRangeGiveMinusOne) {
  PutFixture();
  CDateTime bce(0);
  // The two moments lie on either side of the loaded codes: 4901 is below 10000, and 2200 has the
  // code 10200, beyond the last year 10199.
  bce.Set(3100, 6, 1, 0, 0, 0, false, false);  // year code 4901
  CDateTime later = Utc(2200, 6, 1, 0, 0);
  for (const CDateTime& moment : {bce, later}) {
    SkyState state;
    // The pattern shows that a failed lookup clears the state instead of leaving what the caller
    // had in it.
    state.bytes.fill(0x55);
    CDateTime start(1);
    CDateTime end(1);
    EXPECT_EQ(CenturySkyStateAt(moment, state, start, end), -1);
    EXPECT_EQ(state.bytes, SkyState{}.bytes);
  }
  SkyCenturies() = SkyCenturyIndex{};
  SkyState state;
  CDateTime start(1);
  CDateTime end(1);
  EXPECT_EQ(CenturySkyStateAt(Utc(2000, 1, 1, 0, 0), state, start, end), -1);
}

TEST_F(SkyCenturiesTest, NextBodyChangeAcrossYearsAndCenturies) {
  PutFixture();
  const CDateTime zero(0);
  struct Case {
    int yearCode;
    int index;
    int body;
    int which;
    CDateTime start;
    CDateTime end;
  };
  // With which 0 the search follows the sign, with 1 the retrograde flag. It passes over the empty
  // years from 2001 to 2098 to reach 2099. In the last row no event ends the retrograde motion of
  // body 5, but the states of 2099 no longer have it, so the change is dated to the first event
  // there, 01:40. In the first row the Moon's change at 01:00 gives no start, as no year before
  // 2000 is loaded.
  const Case cases[] = {
      {10000, 1, 1, 0, zero, Utc(2000, 1, 1, 18, 10)},
      {10000, 3, 1, 0, Utc(2000, 1, 1, 18, 10), Utc(2099, 1, 1, 1, 40)},
      {10100, 0, 1, 0, Utc(2100, 1, 1, 0, 50), zero},
      {10099, 1, 1, 0, Utc(2099, 1, 1, 1, 40), Utc(2100, 1, 1, 0, 50)},
      {10000, 0, 5, 1, zero, Utc(2000, 1, 1, 1, 30)},
      {10000, 2, 5, 1, Utc(2000, 1, 1, 1, 30), Utc(2099, 1, 1, 1, 40)},
  };
  for (const Case& c : cases) {
    CDateTime start(1);
    CDateTime end(1);
    NextBodyChange(c.yearCode, c.index, c.body, c.which, start, end);
    EXPECT_EQ(start, c.start) << c.yearCode << " " << c.index;
    EXPECT_EQ(end, c.end) << c.yearCode << " " << c.index;
  }
  CDateTime start(1);
  CDateTime end(1);
  NextBodyChange(4901, 0, 1, 0, start, end);
  EXPECT_EQ(start, zero);
  EXPECT_EQ(end, zero);
  // The year 2000 has four events, so 4 is the first index out of range.
  EXPECT_THROW(NextBodyChange(10000, 4, 1, 0, start, end), std::invalid_argument);
}

TEST_F(SkyCenturiesTest, AChangeAtTheYearStartEndsAndStartsTheStates) {
  PutYearBoundaryChange();
  const CDateTime boundary = Utc(2006, 1, 1, 0, 0);
  SkyState afterMoon = WithMoon(3);
  SkyState startOf2006 = WithMoon(4);
  struct Case {
    const char* name;
    CDateTime moment;
    SkyState state;
    CDateTime start;
    CDateTime end;
  };
  // After 01:40 the Moon is in 3, and 2006 starts with it in 4. As no event tells when that
  // happened, midnight between the years closes the one state and opens the other.
  const Case cases[] = {
      {"last minute of the year", Utc(2005, 12, 31, 23, 59), afterMoon, Utc(2005, 1, 1, 1, 40),
       boundary},
      {"first minute of the next", boundary, startOf2006, boundary, Utc(2006, 1, 1, 3, 20)},
      {"before its first event", Utc(2006, 1, 1, 3, 0), startOf2006, boundary,
       Utc(2006, 1, 1, 3, 20)},
  };
  for (const Case& c : cases) {
    SkyState state;
    CDateTime start(1);
    CDateTime end(1);
    // The index is 0 in each case: in 2005 for its single event, in 2006 because the first event
    // has not passed.
    EXPECT_EQ(CenturySkyStateAt(c.moment, state, start, end), 0) << c.name;
    EXPECT_TRUE(state.Equals(c.state)) << c.name;
    EXPECT_EQ(start, c.start) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
  struct Change {
    int yearCode;
    int body;
    CDateTime start;
    CDateTime end;
  };
  const CDateTime zero(0);
  // Body 3 has the same sign on both sides of midnight, so the search for it goes on to its event
  // 200 minutes into 2006, which is 03:20.
  const Change changes[] = {
      {10005, 1, zero, boundary},  // the Moon changes at the boundary
      {10006, 1, boundary, zero},
      {10005, 3, zero, Utc(2006, 1, 1, 3, 20)},  // body 3 does not
      {10006, 3, Utc(2006, 1, 1, 3, 20), zero},
  };
  for (const Change& c : changes) {
    CDateTime start(1);
    CDateTime end(1);
    NextBodyChange(c.yearCode, 0, c.body, 0, start, end);
    EXPECT_EQ(start, c.start) << c.yearCode << " body " << c.body;
    EXPECT_EQ(end, c.end) << c.yearCode << " body " << c.body;
  }
}

// Before a year's first event the start state holds, up to that event, from the change that
// led to it (in the year before when that is loaded).
TEST_F(SkyCenturiesTest, BeforeTheFirstEventTheStartStateHolds) {
  PutFixture();
  const CDateTime zero(0);
  struct Case {
    CDateTime moment;
    int body;
    int which;
    CDateTime start;
    CDateTime end;
  };
  // For body 2 in 2100 the start is its event of 2099 at 05:00. Its end has no event: the states
  // of 2199 show sign 0 instead of 11, so the change is dated to the first event of that year,
  // 00:10. The Moon has no later change after 2100, so its end is zero.
  const Case cases[] = {
      {Utc(2000, 1, 1, 0, 30), 1, 0, zero, Utc(2000, 1, 1, 1, 0)},
      {Utc(2000, 1, 1, 1, 0), 1, 0, zero, Utc(2000, 1, 1, 1, 0)},  // the first event's minute
      {Utc(2000, 1, 1, 1, 10), 1, 0, zero, Utc(2000, 1, 1, 18, 10)},  // no year before
      {Utc(2000, 1, 1, 0, 30), 6, 0, zero, Utc(2000, 1, 1, 1, 30)},
      {Utc(2100, 1, 1, 0, 30), 1, 0, Utc(2099, 1, 1, 1, 40), Utc(2100, 1, 1, 0, 50)},
      {Utc(2100, 1, 1, 0, 30), 2, 0, Utc(2099, 1, 1, 5, 0), Utc(2199, 1, 1, 0, 10)},
      {Utc(2100, 1, 1, 1, 0), 1, 0, Utc(2100, 1, 1, 0, 50), zero},
      {Utc(2050, 6, 1, 0, 0), 1, 0, zero, zero},  // a year without events
      {Utc(2300, 1, 1, 0, 0), 1, 0, zero, zero},  // not loaded
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    CDateTime start(1);
    CDateTime end(1);
    BodyChangesAround(c.moment, c.body, c.which, start, end);
    EXPECT_EQ(start, c.start) << "case " << i;
    EXPECT_EQ(end, c.end) << "case " << i;
  }
  CDateTime start(1);
  CDateTime end(1);
  // Index -1 stands for the time before the year's first event and gives the same bounds as the
  // lookup at 00:30 above; anything lower is refused.
  NextBodyChange(10100, -1, 1, 0, start, end);
  EXPECT_EQ(start, Utc(2099, 1, 1, 1, 40));
  EXPECT_EQ(end, Utc(2100, 1, 1, 0, 50));
  EXPECT_THROW(NextBodyChange(10100, -2, 1, 0, start, end), std::invalid_argument);
}

// A year without events (a damaged or hand-made file) gives no event index and zero bounds.
TEST_F(SkyCenturiesTest, AYearWithoutEventsGivesNoEventIndex) {
  PutFixture();
  SkyState state;
  CDateTime start(1);
  CDateTime end(1);
  // 2050 lies inside a loaded century, so -1 does not only mean a year outside the range: callers
  // have to check it before using it as an index.
  EXPECT_EQ(CenturySkyStateAt(Utc(2050, 6, 1, 0, 0), state, start, end), -1);
  EXPECT_EQ(start, CDateTime(0));
  EXPECT_EQ(end, CDateTime(0));
  // The -1 of the lookup can be passed on as it is, even for a year that has no events to search.
  EXPECT_NO_THROW(NextBodyChange(10050, -1, 1, 0, start, end));
}

TEST_F(SkyCenturiesTest, ExpandAllExpandsEveryYear) {
  PutFixture();
  ExpandAllCenturyYears();
  for (const stCenturyYears& century : SkyCenturies().centuries) {
    for (const auto& year : century.years) {
      ASSERT_NE(year, nullptr);
      // This includes the years without events, which become open years with an event count of
      // zero.
      EXPECT_TRUE(year->IsOpen());
    }
  }
  // Removal takes one century off the end, so of the two in the fixture one is left.
  RemoveLastCentury();
  EXPECT_EQ(SkyCenturies().centuries.size(), 1u);
}

}  // namespace
