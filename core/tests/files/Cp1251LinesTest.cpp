// Code page 1251 files read into lines, whole or a piece at a time.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/files/Cp1251Lines.h"
#include "core/tests/FileTestSupport.h"
#include "core/text/CodePage1251.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

struct stRead {
  std::vector<std::u16string> lines;
  int overlong = 0;
  bool read = false;
};

stRead ReadBounded(const fs::path& path, size_t longest) {
  stRead result;
  result.read = ForEachCp1251Line(
      filetest::Name(path), longest,
      [&](std::u16string_view line) { result.lines.emplace_back(line); },
      [&] { ++result.overlong; });
  return result;
}

// Read a piece at a time, a file gives the lines it gives read whole, breaks at CR, LF and CR
// LF, empty lines left out, also where a line or a break crosses a piece's end.
TEST(Cp1251Lines, PieceByPieceGivesTheLinesOfTheWholeFile) {
  const fs::path folder = testsupport::MakeScratchFolder("lines");
  const std::string across(65535, 'x');
  const std::string cases[] = {
      "",
      "one",
      ToCp1251(u"Строка 1\r\nСтрока 2\rСтрока 3\n\n\r\n\nпоследняя"),
      across + "\r\nnext\r\n",
      across + "y" + std::string(70000, 'z') + "\n\n" + across + "\r\r\n",
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const fs::path path = folder / ("case" + std::to_string(i));
    filetest::WriteBytes(path, cases[i]);
    CTextSplitter whole;
    ASSERT_TRUE(ReadCp1251Lines(filetest::Name(path), whole));
    const stRead pieces = ReadBounded(path, 1000000);
    ASSERT_TRUE(pieces.read);
    EXPECT_EQ(pieces.overlong, 0);
    ASSERT_EQ(int(pieces.lines.size()), whole.Count());
    for (int line = 0; line < whole.Count(); ++line) {
      EXPECT_EQ(pieces.lines[size_t(line)], whole.GetItem(line)) << line;
    }
  }
}

// A file that is valid UTF-8 with letters beyond ASCII is read as UTF-8, a byte order mark
// dropped; any other is code page 1251, also one whose ASCII alone would read either way.
TEST(Cp1251Lines, AFileOfUtf8IsReadAsUtf8) {
  const fs::path folder = testsupport::MakeScratchFolder("utf8");
  const struct {
    std::string bytes;
    bool utf8;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0;\xE2\x9C\x93\r\n2", true,
       {u"Москва;✓", u"2"}},
      {"\xEF\xBB\xBF\xD0\x96\n", true, {u"Ж"}},
      {ToCp1251(u"Москва\r\nЖ"), false, {u"Москва", u"Ж"}},
      {"ascii\n", false, {u"ascii"}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const fs::path path = folder / ("case" + std::to_string(i));
    filetest::WriteBytes(path, cases[i].bytes);
    CTextSplitter lines;
    bool utf8 = !cases[i].utf8;
    ASSERT_TRUE(ReadCp1251Lines(filetest::Name(path), lines, nullptr, &utf8));
    EXPECT_EQ(utf8, cases[i].utf8);
    ASSERT_EQ(size_t(lines.Count()), cases[i].lines.size());
    for (int line = 0; line < lines.Count(); ++line) {
      EXPECT_EQ(lines.GetItem(line), cases[i].lines[size_t(line)]) << line;
    }
  }
}

// Lines longer than the bound are counted, not given, and not kept while they are read.
TEST(Cp1251Lines, LinesOverTheBoundAreCounted) {
  const fs::path path = testsupport::MakeScratchFolder("bound") / "long.txt";
  filetest::WriteBytes(path, "1234\n12345\r\n" + std::string(3 << 20, 'A') + "\nend\n12345");
  const stRead read = ReadBounded(path, 4);
  ASSERT_TRUE(read.read);
  EXPECT_EQ(read.lines, (std::vector<std::u16string>{u"1234", u"end"}));
  EXPECT_EQ(read.overlong, 3);

  EXPECT_FALSE(ReadBounded(path.parent_path() / "missing", 4).read);
  EXPECT_FALSE(ReadBounded(path.parent_path(), 4).read) << "a folder";
}

// The file is read as it comes: a line is given before the rest of the file exists.
TEST(Cp1251Lines, ALineIsGivenBeforeTheRestOfTheFileIsRead) {
  const fs::path pipe = testsupport::MakeScratchFolder("pipe") / "lines";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::promise<void> firstSeen;
  std::atomic<bool> seenBeforeTheEnd = false;
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "first\n", 6), 6);
    const bool seen =
        firstSeen.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    seenBeforeTheEnd = seen;
    EXPECT_EQ(::write(fd, "second\n", 7), 7);
    ::close(fd);
  });
  std::vector<std::u16string> lines;
  const bool read = ForEachCp1251Line(
      filetest::Name(pipe), 100,
      [&](std::u16string_view line) {
        if (lines.empty()) firstSeen.set_value();
        lines.emplace_back(line);
      },
      [] {});
  writer.join();
  EXPECT_TRUE(read);
  EXPECT_TRUE(seenBeforeTheEnd);
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"first", u"second"}));
}

}  // namespace
