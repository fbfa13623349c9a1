/*
 * Checks how a document's path is built from a folder, a name mask and an extension.
 * MakeDocumentPath cleans the mask, makes the folders and takes the first free number from 001 to
 * 999, falling back to a name ending in LST with a warning box when all are used. Given a
 * CFileDescriptor it also creates and opens the file; without one it just returns the name.
 * MakeDocumentPathEx has a flag that turns the search for a free name on or off. An empty path
 * means failure.
 */
#include "templates/report/MakeDocumentPath.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/files/CFileDescriptor.h"
#include "core/memory/StoreLock.h"
#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "templates/tests/report/DocumentFiles.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

using documenttest::FullFolderText;
using documenttest::U16;

// The temporary stream is closed at the end of the statement, so the file exists on disk when the
// next line runs.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

class MakeDocumentPathTest : public testing::Test {
 protected:
  fs::path folder_ = testsupport::MakeScratchFolder("doc");
  testsupport::ScriptedPresenter presenter_;
};

TEST_F(MakeDocumentPathTest, MasksGiveTheirNames) {
  const fs::path absolute = testsupport::MakeScratchFolder("abs") / "x";
  struct Case {
    std::u16string mask;
    std::u16string expected;  // below the folder, unless absolute
  };
  // Two masks lead to a/b/c001.rtf and both get 001, because no file is created without a
  // descriptor. Dots are removed from the file name but kept in folder names, "." and ".." parts
  // are dropped, and backslashes separate folders too.
  const Case cases[] = {
      {u"Иванов.И.", u"ИвановИ001.rtf"},
      {u"", u"001.rtf"},
      {u"  Иван \"Грозный\"  ", u"Иван Грозный001.rtf"},
      {u"C:\\Отчёты\\Карта", u"C/Отчёты/Карта001.rtf"},
      {u"a\\\\b//c", u"a/b/c001.rtf"},
      {u"../up", u"/up001.rtf"},
      {u"j.smith/Отчёты/Иванов.И.", u"j.smith/Отчёты/ИвановИ001.rtf"},
      {u"a/./b/../c", u"a/b/c001.rtf"},
  };
  for (const Case& c : cases) {
    const std::u16string path = MakeDocumentPath(U16(folder_), c.mask, u"rtf");
    std::u16string expected = U16(folder_) + u"/" + c.expected;
    // This expected value already starts with a slash, so the general form above would double it.
    if (c.mask == u"../up") expected = U16(folder_) + c.expected;
    EXPECT_EQ(platform::Utf16ToUtf8(path), platform::Utf16ToUtf8(expected));
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "C" / "Отчёты"));
  EXPECT_TRUE(fs::is_directory(folder_ / "j.smith" / "Отчёты"));
  EXPECT_FALSE(fs::exists(folder_ / "jsmith"));
  // An absolute mask replaces the base folder, and its missing folders are made as well.
  const std::u16string own = MakeDocumentPath(U16(folder_), U16(absolute) + u"/Карта", u"rtf");
  EXPECT_EQ(own, U16(absolute) + u"/Карта001.rtf");
  EXPECT_TRUE(fs::is_directory(absolute));
  // The folders of an absolute mask keep their dots.
  const fs::path dotted = absolute / "j.smith" / "Отчёты";
  const std::u16string named =
      MakeDocumentPath(U16(folder_), U16(dotted) + u"/Карта.Иванова", u"rtf");
  EXPECT_EQ(named, U16(dotted) + u"/КартаИванова001.rtf");
  EXPECT_TRUE(fs::is_directory(dotted));
  EXPECT_FALSE(fs::exists(absolute / "jsmith"));
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(MakeDocumentPathTest, TakesTheFirstFreeNumber) {
  Touch(folder_ / "Карта001.rtf");
  Touch(folder_ / "Карта003.rtf");
  // Numbers are counted per extension: the .rtf files do not block 001 for .htm. The base folder
  // may end in a slash without doubling it.
  EXPECT_EQ(MakeDocumentPath(U16(folder_) + u"/", u"Карта", u"htm"),
            U16(folder_) + u"/Карта001.htm");
  // The gap at 002 is filled, although 003 is already in use.
  EXPECT_EQ(MakeDocumentPath(U16(folder_) + u"/", u"Карта", u"rtf"),
            U16(folder_) + u"/Карта002.rtf");
}

TEST_F(MakeDocumentPathTest, CreatesExclusively) {
  Touch(folder_ / "a001.txt");
  CFileDescriptor file;
  const std::u16string path = MakeDocumentPath(U16(folder_), u"a", u"txt", &file);
  EXPECT_EQ(path, U16(folder_) + u"/a002.txt");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.WriteAll("ok", 2));
  // The size is read while the descriptor is still open, so the bytes must have reached the file
  // by then.
  EXPECT_EQ(fs::file_size(folder_ / "a002.txt"), 2u);
  CFileDescriptor next;
  // 002 now exists because the first call created it, so the next free number is 003.
  EXPECT_EQ(MakeDocumentPath(U16(folder_), u"a", u"txt", &next), U16(folder_) + u"/a003.txt");
}

TEST_F(MakeDocumentPathTest, FullFolderGivesTheLastName) {
  fs::create_directories(folder_ / "Отчёт");
  // Uses up the whole range of numbers, which leaves no free name for the mask.
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Ив%03d.rtf", n);
    Touch(folder_ / "Отчёт" / name);
  }
  CFileDescriptor file;
  const std::u16string path = MakeDocumentPath(U16(folder_), u"Отчёт/Ив.", u"rtf", &file);
  EXPECT_EQ(path, U16(folder_) + u"/Отчёт/ИвLST.rtf");
  // The LST name is returned but not created, so the caller has to open that file itself.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(fs::exists(folder_ / "Отчёт" / "ИвLST.rtf"));
  const auto asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  // The box gives the full folder path, but the last name relative to the base folder.
  EXPECT_EQ(asked[0].text, FullFolderText(U16(folder_) + u"/Отчёт", u"Отчёт/ИвLST.rtf"));
  EXPECT_EQ(asked[0].caption, u"Ошибка создания документа");
  EXPECT_EQ(asked[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
}

TEST_F(MakeDocumentPathTest, UnpreparableFolderGivesNothing) {
  Touch(folder_ / "file");
  CFileDescriptor file;
  // A plain file stands where a folder is needed, first as the base folder and then as a folder
  // within the mask.
  EXPECT_TRUE(MakeDocumentPath(U16(folder_ / "file"), u"x", u"rtf", &file).empty());
  EXPECT_TRUE(MakeDocumentPath(U16(folder_), u"file/x", u"rtf").empty());
  EXPECT_FALSE(file.IsOpen());
}

TEST_F(MakeDocumentPathTest, FailedCreateGivesNothing) {
  // Root can write despite the mode bits, so the create would succeed and the test would fail.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  fs::create_directories(folder_ / "ro");
  // Read and execute without write: the folder can be entered and searched, but no file can be
  // created in it.
  fs::permissions(folder_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  CFileDescriptor file;
  EXPECT_TRUE(MakeDocumentPath(U16(folder_ / "ro"), u"x", u"rtf", &file).empty());
  fs::permissions(folder_ / "ro", fs::perms::owner_all);
}

TEST_F(MakeDocumentPathTest, TheBasesNamingWithTheCheckTakesTheFirstFreeName) {
  Touch(folder_ / "Карта001.rtf");
  EXPECT_EQ(MakeDocumentPathEx(U16(folder_), u"Отчёт/Карта", u"rtf", true),
            U16(folder_) + u"/Отчёт/Карта001.rtf");
  EXPECT_TRUE(fs::is_directory(folder_ / "Отчёт"));
  // The folder is made, the file is not: the name is free at the time of the call but not
  // reserved.
  EXPECT_FALSE(fs::exists(folder_ / "Отчёт" / "Карта001.rtf"));
  EXPECT_EQ(MakeDocumentPathEx(U16(folder_) + u"/", u"Карта", u"rtf", true),
            U16(folder_) + u"/Карта002.rtf");
  Touch(folder_ / "file");
  EXPECT_TRUE(MakeDocumentPathEx(U16(folder_), u"file/x", u"rtf", true).empty());
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(MakeDocumentPathTest, TheBasesNamingWithoutTheCheckGoesToTheLastName) {
  // Neither the folders nor the free names are looked at; the box waits for the store lock.
  std::u16string path;
  {
    // The box must not appear while this lock is held; it is expected once the inner block has
    // released it.
    const StoreLockGuard lock;
    path = MakeDocumentPathEx(U16(folder_), u" Новая.Папка/Ив. ", u"htm", false);
    EXPECT_TRUE(presenter_.Asked().empty());
  }
  // The folder keeps its dot, the file name loses its own.
  EXPECT_EQ(path, U16(folder_) + u"/Новая.Папка/ИвLST.htm");
  // With the check off the path is pure text work, so not even the folder is made.
  EXPECT_FALSE(fs::exists(folder_ / "Новая.Папка"));
  const auto asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Directory " + U16(folder_) +
                               u"/Новая.Папка is full. Please, clean it up!\rSaving under the last "
                               u"name: Новая.Папка/ИвLST.htm");
  EXPECT_EQ(asked[0].caption, u"Ошибка создания имени файла");
  EXPECT_EQ(asked[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace
