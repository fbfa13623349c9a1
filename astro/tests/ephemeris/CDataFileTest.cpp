/*
 * Checks a read stream that looks for a data file on disk first and then in an archive, together
 * with the cache of inflated entries behind it. OpenFrom offers the same content as a disk file, a
 * raw entry or a compressed entry, and tables of reads, seeks and lines run over these sources,
 * because they differ past the end of the data and at line ends. Tests that count cached copies
 * clear the cache first, as one instance serves the whole process. Others damage an archive,
 * rewrite it or close it while streams are open, to fix what a stream keeps for itself.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "astro/ephemeris/CDataFile.h"
#include "astro/ephemeris/CDataFileByteReader.h"
#include "astro/ephemeris/DataFileLookup.h"
#include "astro/ephemeris/InflatedEntryCache.h"
#include "astro/tests/DataFileFixture.h"
#include "core/bits/CStdioByteWriter.h"
#include "core/bits/CWordDict.h"

namespace {

using namespace datafiletest;

// Where a stream reads from in a table row.
enum class Source { kDisk, kRaw, kCompressed };

const char* NameOf(Source source) {
  return source == Source::kDisk ? "disk" : source == Source::kRaw ? "raw" : "compressed";
}

class CDataFileTest : public ProgramFolderTest {
 protected:
  // Opens `content` as "DATA\file.bin" from `source`.
  void OpenFrom(CDataFile& stream, Source source, const Bytes& content) {
    if (source == Source::kDisk) {
      // The archive gets only an unrelated entry, so the content can come from nowhere but the
      // disk.
      PutOnDisk("DATA\\file.bin", content);
      OpenArchive(archive_, {{u"OTHER\\none.bin", BytesOf("x")}});
    } else {
      // A disk file left by an earlier source would win over the entry, so it has to go first.
      fs::remove(DiskPath("DATA\\file.bin"));
      OpenArchive(archive_, {{u"DATA\\file.bin", content, source == Source::kCompressed}});
    }
    stream.SetArchive(&archive_);
    ASSERT_TRUE(stream.Open("DATA\\file.bin")) << NameOf(source);
    ASSERT_EQ(stream.IsFromArchive(), source != Source::kDisk);
  }

  static std::vector<std::string> GetLines(CDataFile& stream, size_t count) {
    std::vector<std::string> lines;
    std::vector<char> buffer(count);
    while (stream.GetLine(buffer.data(), count) != nullptr) lines.emplace_back(buffer.data());
    // The call that finds no more data must store an empty string; otherwise the buffer would
    // still hold the last line read.
    EXPECT_STREQ(buffer.data(), "");
    return lines;
  }

  static std::vector<std::string> ReadLines(CDataFile& stream) {
    std::vector<std::string> lines;
    for (std::string line; stream.ReadLine(line);) lines.push_back(line);
    return lines;
  }

  // Streams are given a pointer to this archive. As a member of the fixture it outlives the
  // streams local to a test body.
  CSxArr archive_;
};

TEST_F(CDataFileTest, ADiskFileWinsOverTheArchiveUntilItIsDeleted) {
  OpenArchive(archive_, {{u"ATLAS\\Towns.fil", BytesOf("from the archive")}});
  PutOnDisk("ATLAS\\Towns.fil", BytesOf("from the disk"));
  CDataFile stream;
  stream.SetArchive(&archive_);
  char text[32] = {};

  ASSERT_TRUE(stream.Open("ATLAS\\Towns.fil"));
  EXPECT_FALSE(stream.IsFromArchive());
  EXPECT_EQ(stream.Read(text, sizeof text), 13u);
  EXPECT_STREQ(text, "from the disk");
  EXPECT_FALSE(WasServedFromArchive("ATLAS\\Towns.fil"));

  fs::remove(DiskPath("ATLAS\\Towns.fil"));
  // The stream is opened again without Close, so Open itself has to let go of the disk file and
  // search afresh.
  ASSERT_TRUE(stream.Open("ATLAS\\Towns.fil"));
  EXPECT_TRUE(stream.IsFromArchive());
  std::memset(text, 0, sizeof text);
  EXPECT_EQ(stream.Read(text, sizeof text), 16u);
  EXPECT_STREQ(text, "from the archive");
  EXPECT_TRUE(WasServedFromArchive("ATLAS\\Towns.fil"));
}

TEST_F(CDataFileTest, TriesTheDiskThenTheArchive) {
  OpenArchive(archive_, {{u"ATLAS\\Towns.fil", BytesOf("towns")}});
  ScopedRecorder recorder;
  CDataFile stream;
  stream.SetArchive(&archive_);
  EXPECT_TRUE(stream.Open("ATLAS\\Towns.fil"));
  EXPECT_FALSE(stream.Open("ATLAS\\None.fil"));
  // The disk is tried first even for a name that only the archive has, and a name found nowhere
  // leaves two failed tries.
  std::vector<Try> expected = {{"ATLAS\\Towns.fil", DataFilePlace::kDisk, false},
                               {"ATLAS\\Towns.fil", DataFilePlace::kArchive, true},
                               {"ATLAS\\None.fil", DataFilePlace::kDisk, false},
                               {"ATLAS\\None.fil", DataFilePlace::kArchive, false}};
  EXPECT_EQ(recorder->Tries(), expected);
}

TEST_F(CDataFileTest, AFolderOnDiskOfThatNameFallsBackToTheArchive) {
  OpenArchive(archive_, {{u"DATA\\file.bin", BytesOf("archive")}});
  // On Linux a folder can be opened for reading like a file, so a successful open alone does not
  // prove that there is a file to read.
  fs::create_directories(DiskPath("DATA\\file.bin"));
  CDataFile stream;
  stream.SetArchive(&archive_);
  ASSERT_TRUE(stream.Open("DATA\\file.bin"));
  EXPECT_TRUE(stream.IsFromArchive());
}

TEST_F(CDataFileTest, UsesTheProcessArchiveWhenNoneIsSet) {
  OpenArchive(CSxArr::Instance(), {{u"QFC\\2000.qfc", BytesOf("century")}});
  CDataFile stream;
  ASSERT_TRUE(stream.Open("QFC\\2000.qfc"));
  EXPECT_EQ(stream.GetSize(), 7u);
  // Later opens lose their fallback, and the process-wide archive is left closed for the tests
  // that follow.
  CSxArr::Instance().Close();
  EXPECT_FALSE(stream.Open("QFC\\2000.qfc"));
}

TEST_F(CDataFileTest, AStreamThatDidNotOpenGivesZeroAndFalse) {
  OpenArchive(archive_, {{u"DATA\\file.bin", BytesOf("content")}});
  CDataFile stream;
  stream.SetArchive(&archive_);
  // Succeeds first on purpose: the failed opens after it must also clear what this one set, such
  // as the size and the archive flag.
  ASSERT_TRUE(stream.Open("DATA\\file.bin"));
  EXPECT_FALSE(stream.Open("DATA\\missing.bin"));
  EXPECT_FALSE(stream.Open(""));

  char buffer[8] = {'x'};
  std::string line = "old";
  EXPECT_FALSE(stream.IsOpen());
  EXPECT_FALSE(stream.IsFromArchive());
  EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
  EXPECT_FALSE(stream.SeekData(0, CDataFile::kFromStart));
  EXPECT_EQ(stream.SeekTo(0, SEEK_SET), -1);
  EXPECT_EQ(stream.Tell(), 0u);
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_EQ(stream.GetLine(buffer, sizeof buffer), nullptr);
  EXPECT_FALSE(stream.ReadLine(line));
  // A failed ReadLine still empties the string, so a caller that ignores the result does not work
  // on the previous line.
  EXPECT_EQ(line, "");
}

TEST_F(CDataFileTest, ACompressedEntryOfAnotherRawSizeCountsAsAbsent) {
  Bytes content = filetest::RandomBytes(5000, 3);
  for (int64_t change : {-1, 1}) {
    fs::path packed = sxfixture::Pack(folder_, {{u"DATA\\file.bin", content, true}});
    Bytes file = filetest::ReadBytes(packed);
    sxfixture::Trailer trailer = sxfixture::ReadTrailer(file);
    sxfixture::Directory directory = sxfixture::ParseDirectory(file, trailer);
    // Only the directory is altered, to 4999 and then to 5001 for 5000 bytes of content. The
    // archive itself still opens, so the mismatch comes to light when the stream opens the entry.
    directory.entries[0].rawSize = uint32_t(int64_t(content.size()) + change);
    sxfixture::ReplaceDirectory(file, trailer, sxfixture::SerializeDirectory(directory));
    filetest::WriteBytes(packed, file);
    ASSERT_EQ(archive_.Open(U16(packed)), CSxArr::kOk);

    CDataFile stream;
    stream.SetArchive(&archive_);
    EXPECT_FALSE(stream.Open("DATA\\file.bin")) << change;
    EXPECT_EQ(stream.GetSize(), 0u);
  }
}

// Every byte of the open stream.
Bytes ReadAllOf(CDataFile& stream) {
  // The read begins where the stream stands, so callers must be at the start; from any later
  // position it would fall short of GetSize and fail the check.
  Bytes bytes(size_t(stream.GetSize()));
  EXPECT_EQ(stream.Read(bytes.data(), bytes.size()), bytes.size());
  return bytes;
}

TEST_F(CDataFileTest, ACompressedEntryOpenedAgainIsTakenFromTheInflatedCopy) {
  InflatedEntryCache& cache = InflatedEntryCache::Instance();
  // Copies left by other tests would upset the counts below.
  cache.Clear();
  const Bytes first = filetest::RandomBytes(5000, 4);
  const Bytes raw = filetest::RandomBytes(300, 5);
  OpenArchive(archive_, {{u"DATA\file.bin", first, true}, {u"DATA\raw.bin", raw, false}});
  CDataFile one;
  CDataFile two;
  for (CDataFile* stream : {&one, &two}) {
    stream->SetArchive(&archive_);
    ASSERT_TRUE(stream->Open("DATA\file.bin"));
    // Holds after the first and the second open alike: the second stream finds the copy already
    // there, so the total stays at 5000 bytes instead of 10000.
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.TotalBytes(), first.size());
  }
  EXPECT_EQ(ReadAllOf(one), first);
  EXPECT_EQ(ReadAllOf(two), first);
  ASSERT_TRUE(one.Open("DATA\raw.bin"));  // raw entries are read in place, never kept
  EXPECT_EQ(ReadAllOf(one), raw);
  EXPECT_EQ(cache.Count(), 1u);

  // The archive written again at the same place, with other bytes of the same sizes: the new
  // content is read, not the copy of the old one.
  Bytes second = first;
  // Reversing the bytes keeps the length, so the size alone cannot tell the new entry from the old
  // one.
  std::reverse(second.begin(), second.end());
  OpenArchive(archive_, {{u"DATA\file.bin", second, true}, {u"DATA\raw.bin", raw, false}});
  CDataFile three;
  three.SetArchive(&archive_);
  ASSERT_TRUE(three.Open("DATA\file.bin"));
  EXPECT_EQ(ReadAllOf(three), second);
  ASSERT_TRUE(two.SeekData(0, CDataFile::kFromStart));
  EXPECT_EQ(ReadAllOf(two), first);  // an open stream keeps its copy
  // This gives up the cache's own hold on the copies. The open stream must keep its bytes alive by
  // itself, or the read after the seek would fail.
  cache.Clear();
  ASSERT_TRUE(two.SeekData(0, CDataFile::kFromStart));
  EXPECT_EQ(ReadAllOf(two), first);
}

TEST_F(CDataFileTest, AStreamReadOnceKeepsNoCopyButTakesOneKeptBefore) {
  InflatedEntryCache& cache = InflatedEntryCache::Instance();
  cache.Clear();
  const Bytes bytes = filetest::RandomBytes(4000, 6);
  OpenArchive(archive_, {{u"DATA\\once.bin", bytes, true}});
  CDataFile once;
  once.SetArchive(&archive_);
  // Has to come before Open, because that is when a copy enters the cache: the ordinary stream
  // below brings the count to 1 before it has read a byte.
  once.SetReadOnce(true);
  ASSERT_TRUE(once.Open("DATA\\once.bin"));
  EXPECT_EQ(ReadAllOf(once), bytes);
  EXPECT_EQ(cache.Count(), 0u);

  CDataFile kept;
  kept.SetArchive(&archive_);
  ASSERT_TRUE(kept.Open("DATA\\once.bin"));
  EXPECT_EQ(cache.Count(), 1u);
  ASSERT_TRUE(once.Open("DATA\\once.bin"));
  EXPECT_EQ(ReadAllOf(once), bytes);
  // A stream read once neither adds a copy nor removes the one that is already kept.
  EXPECT_EQ(cache.Count(), 1u);
  cache.Clear();
}

// Descriptors open in this process.
size_t OpenDescriptors() {
  // Walking the folder opens a descriptor too, and it is counted on each call. Only a comparison
  // of two results means something, not the number itself.
  return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                              std::filesystem::directory_iterator()));
}

TEST_F(CDataFileTest, StreamsShareTheArchivesDescriptorAndKeepItPastItsClosing) {
  const Bytes raw = filetest::RandomBytes(3000, 7);
  OpenArchive(archive_, {{u"DATA\\raw.bin", raw, false}});
  const size_t before = OpenDescriptors();
  std::vector<std::unique_ptr<CDataFile>> streams;
  for (int i = 0; i < 20; ++i) {
    streams.push_back(std::make_unique<CDataFile>());
    streams.back()->SetArchive(&archive_);
    ASSERT_TRUE(streams.back()->Open("DATA\\raw.bin"));
  }
  EXPECT_EQ(OpenDescriptors(), before);
  archive_.Close();
  // The streams share one descriptor, so they cannot rely on its file offset: the first stream
  // would leave it 3000 bytes further on for the next. Each has to read from a position of its
  // own.
  for (auto& stream : streams) EXPECT_EQ(ReadAllOf(*stream), raw);
}

TEST(InflatedEntryCache, KeepsTheCopiesUsedLastWithinItsLimit) {
  // The limit is in bytes, not in copies.
  InflatedEntryCache cache(100);
  auto key = [](uint32_t offset) {
    InflatedEntryCache::Key k;
    k.archive = "archive";
    k.offset = offset;
    return k;
  };
  auto bytes = [](size_t size) { return std::make_shared<const Bytes>(size, uint8_t(size)); };
  cache.Keep(key(1), bytes(40));
  cache.Keep(key(2), bytes(40));
  ASSERT_NE(cache.Find(key(1)), nullptr);  // 1 is now the one used last
  cache.Keep(key(3), bytes(40));           // over the limit: 2 goes
  EXPECT_EQ(cache.Find(key(2)), nullptr);
  EXPECT_EQ(cache.Find(key(1))->size(), 40u);
  EXPECT_EQ(cache.Find(key(3))->size(), 40u);
  // Three copies of 40 bytes would make 120; dropping the one unused for longest brings the total
  // back to 80.
  EXPECT_EQ(cache.TotalBytes(), 80u);
  cache.Keep(key(3), bytes(10));  // kept again: replaces the old copy
  EXPECT_EQ(cache.Find(key(3))->size(), 10u);
  // The size of the replaced copy has to be taken off: 80 - 40 + 10 = 50. Adding alone would give
  // 90, and the cache would drop copies too early.
  EXPECT_EQ(cache.TotalBytes(), 50u);
  cache.Keep(key(4), bytes(101));  // larger than the limit: not kept, nothing dropped
  EXPECT_EQ(cache.Find(key(4)), nullptr);
  EXPECT_EQ(cache.Count(), 2u);
  InflatedEntryCache::Key other = key(1);
  // The same archive and offset with another crc is a different key, so an entry rewritten in
  // place is not served from the old copy.
  other.crc = 7;
  EXPECT_EQ(cache.Find(other), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.TotalBytes(), 0u);
}

TEST_F(CDataFileTest, ReadsEveryByteOneAtATimeThenZero) {
  Bytes content = filetest::RandomBytes(3000, 11);
  for (Source source : {Source::kDisk, Source::kRaw, Source::kCompressed}) {
    CDataFile stream;
    OpenFrom(stream, source, content);
    EXPECT_EQ(stream.GetSize(), content.size());
    Bytes read;
    uint8_t byte = 0;
    while (stream.Read(&byte, 1) == 1) read.push_back(byte);
    EXPECT_EQ(read, content) << NameOf(source);
    EXPECT_EQ(stream.Read(&byte, 1), 0u) << NameOf(source);
    // The reads that returned 0 have not moved the position beyond the size.
    EXPECT_EQ(stream.Tell(), content.size()) << NameOf(source);
  }
}

TEST_F(CDataFileTest, ReadsAreCutAtTheEndOfTheEntry) {
  // Two raw entries back to back: a read of the first never runs into the second.
  OpenArchive(archive_, {{u"DATA\\a.bin", BytesOf("first")}, {u"DATA\\b.bin", BytesOf("second")}});
  CDataFile stream;
  stream.SetArchive(&archive_);
  ASSERT_TRUE(stream.Open("DATA\\a.bin"));
  ASSERT_TRUE(stream.SeekData(2, CDataFile::kFromStart));
  char text[32] = {};
  // From position 2 of 5 only 3 bytes are left, however many are asked for. The zeros that text
  // began with end the string.
  EXPECT_EQ(stream.Read(text, sizeof text), 3u);
  EXPECT_STREQ(text, "rst");
}

struct SeekCase {
  int32_t start;  // position before the seek
  int32_t offset;
  // Passed to SeekData as it is: 0 counts from the start, 1 from the current position, and any
  // other value from the end.
  int origin;
  bool result;
  uint64_t position;  // Tell afterwards
};

TEST_F(CDataFileTest, SeeksInAnEntryStayWithinIt) {
  // A refused seek in an entry still moves the position: past the end it goes to the last byte,
  // 99, and before the start to 0. Position 100 can be reached from the end only; from the start
  // or the current position it counts as past the end. Moving back 51 from 50 gives -1, which as
  // an unsigned number is huge and so lands on 99.
  const SeekCase cases[] = {
      {50, 0, 2, true, 100},    // the end itself
      {50, -10, 2, true, 90},   //
      {50, 1, 2, false, 99},    // past the end from the end
      {50, -100, 2, true, 0},   //
      {50, -101, 2, false, 0},  // before the start from the end
      {50, 100, 0, false, 99},  // the size from the start
      {50, 500, 0, false, 99},  //
      {50, 99, 0, true, 99},    //
      {50, 0, 0, true, 0},      //
      {50, -1, 0, false, 0},    // before the start
      {50, 49, 1, true, 99},    //
      {50, 50, 1, false, 99},   // past the end from the position
      {50, -50, 1, true, 0},    //
      {50, -51, 1, false, 99},  // before the start: taken unsigned, past the end
      {50, 0, 7, true, 100},    // another origin acts as the end
      {50, -5, -1, true, 95},   //
      {50, 3, 3, false, 99},    //
  };
  Bytes content = filetest::RandomBytes(100, 1);
  for (Source source : {Source::kRaw, Source::kCompressed}) {
    CDataFile stream;
    OpenFrom(stream, source, content);
    for (const SeekCase& c : cases) {
      // Since refused seeks move the position as well, each row has to set its own starting point.
      ASSERT_TRUE(stream.SeekData(c.start, CDataFile::kFromStart));
      EXPECT_EQ(stream.SeekData(c.offset, c.origin), c.result)
          << NameOf(source) << " " << c.offset << " from " << c.origin;
      EXPECT_EQ(stream.Tell(), c.position)
          << NameOf(source) << " " << c.offset << " from " << c.origin;
      uint8_t byte = 0;
      if (c.position < 100) {
        ASSERT_EQ(stream.Read(&byte, 1), 1u);
        EXPECT_EQ(byte, content[c.position]);
      } else {
        EXPECT_EQ(stream.Read(&byte, 1), 0u);
      }
    }
  }
}

TEST_F(CDataFileTest, SeeksInAnEmptyEntryKeepThePositionAtZero) {
  OpenArchive(archive_, {{u"DATA\\empty.bin", Bytes()}});
  CDataFile stream;
  stream.SetArchive(&archive_);
  ASSERT_TRUE(stream.Open("DATA\\empty.bin"));
  // Going to the last byte would mean size - 1, which does not exist here, so refused seeks must
  // stop at 0 and not wrap around. The end itself, offset 0 from origin 2, is the one seek that
  // succeeds.
  const SeekCase cases[] = {{0, 0, 0, false, 0}, {0, 5, 0, false, 0}, {0, -1, 0, false, 0},
                            {0, 0, 1, false, 0}, {0, 1, 1, false, 0}, {0, -1, 1, false, 0},
                            {0, 0, 2, true, 0},  {0, 1, 2, false, 0}, {0, -1, 2, false, 0}};
  for (const SeekCase& c : cases) {
    EXPECT_EQ(stream.SeekData(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    EXPECT_EQ(stream.Tell(), 0u) << c.offset << " from " << c.origin;
  }
  uint8_t byte = 0;
  EXPECT_EQ(stream.Read(&byte, 1), 0u);
}

TEST_F(CDataFileTest, SeeksOnDiskMoveTheFilePosition) {
  // Unlike in an entry, a refused seek leaves the position where it was: -60 from 50 stays at 50,
  // where an entry would move to 99.
  const SeekCase cases[] = {
      {50, 0, 2, true, 100},    //
      {50, 1, 2, true, 101},    // past the end is allowed on disk
      {50, 150, 0, true, 150},  //
      {50, -10, 1, true, 40},   // the offset is sign-extended
      {50, -1, 0, false, 50},   // before the start is refused
      {50, -60, 1, false, 50},  //
      {50, -5, 9, true, 95},    // another origin acts as the end
  };
  CDataFile stream;
  OpenFrom(stream, Source::kDisk, filetest::RandomBytes(100, 1));
  for (const SeekCase& c : cases) {
    ASSERT_TRUE(stream.SeekData(c.start, CDataFile::kFromStart));
    EXPECT_EQ(stream.SeekData(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    EXPECT_EQ(stream.Tell(), c.position) << c.offset << " from " << c.origin;
  }
}

TEST_F(CDataFileTest, SeekToFollowsFseekWithinTheEntry) {
  struct Case {
    int64_t offset;
    int whence;
    int64_t result;  // -1: refused, the position stays at 40
  };
  // SeekTo is stricter than SeekData: a refused seek leaves the position alone, and an unknown
  // whence such as 5 is an error instead of acting as the end. Position 100 may be reached from
  // any of the three origins. The two extreme offsets would overflow or wrap if they were added
  // without a check.
  const Case cases[] = {{0, SEEK_END, 100},       {100, SEEK_SET, 100}, {101, SEEK_SET, -1},
                        {-1, SEEK_SET, -1},       {60, SEEK_CUR, 100},  {61, SEEK_CUR, -1},
                        {-40, SEEK_CUR, 0},       {-41, SEEK_CUR, -1},  {-100, SEEK_END, 0},
                        {1, SEEK_END, -1},        {0, 5, -1},           {INT64_MAX, SEEK_CUR, -1},
                        {INT64_MIN, SEEK_END, -1}};
  for (Source source : {Source::kRaw, Source::kCompressed, Source::kDisk}) {
    CDataFile stream;
    OpenFrom(stream, source, filetest::RandomBytes(100, 1));
    for (const Case& c : cases) {
      // These three all land on 101: 101 from the start, 40 + 61, and 100 + 1.
      if (source == Source::kDisk && (c.offset == 101 || c.offset == 61 || c.offset == 1)) {
        continue;  // a disk file may be sought past its end
      }
      ASSERT_EQ(stream.SeekTo(40, SEEK_SET), 40);
      EXPECT_EQ(stream.SeekTo(c.offset, c.whence), c.result)
          << NameOf(source) << " " << c.offset << " from " << c.whence;
      EXPECT_EQ(stream.Tell(), uint64_t(c.result < 0 ? 40 : c.result))
          << NameOf(source) << " " << c.offset << " from " << c.whence;
    }
  }
}

TEST_F(CDataFileTest, GetLineReadsAsFgetsDoes) {
  struct Case {
    const char* content;
    size_t count;
    std::vector<std::string> lines;
  };
  // A line ends after an LF, after a CR with its LF, or after a lone CR, and also once count - 1
  // characters are stored. With count 4, "ab\r\n" has room for three, so the LF is left as a line
  // of its own; count 5 keeps it whole.
  const Case cases[] = {
      {"abcdefghijklmnopqrs\n", 10, {"abcdefghi", "jklmnopqr", "s\n"}},
      {"one\ntwo\n", 100, {"one\n", "two\n"}},
      {"one\r\ntwo", 100, {"one\r\n", "two"}},
      {"one\rtwo\r", 100, {"one\r", "two\r"}},
      {"a\r\rb", 100, {"a\r", "\r", "b"}},
      {"abc\r\n", 4, {"abc", "\r\n"}},  // the CR fills the buffer: the LF comes next
      {"ab\r\n", 4, {"ab\r", "\n"}},    //
      {"ab\r\n", 5, {"ab\r\n"}},        //
      {"\n\n", 2, {"\n", "\n"}},        //
      {"", 10, {}},                     //
      {"x", 1, {}},                     // room for the zero byte only
  };
  for (Source source : {Source::kDisk, Source::kRaw, Source::kCompressed}) {
    for (const Case& c : cases) {
      if (source == Source::kCompressed && *c.content == '\0') continue;  // no empty member
      CDataFile stream;
      OpenFrom(stream, source, BytesOf(c.content));
      // GetLines cannot check this case, because its buffer starts as zeros and would not show
      // that the zero byte was stored. The position must stay at 0, since no character was handed
      // out.
      if (c.count == 1) {
        char buffer[1] = {'x'};
        EXPECT_EQ(stream.GetLine(buffer, 1), nullptr);
        EXPECT_EQ(buffer[0], '\0');
        EXPECT_EQ(stream.Tell(), 0u);
        continue;
      }
      EXPECT_EQ(GetLines(stream, c.count), c.lines) << NameOf(source) << " " << c.content;
    }
  }
}

TEST_F(CDataFileTest, GetLineLeavesTheRestOfALongLineForTheNextCall) {
  CDataFile stream;
  OpenFrom(stream, Source::kRaw, BytesOf("abcdefghijklmnopqrs\nnext"));
  char small[10];
  // Ten bytes hold nine characters and the zero byte, so the line is cut after "i" and the stream
  // stands on "j".
  ASSERT_EQ(stream.GetLine(small, sizeof small), small);
  EXPECT_STREQ(small, "abcdefghi");
  char large[64];
  ASSERT_EQ(stream.GetLine(large, sizeof large), large);
  EXPECT_STREQ(large, "jklmnopqrs\n");
}

TEST_F(CDataFileTest, GetLineWithNoRoomStoresNothing) {
  CDataFile stream;
  OpenFrom(stream, Source::kRaw, BytesOf("abc"));
  char buffer[1] = {'x'};
  // With a count of 0 there is not even room for the zero byte, so the buffer must stay untouched,
  // unlike with a count of 1.
  EXPECT_EQ(stream.GetLine(buffer, 0), nullptr);
  EXPECT_EQ(buffer[0], 'x');
}

TEST_F(CDataFileTest, ReadLineOfACompressedEntryDropsTheLineEnds) {
  struct Case {
    const char* content;
    std::vector<std::string> lines;
  };
  // An empty line is still a line read, so the end of the data shows in the return value and not
  // in an empty string. A line end at the very end of the content adds no further empty line.
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one\r", "two\r"}},        // the CR before an LF stays
      {"one\rtwo\rthree", {"one", "two", "three"}},  // a lone CR goes
      {"one\ntwo", {"one", "two"}},                  // a last line without an end comes whole
      {"\n\nx\r", {"", "", "x"}},                    //
  };
  // (The packer stores no empty compressed entry: an empty file would make no gzip member.)
  for (const Case& c : cases) {
    CDataFile stream;
    OpenFrom(stream, Source::kCompressed, BytesOf(c.content));
    EXPECT_EQ(ReadLines(stream), c.lines) << c.content;
    EXPECT_EQ(stream.Tell(), stream.GetSize());
  }
}

TEST_F(CDataFileTest, ReadLineFromDiskAndRawEntriesKeepsTheLineEnds) {
  struct Case {
    const char* content;
    std::vector<std::string> lines;
  };
  // The same text therefore gives different strings depending on how it is stored: "one\r\n" here,
  // but "one\r" from a compressed entry. Callers that compare lines have to allow for both.
  const Case cases[] = {
      {"one\r\ntwo\r\n", {"one\r\n", "two\r\n"}},
      {"one\rtwo", {"one\r", "two"}},
      {"a single line without an end", {"a single line without an end"}},
      {"", {}},
  };
  for (Source source : {Source::kDisk, Source::kRaw}) {
    for (const Case& c : cases) {
      CDataFile stream;
      OpenFrom(stream, source, BytesOf(c.content));
      EXPECT_EQ(ReadLines(stream), c.lines) << NameOf(source) << " " << c.content;
      EXPECT_EQ(stream.Tell(), stream.GetSize());
    }
  }
  // A last line of a raw entry ends where the entry does, not in the entry after it.
  OpenArchive(archive_, {{u"DATA\\a.txt", BytesOf("x\nlast")}, {u"DATA\\b.txt", BytesOf("y\n")}});
  CDataFile stream;
  stream.SetArchive(&archive_);
  ASSERT_TRUE(stream.Open("DATA\\a.txt"));
  // Reading on into the neighbouring entry would make the second line "lasty\n".
  EXPECT_EQ(ReadLines(stream), (std::vector<std::string>{"x\n", "last"}));
}

TEST_F(CDataFileTest, ReadLineFromHandleReadsTheDescriptorsLines) {
  PutOnDisk("lines.txt", BytesOf("first\rsecond\r\nthird line is long\n"));
  int fd = ::open(DiskPath("lines.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Room for eleven characters, which is why the long line is split after "third line ". The CR
  // after "first" needs a look at the next byte, and since that is no LF, the "s" must still turn
  // up in the second line.
  char buffer[12];
  std::vector<std::string> lines;
  while (CDataFile::ReadLineFromHandle(fd, buffer, sizeof buffer) != nullptr) {
    lines.emplace_back(buffer);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"first\r", "second\r\n", "third line ", "is long\n"}));
  EXPECT_STREQ(buffer, "");
  ::close(fd);
  EXPECT_EQ(CDataFile::ReadLineFromHandle(-1, buffer, sizeof buffer), nullptr);
}

TEST_F(CDataFileTest, CloseMakesTheStreamAsNew) {
  for (Source source : {Source::kDisk, Source::kRaw, Source::kCompressed}) {
    CDataFile stream;
    OpenFrom(stream, source, BytesOf("content"));
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(stream.IsFromArchive());
    EXPECT_EQ(stream.GetSize(), 0u);
    uint8_t byte = 0;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
  }
}

TEST_F(CDataFileTest, ADictionaryLoadsThroughTheStream) {
  CWordDict words;
  std::vector<WordId> ids;
  for (std::u16string_view word : {u"Москва", u"Санкт-Петербург", u"Тула", u"Тверь"}) {
    ids.push_back(words.AddWord(word));
  }
  words.Pack();
  fs::path saved = folder_ / "Towns.dic";
  {
    std::FILE* file = std::fopen(saved.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    CStdioByteWriter out(file);
    ASSERT_TRUE(words.Save(out));
    // Closing writes out what stdio still holds in its buffer; without it the archive below could
    // be packed from a shortened file.
    std::fclose(file);
  }
  for (bool compressed : {false, true}) {
    // The raw and the compressed entry must load alike, since the dictionary reads through the
    // stream and does not know its source.
    OpenArchive(archive_, {{u"ATLAS\\Towns.dic", filetest::ReadBytes(saved), compressed}});
    CDataFile stream;
    stream.SetArchive(&archive_);
    ASSERT_TRUE(stream.Open("ATLAS\\Towns.dic"));
    CDataFileByteReader reader(stream);
    CWordDict loaded;
    ASSERT_TRUE(loaded.LoadDataBlob(reader)) << compressed;
    EXPECT_EQ(loaded.WordCount(), 4u);
    // The ids were handed out before Pack and Save, so this also shows that they still name the
    // same words in the loaded copy.
    EXPECT_EQ(loaded.GetWord(ids[1]), u"Санкт-Петербург");
    EXPECT_EQ(loaded.GetWord(ids[3]), u"Тверь");
  }
}

}  // namespace
