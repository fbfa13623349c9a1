/*
 * Writes and reads small files through CTextFile and compares them with the exact bytes on disk.
 * The text calls convert: WriteTextW and ReadLineW go between UTF-16 and code page 1251, and
 * writing turns a line feed into CrLf, which the line readers strip again. Read, Write, Seek and
 * Tell work on raw bytes of the same stream, and several tests mix them to check the position.
 * Files are closed or flushed before their bytes are compared, because output may still be
 * buffered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/CTextFile.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "tests/support/TempHome.h"

namespace {

using filetest::Name;

using filetest::Bytes;
using filetest::ReadBytes;
using filetest::WriteBytes;

// Each test gets its own folder; file.txt does not exist until the test creates it.
class CTextFileTest : public ::testing::Test {
 protected:
  std::filesystem::path folder_ = testsupport::MakeScratchFolder("text");
  std::filesystem::path path_ = folder_ / "file.txt";
};

TEST_F(CTextFileTest, WriteTextWGivesCodePage1251WithCrLf) {
  CTextFile file;
  ASSERT_TRUE(file.OpenW(Name(path_), false, false));
  EXPECT_EQ(file.WriteTextW(u"Привет\n"), 0);
  file.Close();
  // One byte for each of the six letters, then 0D 0A for the single line feed.
  EXPECT_EQ(ReadBytes(path_), (Bytes{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0x0D, 0x0A}));
}

TEST_F(CTextFileTest, WriteTextATurnsEveryLineFeedIntoCrLf) {
  CTextFile file;
  ASSERT_TRUE(file.OpenW(Name(path_), false, false));
  EXPECT_EQ(file.WriteTextA("a\nb\n\nc"), 0);
  file.Close();
  // An empty line gets its own CrLf too, so two line feeds become four bytes.
  EXPECT_EQ(ReadBytes(path_), filetest::ToBytes("a\r\nb\r\n\r\nc"));
}

TEST_F(CTextFileTest, WriteModeTruncatesAndAppendModeAddsAtTheEnd) {
  WriteBytes(path_, "old contents");
  CTextFile file;
  ASSERT_TRUE(file.OpenW(Name(path_), false, false));
  file.WriteTextA("one\n");
  ASSERT_TRUE(file.OpenW(Name(path_), false, true));  // reopening closes the first
  // Moving to the start must not matter in append mode: "two" still lands after "one".
  file.Seek(0, SEEK_SET);
  file.WriteTextA("two\n");
  file.Close();
  EXPECT_EQ(ReadBytes(path_), filetest::ToBytes("one\r\ntwo\r\n"));
}

TEST_F(CTextFileTest, BothFlagsOpenForReading) {
  CTextFile file;
  EXPECT_FALSE(file.OpenW(Name(path_), true, true));  // a missing file is not created
  EXPECT_FALSE(std::filesystem::exists(path_));
  WriteBytes(path_, "line\n");
  ASSERT_TRUE(file.OpenW(Name(path_), true, true));
  // Reading wins when both flags are set, so the write is refused, and the line is still read
  // whole afterwards.
  EXPECT_EQ(file.Write("x", 1), 0u);
  std::string line;
  EXPECT_TRUE(file.ReadLineA(line));
  EXPECT_EQ(line, "line");
}

TEST_F(CTextFileTest, FailedOpenLeavesTheFileClosed) {
  CTextFile file;
  // Starts with an open file, so the first failed open also has to close it instead of keeping the
  // old one.
  ASSERT_TRUE(file.OpenW(Name(path_), false, false));
  struct Case {
    std::filesystem::path path;
    bool read;
  };
  // Folders are among the cases because Linux lets a folder be opened for reading, so that open
  // does not fail by itself.
  for (const Case& c : {Case{folder_ / "missing.txt", true}, Case{folder_ / "no/such/f", false},
                        Case{folder_, true}, Case{folder_, false}}) {
    EXPECT_FALSE(file.OpenW(Name(c.path), c.read, false)) << c.path;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_EQ(file.WriteTextA("x"), EOF);
    std::string line;
    EXPECT_FALSE(file.ReadLineA(line));
    // A closed file reports position 0, not -1.
    EXPECT_EQ(file.Tell(), 0);
  }
}

TEST_F(CTextFileTest, NamesUseBackslashAsFolderMarkAndOpenAIsCodePage1251) {
  std::filesystem::create_directory(folder_ / "Папка");
  CTextFile file;
  // "Папка\Файл.txt" in code page 1251.
  std::string name = folder_.string() + "/\xCF\xE0\xEF\xEA\xE0\\\xD4\xE0\xE9\xEB.txt";
  ASSERT_TRUE(file.OpenA(name, false, false));
  // The name is kept as it was passed, backslash included, only converted to UTF-16.
  EXPECT_EQ(file.GetName(), Name(folder_) + u"/Папка\\Файл.txt");
  file.WriteTextA("x");
  file.Close();
  EXPECT_EQ(ReadBytes(folder_ / "Папка" / "Файл.txt"), filetest::ToBytes("x"));
}

std::vector<std::string> ReadAllLinesA(const std::filesystem::path& path) {
  CTextFile file;
  EXPECT_TRUE(file.OpenW(Name(path), true, false));
  std::vector<std::string> lines;
  std::string line;
  while (file.ReadLineA(line)) lines.push_back(line);
  EXPECT_FALSE(file.ReadLineA(line));  // stays at the end
  EXPECT_TRUE(line.empty());
  return lines;
}

TEST_F(CTextFileTest, ReadLineAGivesEveryLineWhole) {
  std::string s128(128, 'x'), s127(127, 'y'), s300(300, 'z'), s256(256, 'w');
  struct Case {
    std::string contents;
    std::vector<std::string> lines;
  };
  // A carriage return is dropped only right before a line feed, so "a\rb" and a final "\r" keep
  // theirs. A last line without a line feed still counts, but a final line feed adds no empty
  // line. The long lines must come back in one piece, and a zero byte does not end a line.
  const Case cases[] = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"\n\r\n\n", {"", "", ""}},
      {s128 + "\n" + s127 + "\n", {s128, s127}},
      {s300 + "\r\n" + s300, {s300, s300}},
      {s128, {s128}},
      {s256, {s256}},
      {"a\rb\r\n", {"a\rb"}},
      {"tail\r", {"tail\r"}},
      {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10)}},
  };
  for (const Case& c : cases) {
    WriteBytes(path_, c.contents);
    EXPECT_EQ(ReadAllLinesA(path_), c.lines) << c.contents;
  }
}

TEST_F(CTextFileTest, ReadLineWConvertsFromCodePage1251) {
  // A8 and B8 are the two letters that code page 1251 keeps outside its alphabetical block.
  WriteBytes(path_, "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xA8\xB8\nlast");
  CTextFile file;
  ASSERT_TRUE(file.OpenW(Name(path_), true, false));
  std::u16string line;
  std::vector<std::u16string> lines;
  while (file.ReadLineW(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Привет", u"Ёё", u"last"}));
}

// Bytes that a read of this process's own memory file finds at a known place.
const char kMemoryText[] = "from memory\nsecond";

TEST_F(CTextFileTest, ReadErrorIsReportedAndClearedForTheNextTry) {
  CTextFile file;
  ASSERT_TRUE(file.OpenW(u"/proc/self/mem", true, false));
  // A failed read must empty the string, not leave the old text in it.
  std::string line = "stale";
  // Address 0 is never mapped: the read fails.
  EXPECT_FALSE(file.ReadLineA(line));
  EXPECT_TRUE(line.empty());
  char buffer[4];
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  // After seeking to mapped memory the same stream reads again.
  auto address = static_cast<int64_t>(reinterpret_cast<uintptr_t>(kMemoryText));
  // The failed reads must not leave the stream in an error state, or the line after this seek
  // could not be read.
  ASSERT_EQ(file.Seek(address, SEEK_SET), address);
  EXPECT_TRUE(file.ReadLineA(line));
  EXPECT_EQ(line, "from memory");
}

TEST_F(CTextFileTest, ReadWriteSeekAndTellAreByteExact) {
  CTextFile file;
  ASSERT_TRUE(file.OpenW(Name(path_), false, false));
  // Nine bytes without the closing zero: a line feed, a CrLf, a zero and FF, which raw writing
  // must leave unchanged.
  const char raw[] = "ab\ncd\r\n\x00\xFF";
  EXPECT_EQ(file.Write(raw, sizeof raw - 1), sizeof raw - 1);
  EXPECT_EQ(file.Tell(), int64_t(sizeof raw - 1));
  EXPECT_EQ(file.Seek(1, SEEK_SET), 1);
  char got[16] = {};
  EXPECT_EQ(file.Read(got, 0), 0u);
  // Reads positions 1 to 4, so the position is then 5 and the two bytes written next replace the
  // CrLf at 5 and 6.
  EXPECT_EQ(file.Read(got, 4), 4u);
  EXPECT_EQ(std::string(got, 4), "b\ncd");
  EXPECT_EQ(file.Tell(), 5);
  // A write right after a read lands at the current position.
  EXPECT_EQ(file.Write("XY", 2), 2u);
  // The length is still 9, so two bytes before the end is position 7.
  EXPECT_EQ(file.Seek(-2, SEEK_END), 7);
  EXPECT_EQ(file.Read(got, sizeof got), 2u);  // short read at the end
  EXPECT_EQ(std::string(got, 2), std::string("\x00\xFF", 2));
  // A position before the start is refused with -1.
  EXPECT_EQ(file.Seek(-100, SEEK_SET), -1);
  file.Close();
  // The length is given because the text contains a zero byte.
  EXPECT_EQ(ReadBytes(path_), filetest::ToBytes(std::string_view("ab\ncdXY\x00\xFF", 9)));
}

TEST_F(CTextFileTest, WriteAfterReadingToTheEndAppends) {
  WriteBytes(path_, "first\n");
  CTextFile file;
  ASSERT_TRUE(file.OpenW(Name(path_), false, true));
  std::string line;
  // A file opened for appending can be read as well, starting at its first line.
  EXPECT_TRUE(file.ReadLineA(line));
  EXPECT_FALSE(file.ReadLineA(line));
  // The read before this one hit the end of the file, and writing has to work directly after it
  // without a seek.
  EXPECT_EQ(file.WriteTextW(u"второй\n"), 0);
  file.Flush();
  // The old line keeps its bare line feed; only the new text gets CrLf.
  EXPECT_EQ(ReadBytes(path_), filetest::ToBytes("first\n\xE2\xF2\xEE\xF0\xEE\xE9\r\n"));
}

}  // namespace
