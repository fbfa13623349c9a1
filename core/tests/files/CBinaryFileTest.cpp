/*
 * Checks a binary file class and PrepareFolderForWrite against real files in scratch folders. Open
 * takes a name, a read-only flag and an append flag; the tests then compare the object's answers
 * with the bytes on disk, which helpers read by path, apart from the object under test. A closed
 * object, whether new, closed or left by a failed Open, is an ordinary state: calls on it return
 * false, zero or empty results.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/files/CBinaryFile.h"
#include "core/files/Folders.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "tests/support/TempHome.h"

namespace {

using filetest::Name;

using filetest::Bytes;
using filetest::ReadBytes;
using filetest::WriteBytes;

// googletest builds a new fixture object for each test, so MakeScratchFolder runs once per test.
class CBinaryFileTest : public ::testing::Test {
 protected:
  std::filesystem::path folder_ = testsupport::MakeScratchFolder("binary");
};

TEST_F(CBinaryFileTest, OpenForWritingCreatesMissingFolders) {
  // Both slash styles separate folders, and GetName returns the name as it was given; ToOsPath
  // turns it into the path to read back.
  for (const std::u16string& tail :
       {std::u16string(u"/a/b/c.bin"), std::u16string(u"\\d\\e.bin")}) {
    CBinaryFile file;
    std::u16string name = Name(folder_) + tail;
    ASSERT_TRUE(file.Open(name, false, false));
    EXPECT_EQ(file.GetName(), name);
    EXPECT_FALSE(file.IsReadOnly());
    EXPECT_TRUE(file.Write("xyz", 3));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetName().empty());
    EXPECT_TRUE(file.IsReadOnly());
    EXPECT_EQ(ReadBytes(platform::ToOsPath(name)), filetest::ToBytes("xyz"));
  }
}

TEST_F(CBinaryFileTest, WriteReplacesAndAppendAddsAtTheEnd) {
  auto path = folder_ / "f.bin";
  WriteBytes(path, "previous");
  CBinaryFile file;
  ASSERT_TRUE(file.Open(Name(path), false, false));
  // Opening without append has already emptied the file: the 8 bytes of "previous" are gone before
  // the first write.
  EXPECT_EQ(file.GetSize(), 0u);
  EXPECT_TRUE(file.Write("12", 2));
  // Opened again without a Close in between, so Open itself must finish with the earlier file and
  // keep its "12". The size of 4 below counts those two bytes and the two just written.
  ASSERT_TRUE(file.Open(Name(path), false, true));
  EXPECT_TRUE(file.Write("34", 2));
  EXPECT_EQ(file.GetSize(), 4u);
  file.Close();
  EXPECT_EQ(ReadBytes(path), filetest::ToBytes("1234"));
}

TEST_F(CBinaryFileTest, WriteU32AndWriteU16AreLittleEndian) {
  auto path = folder_ / "n.bin";
  CBinaryFile file;
  ASSERT_TRUE(file.Open(Name(path), false, false));
  EXPECT_TRUE(file.WriteU32(0x12345678u));
  EXPECT_TRUE(file.WriteU16(0xABCDu));
  file.Close();
  EXPECT_EQ(ReadBytes(path), (Bytes{0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB}));
  // After Close the number writers report failure like Write does.
  EXPECT_FALSE(file.WriteU32(1));
  EXPECT_FALSE(file.WriteU16(1));
}

TEST_F(CBinaryFileTest, FlushKeepsTheFileOpen) {
  auto path = folder_ / "f.bin";
  CBinaryFile file;
  EXPECT_FALSE(file.Flush());
  ASSERT_TRUE(file.Open(Name(path), false, false));
  EXPECT_TRUE(file.Write("ab", 2));
  EXPECT_TRUE(file.Flush());
  EXPECT_TRUE(file.IsOpen());
  // Read by path while the object still has the file open, so the bytes must have left its buffer
  // by now.
  EXPECT_EQ(ReadBytes(path), filetest::ToBytes("ab"));
  EXPECT_TRUE(file.Write("c", 1));
  file.Close();
  EXPECT_EQ(ReadBytes(path), filetest::ToBytes("abc"));
  ASSERT_TRUE(file.Open(Name(path), true, false));
  // Flush needs a file open for writing; a read-only one gives false, as the closed one did above.
  EXPECT_FALSE(file.Flush());
}

TEST_F(CBinaryFileTest, ReadIsTrueOnlyForExactlyNBytes) {
  auto path = folder_ / "five.bin";
  WriteBytes(path, "abcde");
  struct Case {
    size_t n;
    bool ok;
  };
  for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, true}, Case{6, false}}) {
    CBinaryFile file;
    ASSERT_TRUE(file.Open(Name(path), true, false));
    EXPECT_TRUE(file.IsReadOnly());
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, c.n), c.ok) << c.n;
    // The request for 6 bytes fails, yet the 5 bytes that exist must still be in the buffer, so
    // the comparison is capped at 5.
    EXPECT_EQ(std::string(buffer, std::min<size_t>(c.n, 5)),
              std::string("abcde", std::min<size_t>(c.n, 5)));
  }
}

TEST_F(CBinaryFileTest, WriteIsFalseOnAFileOpenForReadingOrClosed) {
  auto path = folder_ / "r.bin";
  WriteBytes(path, "r");
  CBinaryFile file;
  EXPECT_FALSE(file.Write("x", 1));
  char c;
  EXPECT_FALSE(file.Read(&c, 1));
  ASSERT_TRUE(file.Open(Name(path), true, false));
  EXPECT_FALSE(file.Write("x", 1));
  file.Close();
  EXPECT_EQ(ReadBytes(path), filetest::ToBytes("r"));
}

TEST_F(CBinaryFileTest, ReadAllGivesTheWholeFile) {
  // An empty file, a lone zero byte that must not end the data early, and a length beyond 16 bits.
  for (const Bytes& contents : {Bytes{}, Bytes{0}, filetest::RandomBytes(70000, 1)}) {
    auto path = folder_ / "all.bin";
    WriteBytes(path, contents);
    CBinaryFile file;
    ASSERT_TRUE(file.Open(Name(path), true, false));
    EXPECT_EQ(file.GetSize(), contents.size());
    // A wrong starting value shows that ReadAll sets the size itself, even for the empty file.
    size_t size = 12345;
    std::vector<uint8_t> data = file.ReadAll(size);
    EXPECT_EQ(size, contents.size());
    EXPECT_EQ(data, contents);
  }
}

TEST_F(CBinaryFileTest, ClosedFileHasNoSizeAndNoData) {
  CBinaryFile file;
  size_t size = 1;
  EXPECT_EQ(file.GetSize(), 0u);
  EXPECT_TRUE(file.ReadAll(size).empty());
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(file.SeekEnd());
}

TEST_F(CBinaryFileTest, GetSizeKeepsTheLow32Bits) {
  auto path = folder_ / "sparse.bin";
  {
    // Creates the empty file, since truncate does not make one; the scope ends the object before
    // the file is resized.
    CBinaryFile file;
    ASSERT_TRUE(file.Open(Name(path), false, false));
  }
  // Extends the file to 4 GiB + 5 bytes without writing data, and the size reported below is the 5
  // left after dropping the upper bits.
  ASSERT_EQ(::truncate(path.c_str(), (int64_t{1} << 32) + 5), 0);
  CBinaryFile file;
  ASSERT_TRUE(file.Open(Name(path), true, false));
  EXPECT_EQ(file.GetSize(), 5u);
}

TEST_F(CBinaryFileTest, FailedOpensLeaveTheFileClosed) {
  auto fifo = folder_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto plain = folder_ / "plain";
  WriteBytes(plain, "p");
  struct Case {
    std::filesystem::path path;
    bool readOnly;
    bool append;
  };
  const Case cases[] = {
      {folder_ / "missing.bin", true, false},  // reading needs an existing file
      {folder_, true, false},                  // a folder is no file
      {plain / "below.bin", false, false},     // the folder cannot be made
      {fifo, false, true},                     // opens, but cannot be positioned at its end
  };
  for (const Case& c : cases) {
    CBinaryFile file;
    // Starts from an open file, so a failed Open must also let go of the previous file and its
    // name.
    ASSERT_TRUE(file.Open(Name(plain), true, false));
    EXPECT_FALSE(file.Open(Name(c.path), c.readOnly, c.append)) << c.path;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetName().empty());
  }
  // A read-only open must not create the file it fails to find.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.bin"));
}

TEST(PrepareFolderForWriteTest, MakesTheFolderPart) {
  auto folder = testsupport::MakeScratchFolder("prepare");
  filetest::WriteBytes(folder / "file", "f");
  std::u16string root = Name(folder);
  struct Case {
    std::u16string path;
    // True leaves the last part of the path out of the folders to make; false treats the whole
    // path as folders, which is why the plain file at "/file" makes that row fail.
    bool endsWithFileName;
    bool result;
    std::filesystem::path folderMade;
  };
  const Case cases[] = {
      {root + u"/x/y/name.txt", true, true, folder / "x/y"},
      {root + u"\\Папка\\sub\\name.txt", true, true, folder / "Папка/sub"},
      {root + u"/only/folders", false, true, folder / "only/folders"},
      {root + u"/trailing/", false, true, folder / "trailing"},
      {root + u"/x/y/name.txt", true, true, folder / "x/y"},  // already there
      {root + u"/file/name.txt", true, false, {}},            // a file in the way
      {root + u"/file", false, false, {}},
      {u"name-in-current-folder.txt", true, true, "."},
  };
  // The rows share one folder and run in order: the repeated "/x/y" row finds what the first row
  // made.
  for (const Case& c : cases) {
    EXPECT_EQ(PrepareFolderForWrite(c.path, c.endsWithFileName), c.result)
        << platform::ToOsPath(c.path);
    if (c.result) {
      EXPECT_TRUE(std::filesystem::is_directory(c.folderMade));
    }
  }
  // The file name itself must not be created, as a file or as a folder.
  EXPECT_FALSE(std::filesystem::exists(folder / "x/y/name.txt"));
}

}  // namespace
