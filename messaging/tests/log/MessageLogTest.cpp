/*
 * Checks that records appended to the shared message log reach one file per day under Logs in the
 * program folder. A test appends through a MessageLogAccess, marks the log pending and then calls
 * FlushMessageLog or CloseMessageLog, which write the records followed by a time stamp and a zero
 * byte. The file name and the stamp both come from the local time, so each flush that should write
 * runs under a ScopedClock. The fixture points the program folder at a scratch folder before the
 * log is opened and puts the old one back after it is closed.
 */
#include "messaging/log/MessageLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>

#include "messaging/frames/StoredItem.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using frametest::Bytes;
using frametest::Hex;
using frametest::Join;

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

platform::LocalTime At(int day, int hour) {
  platform::LocalTime t;
  t.year = 2026;
  t.month = 12;
  t.day = day;
  t.hour = hour;
  t.minute = 30;
  return t;
}

// Builds the stamp record a flush at `t` should add: 0x60 is code 32 with the tag bit 0x40, then
// come the tag 0xF38C9A55 and the raw time, both low byte first. The clock is pinned only while
// SetNow runs, so the caller's own clock does not matter.
Bytes StampRecord(const platform::LocalTime& t) {
  platform::ScopedClock clock(t);
  CDateTime when;
  when.SetNow();
  Bytes record = Hex("60 55 9A 8C F3");
  for (int i = 0; i < 8; ++i) record.push_back(static_cast<uint8_t>(static_cast<uint64_t>(when.GetRaw()) >> (8 * i)));
  return record;
}

// The 8 stamp bytes of StampRecord in lower-case hex.
std::string StampHex(const platform::LocalTime& t) {
  const Bytes stamp = StampRecord(t);
  // Skips the code byte and the four tag bytes.
  return frametest::HexText(Bytes(stamp.begin() + 5, stamp.end()));
}

class MessageLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::MakeScratchFolder("program");
    previous_ = platform::ProgramFolder();
    platform::SetProgramFolder(Name(folder_) + u"/");
    InitMessageLog();
  }
  void TearDown() override {
    CloseMessageLog();
    platform::SetProgramFolder(previous_);
  }
  // Widens byte by byte, which is right only for ASCII paths.
  static std::u16string Name(const fs::path& path) {
    std::u16string name;
    for (char c : path.string()) name += static_cast<char16_t>(c);
    return name;
  }
  void AddRecord(uint8_t code, const Bytes& payload) {
    MessageLogAccess log;
    log.Buffer().Append(code, payload.data(), payload.size());
    log.SetPending(true);
  }
  fs::path folder_;
  std::u16string previous_;
};

TEST_F(MessageLogTest, NothingPendingWritesNothing) {
  {
    // Appends without SetPending(true), unlike AddRecord. The flag, not the content of the buffer,
    // decides whether a flush or a close writes, and without it not even the Logs folder is
    // created.
    MessageLogAccess log;
    log.Buffer().Append(19, "\x01", 1);
  }
  platform::ScopedClock clock(At(15, 10));
  FlushMessageLog();
  EXPECT_FALSE(fs::exists(folder_ / "Logs"));
  CloseMessageLog();
  EXPECT_FALSE(fs::exists(folder_ / "Logs"));
}

TEST_F(MessageLogTest, DailyFilesAppendAndRollOver) {
  AddRecord(19, Hex("05"));
  {
    platform::ScopedClock clock(At(15, 10));
    FlushMessageLog();
  }
  const fs::path first = folder_ / "Logs" / "2026-12-15.mrt";
  // 13 05 is the record itself (code 19 is 0x13). The closing 00 is a record of its own, with code
  // 0 and no payload.
  Bytes expected = Join(Join(Hex("13 05"), StampRecord(At(15, 10))), Hex("00"));
  EXPECT_EQ(ReadFile(first), expected);
  {
    MessageLogAccess log;
    EXPECT_FALSE(log.Pending());
    EXPECT_TRUE(log.Buffer().Empty());
  }
  AddRecord(47, Hex("41 42"));
  {
    platform::ScopedClock clock(At(15, 23));
    FlushMessageLog();
  }
  // The second flush on the same day appends after the first one's closing zero and adds its own
  // stamp and zero.
  expected = Join(Join(Join(expected, Hex("2F 02 00 41 42")), StampRecord(At(15, 23))), Hex("00"));
  EXPECT_EQ(ReadFile(first), expected);
  AddRecord(19, Hex("07"));
  {
    // Half past midnight on the 16th: the new date alone starts a new file, and the first file
    // must stay as it was.
    platform::ScopedClock clock(At(16, 0));
    FlushMessageLog();
  }
  EXPECT_EQ(ReadFile(first), expected);
  EXPECT_EQ(ReadFile(folder_ / "Logs" / "2026-12-16.mrt"),
            Join(Join(Hex("13 07"), StampRecord(At(16, 0))), Hex("00")));

  // The independent reader sees the same items.
  const testsupport::PeerRun run = testsupport::RunProgram(
      "/usr/bin/python3", {VELMORA_SOURCE_DIR "/tests/peers/mrt_read.py", first.string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "19 c0000000 05\n32 f38c9a55 " + StampHex(At(15, 10)) +
                            "\n0 c0000000 \n47 c0000000 4142\n32 f38c9a55 " +
                            StampHex(At(15, 23)) + "\n0 c0000000 \n");
  // Two flushes of three records each: the message, the stamp and the closing zero.
  EXPECT_EQ(stored_item::Count(ReadFile(first)), 6);
}

TEST_F(MessageLogTest, UnwritableFolderLosesOnlyThatFlush) {
  // A plain file named Logs stands where the folder is needed, so the flush cannot create its day
  // file. The record is dropped and the pending flag cleared, so that the next flush starts from
  // an empty buffer.
  std::ofstream(folder_ / "Logs") << "a file";
  AddRecord(19, Hex("01"));
  platform::ScopedClock clock(At(15, 10));
  FlushMessageLog();
  {
    MessageLogAccess log;
    EXPECT_TRUE(log.Buffer().Empty());
    EXPECT_FALSE(log.Pending());
  }
  fs::remove(folder_ / "Logs");
  AddRecord(19, Hex("02"));
  FlushMessageLog();
  // Only record 02 is there: the lost 01 is not tried again.
  EXPECT_EQ(ReadFile(folder_ / "Logs" / "2026-12-15.mrt"),
            Join(Join(Hex("13 02"), StampRecord(At(15, 10))), Hex("00")));
}

TEST_F(MessageLogTest, CloseFlushesPendingRecordsAndEndsTheLog) {
  AddRecord(19, Hex("03"));
  platform::ScopedClock clock(At(15, 10));
  CloseMessageLog();
  EXPECT_EQ(ReadFile(folder_ / "Logs" / "2026-12-15.mrt"),
            Join(Join(Hex("13 03"), StampRecord(At(15, 10))), Hex("00")));
  // An access can still be made after the close, but Exists() tells that there is no log behind
  // it. TearDown closes a second time, so a repeated close has to do no harm.
  MessageLogAccess log;
  EXPECT_FALSE(log.Exists());
  EXPECT_FALSE(log.Pending());
}

}  // namespace
