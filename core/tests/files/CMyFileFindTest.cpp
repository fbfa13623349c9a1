/*
 * Runs CMyFileFind over a scratch folder with known names and checks which entries a pattern
 * finds, in what order, and what is reported about them. The calls follow one protocol: FindFile
 * starts a search without selecting an entry, and each FindNextFile moves to the next entry and
 * returns whether another one follows. Entry data is therefore tested before the first step, on an
 * entry and past the end. Expected times are read back with statx, as the file system may not
 * store them exactly as set.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files/CMyFileFind.h"
#include "core/CResultException.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "tests/support/TempHome.h"

namespace {

using filetest::Name;

// Names the usual loop visits.
std::vector<std::u16string> Walk(CMyFileFind& find, std::u16string_view pattern) {
  std::vector<std::u16string> names;
  if (!find.FindFile(pattern)) return names;
  bool more;
  // FindNextFile returns false on the last entry, which is still valid, so the name is taken
  // before the result is tested. A plain while loop would lose that entry.
  do {
    more = find.FindNextFile();
    names.push_back(find.GetFileName());
  } while (more);
  return names;
}

// Builds a new folder for each test, with names that differ in case, extension, leading dot and
// script.
class CMyFileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.txt", "B.TXT", "c.rtf", "x.htm", "y.html", "noext", ".hidden",
                             "Жук.txt", "long.name.txt"}) {
      // The contents of a file are its own name, so the lengths are known: "y.html" has 6 bytes.
      filetest::WriteBytes(folder_ / name, std::string(name));
    }
    std::filesystem::create_directory(folder_ / "sub");
    // GetRoot is expected to return the resolved path, so links in the scratch path are resolved
    // here as well.
    root_ = Name(std::filesystem::canonical(folder_)) + u"/";
  }

  std::filesystem::path folder_ = testsupport::MakeScratchFolder("find");
  std::u16string root_;
};

TEST_F(CMyFileFindTest, PatternsFindTheirNamesInByteOrder) {
  using Names = std::vector<std::u16string>;
  // Byte order puts the dot names first, then upper case before lower case, and the Cyrillic name
  // last because its UTF-8 bytes lie above ASCII.
  const Names every = {u".",     u"..",    u".hidden",       u"B.TXT",
                       u"a.txt", u"c.rtf", u"long.name.txt", u"noext",
                       u"sub",   u"x.htm", u"y.html",        u"Жук.txt"};
  struct Case {
    std::u16string pattern;
    Names names;
  };
  // Matching ignores case, for Cyrillic too, and must cover the whole name: "*.htm" leaves out
  // y.html and "a.tx" finds nothing. "*.*" also finds names without a dot, such as noext and sub.
  const Case cases[] = {
      {u"*.txt", {u"B.TXT", u"a.txt", u"long.name.txt", u"Жук.txt"}},
      {u"*.TXT", {u"B.TXT", u"a.txt", u"long.name.txt", u"Жук.txt"}},
      {u"?.txt", {u"B.TXT", u"a.txt"}},
      {u"*.htm*", {u"x.htm", u"y.html"}},
      {u"*.htm", {u"x.htm"}},
      {u"*.*", every},
      {u"*", every},
      {u"no*", {u"noext"}},
      {u"*e*t", {u"long.name.txt", u"noext"}},
      {u"жУК.*", {u"Жук.txt"}},
      {u"a.txt", {u"a.txt"}},
      {u"A.TXT", {u"a.txt"}},
      {u"*.name.*", {u"long.name.txt"}},
      {u"s?b", {u"sub"}},
      {u"*.none", {}},
      {u"a.tx", {}},
  };
  for (const Case& c : cases) {
    // Slash and backslash both have to work as the mark between folder and pattern.
    for (const std::u16string& folder : {Name(folder_) + u"/", Name(folder_) + u"\\"}) {
      CMyFileFind find;
      EXPECT_EQ(Walk(find, folder + c.pattern), c.names) << platform::ToOsPath(folder + c.pattern);
    }
  }
}

TEST_F(CMyFileFindTest, MissingFolderOrEmptyNamePartFindsNothing) {
  CMyFileFind find;
  // Three ways to fail: a folder that does not exist, a path with nothing after the last slash,
  // and a file used as a folder.
  for (const std::u16string& pattern :
       {Name(folder_) + u"/nothing/*.*", Name(folder_) + u"/", Name(folder_ / "a.txt") + u"/*"}) {
    EXPECT_FALSE(find.FindFile(pattern)) << platform::ToOsPath(pattern);
    EXPECT_TRUE(find.GetRoot().empty());
    EXPECT_FALSE(find.FindNextFile());
  }
}

TEST_F(CMyFileFindTest, PathsAreRootAndName) {
  CMyFileFind find;
  // The root comes back resolved, without "sub/..".
  ASSERT_TRUE(find.FindFile(Name(folder_) + u"/sub/../y.*"));
  EXPECT_EQ(find.GetRoot(), root_);
  EXPECT_EQ(find.GetFilePath(), root_);  // no entry yet
  EXPECT_EQ(find.GetFileName(), u"");
  // False with a valid entry: y.html is the only match, so nothing follows it.
  EXPECT_FALSE(find.FindNextFile());
  EXPECT_EQ(find.GetFileName(), u"y.html");
  EXPECT_EQ(find.GetFilePath(), root_ + u"y.html");
  EXPECT_EQ(find.GetFileTitle(), u"y");
  EXPECT_EQ(find.GetFileURL(), u"file://" + root_ + u"y.html");
  EXPECT_EQ(find.GetLength(), 6u);
  EXPECT_FALSE(find.FindNextFile());  // past the end nothing changes
  EXPECT_EQ(find.GetFileName(), u"y.html");
}

TEST_F(CMyFileFindTest, PatternWithoutFolderSearchesTheCurrentFolder) {
  CMyFileFind find;
  // A call without a pattern is enough to start a search.
  ASSERT_TRUE(find.FindFile());
  EXPECT_EQ(find.GetRoot(), Name(std::filesystem::current_path()) + u"/");
}

TEST_F(CMyFileFindTest, TitlesDropTheLastExtension) {
  struct Case {
    const char16_t* pattern;
    const char16_t* title;
  };
  // The title ends before the last dot. In ".hidden" that dot is the first character, so the title
  // is empty.
  for (const Case& c : {Case{u"a.txt", u"a"}, Case{u"long.name.txt", u"long.name"},
                        Case{u"noext", u"noext"}, Case{u".hidden", u""}}) {
    CMyFileFind find;
    ASSERT_TRUE(find.FindFile(Name(folder_) + u"/" + c.pattern));
    find.FindNextFile();
    EXPECT_EQ(find.GetFileTitle(), c.title);
  }
}

TEST_F(CMyFileFindTest, AttributesAndDots) {
  ::chmod((folder_ / "c.rtf").c_str(), 0444);
  struct Case {
    const char16_t* name;
    uint32_t attributes;
    bool dots;
  };
  // Folders have 0x10, names with a leading dot 0x02 and the write-protected file 0x01. 0x80 is
  // expected only on a.txt, which has none of the others.
  const Case cases[] = {
      {u".", 0x10 | 0x02, true}, {u"..", 0x10 | 0x02, true}, {u"sub", 0x10, false},
      {u"a.txt", 0x80, false},   {u".hidden", 0x02, false},  {u"c.rtf", 0x01, false},
  };
  for (const Case& c : cases) {
    CMyFileFind find;
    ASSERT_TRUE(find.FindFile(Name(folder_) + u"/" + c.name));
    EXPECT_FALSE(find.MatchesMask(0xFFFFFFFF));  // no entry before the first step
    EXPECT_FALSE(find.IsDots());
    find.FindNextFile();
    // Bits are asked one at a time, so a wrong extra bit shows up as clearly as one not set.
    for (uint32_t bit : {0x01u, 0x02u, 0x10u, 0x80u}) {
      EXPECT_EQ(find.MatchesMask(bit), (c.attributes & bit) != 0)
          << platform::ToOsPath(c.name) << " bit " << bit;
    }
    EXPECT_EQ(find.IsDots(), c.dots);
    if (c.attributes & 0x10) {
      EXPECT_EQ(find.GetLength(), 0u);
    }
  }
}

// Seconds from 1601-01-01, where Windows file times start, to 1970-01-01, where Unix times start.
constexpr int64_t kFileTimeShift = 11644473600;

// Converts to units of 100 nanoseconds since 1601. Unix time 0 gives 116444736000000000.
uint64_t FileTimeOf(const statx_timestamp& t) {
  return uint64_t(t.tv_sec + kFileTimeShift) * 10000000 + t.tv_nsec / 100;
}

TEST_F(CMyFileFindTest, TimesAreTheFileStatTimes) {
  struct Case {
    int64_t write;
    int64_t access;
    long nanoseconds;
    bool hasTimeValue;
  };
  // The 1850 date lies after 1601, so it still has a file time, though its time value is expected
  // as 0.
  const Case cases[] = {
      {981173106, 981000000, 789000000, true},  // 2001-02-03 04:05:06.789 UTC
      {-631152000, -631152000, 100, true},      // 1950-01-01: before 1970
      {-3786825600, -3786825600, 0, false},     // 1850-01-01: no time value
  };
  auto path = folder_ / "a.txt";
  for (const Case& c : cases) {
    // utimensat takes the access time first and the write time second.
    timespec times[2] = {{c.access, c.nanoseconds}, {c.write, c.nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct statx info;
    ASSERT_EQ(::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info), 0);
    // Some file systems keep no times before 1901; the check then follows what they keep.
    bool kept = info.stx_mtime.tv_sec == c.write;
    // 0 is expected only when the file system really stored the 1850 date; otherwise the stored
    // time decides.
    int64_t writeValue = c.hasTimeValue || !kept ? info.stx_mtime.tv_sec : 0;
    int64_t accessValue = c.hasTimeValue || !kept ? info.stx_atime.tv_sec : 0;

    CMyFileFind find;
    ASSERT_TRUE(find.FindFile(Name(path)));
    // The first calls must return false, since no entry is selected yet.
    int64_t time = 1;
    uint64_t fileTime = 1;
    EXPECT_FALSE(find.GetLastWriteTime(time));
    EXPECT_FALSE(find.GetCreationFileTime(fileTime));
    find.FindNextFile();
    ASSERT_TRUE(find.GetLastWriteTime(time));
    EXPECT_EQ(time, writeValue);
    ASSERT_TRUE(find.GetLastAccessTime(time));
    EXPECT_EQ(time, accessValue);
    ASSERT_TRUE(find.GetLastWriteFileTime(fileTime));
    EXPECT_EQ(fileTime, FileTimeOf(info.stx_mtime));
    if (kept) {
      // Compares with the value that was set, without going through statx. For 2001 this is
      // (981173106 + 11644473600) * 10000000 + 7890000 = 126256467067890000.
      EXPECT_EQ(fileTime, uint64_t(c.write + kFileTimeShift) * 10000000 + c.nanoseconds / 100);
    }
    ASSERT_TRUE(find.GetLastAccessFileTime(fileTime));
    EXPECT_EQ(fileTime, FileTimeOf(info.stx_atime));

    // Not every file system records a creation time; the write time is then expected in its place.
    statx_timestamp born = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    ASSERT_TRUE(find.GetCreationTime(time));
    EXPECT_EQ(time, born.tv_sec);
    ASSERT_TRUE(find.GetCreationFileTime(fileTime));
    EXPECT_EQ(fileTime, FileTimeOf(born));
  }
}

TEST_F(CMyFileFindTest, FilePathBeforeAnySearchThrowsEFail) {
  CMyFileFind find;
  // The second round repeats the checks after a search that found nothing, which must leave the
  // object as if none had been started.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      find.GetFilePath();
      ADD_FAILURE() << "no exception";
    } catch (const CResultException& e) {
      EXPECT_EQ(e.Code(), E_FAIL);
      EXPECT_EQ(static_cast<uint32_t>(e.Code()), 0x80004005u);
    }
    EXPECT_THROW(find.GetFileURL(), CResultException);
    EXPECT_FALSE(find.FindFile(Name(folder_) + u"/*.none"));  // a failed search: still none
  }
}

TEST_F(CMyFileFindTest, CloseContextEndsTheWalkAndANewSearchStartsOver) {
  CMyFileFind find;
  ASSERT_TRUE(find.FindFile(Name(folder_) + u"/*.txt"));
  EXPECT_TRUE(find.FindNextFile());
  find.CloseContext();
  // The walk stops although more matches were left, while the last entry keeps its name.
  EXPECT_FALSE(find.FindNextFile());
  EXPECT_EQ(find.GetFileName(), u"B.TXT");
  EXPECT_EQ(Walk(find, Name(folder_) + u"/*.rtf"), std::vector<std::u16string>{u"c.rtf"});
}

}  // namespace
