/*
 * Checks that file names held in code page 1251 reach the right files on disk, through
 * PrepareFolders and CBinaryFile::OpenReadA. Each test gets its own fixture, builds a narrow path
 * below the scratch folder with Cp1251Path, calls the code under test, and then looks at the disk
 * or the object through std::filesystem and the filetest helpers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/files/CBinaryFile.h"
#include "core/text/CodePage1251.h"
#include "core/files/PrepareFolders.h"
#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using filetest::Name;

// A path below `folder` in code page 1251, `tail` given in UTF-16.
std::string Cp1251Path(const fs::path& folder, std::u16string_view tail) {
  return ToCp1251(Name(folder) + std::u16string(tail));
}

class Cp1251NamesTest : public ::testing::Test {
 protected:
  fs::path folder_ = testsupport::MakeScratchFolder("cp1251");
};

TEST_F(Cp1251NamesTest, PrepareFoldersMakesTheMissingParentsOfAFile) {
  struct Case {
    std::u16string_view tail;
    std::u16string_view folder;
  } cases[] = {
      {u"/Карты/Мои/файл.ovk", u"/Карты/Мои"},
      {u"\\Данные\\Ёлка\\x.bin", u"/Данные/Ёлка"},
      {u"/plain.txt", u""},
  };
  // The last component counts as a file name: its parents are made, but the file itself is not.
  // Backslashes separate folders just as slashes do.
  for (const Case& c : cases) {
    const std::string path = Cp1251Path(folder_, c.tail);
    EXPECT_TRUE(PrepareFolders(path)) << path;
    // The strings are joined because `folder_ / "/Карты"` would drop folder_: a rooted right side
    // replaces the left. An empty folder leaves folder_ itself.
    const fs::path made = fs::path(folder_.string() + fs::path(std::u16string(c.folder)).string());
    EXPECT_TRUE(fs::is_directory(made)) << made;
    EXPECT_FALSE(fs::exists(platform::ToOsPath(FromCp1251(path))));
  }
  // Prepared already: still true.
  EXPECT_TRUE(PrepareFolders(Cp1251Path(folder_, u"/Карты/Мои/другой.ovk")));
}

TEST_F(Cp1251NamesTest, PrepareFoldersFailsWhenAParentIsAFile) {
  // A plain file stands where a folder is needed, first as the grandparent of the name and then as
  // its direct parent.
  filetest::WriteBytes(folder_ / "файл", "x");
  EXPECT_FALSE(PrepareFolders(Cp1251Path(folder_, u"/файл/под/имя.txt")));
  EXPECT_FALSE(PrepareFolders(Cp1251Path(folder_, u"/файл/имя.txt")));
}

TEST_F(Cp1251NamesTest, OpenReadAOpensByACyrillicNameForReadingOnly) {
  filetest::WriteBytes(folder_ / "Гороскоп.bin", "content");
  CBinaryFile file;
  // The object already holds another file, so OpenReadA has to switch over to the new one.
  ASSERT_TRUE(file.Open(Name(folder_ / "other.bin"), false, false));
  const std::string name = Cp1251Path(folder_, u"/Гороскоп.bin");
  ASSERT_TRUE(file.OpenReadA(name));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.IsReadOnly());
  EXPECT_EQ(file.GetName(), Name(folder_) + u"/Гороскоп.bin");
  EXPECT_FALSE(file.Write("x", 1));
  size_t size = 0;
  EXPECT_EQ(file.ReadAll(size), filetest::ToBytes("content"));
  // Read back from the disk to show that the refused Write changed nothing.
  EXPECT_EQ(filetest::ReadBytes(folder_ / "Гороскоп.bin"), filetest::ToBytes("content"));
}

TEST_F(Cp1251NamesTest, OpenReadAOfAMissingFileLeavesTheObjectClosed) {
  filetest::WriteBytes(folder_ / "a.bin", "a");
  CBinaryFile file;
  ASSERT_TRUE(file.OpenReadA(Cp1251Path(folder_, u"/a.bin")));
  // The failed call also gives up a.bin, which was open before, and must not create the missing
  // file.
  EXPECT_FALSE(file.OpenReadA(Cp1251Path(folder_, u"/Нет.bin")));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(file.GetName().empty());
  EXPECT_FALSE(fs::exists(folder_ / "Нет.bin"));
}

}  // namespace
