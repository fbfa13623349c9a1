/*
 * Checks RestoreFromBackup, which brings a missing file back from the .bak beside it and tells the
 * user the outcome in a message box unless called in its silent form. Each test lays out the file
 * and its backup in a scratch folder, makes the call, then looks at the result, the files on disk
 * and the boxes the scripted presenter recorded. A true result means that the file is there,
 * whether it was restored or had been there all along.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "core/files/FileRestore.h"
#include "core/tests/FileTestSupport.h"
#include "platform/MessageBox.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using filetest::Bytes;
using filetest::Name;
using filetest::ReadBytes;
using filetest::WriteBytes;

constexpr std::u16string_view kCaption = u"Восстановление файла";

class RestoreFromBackupTest : public ::testing::Test {
 protected:
  // Demands exactly one box since the fixture was built, so a test can call this after one
  // box-raising restore only. The warning icon is expected for success and failure alike; the text
  // tells them apart.
  void ExpectBox(const std::u16string& text) {
    auto asked = presenter_.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, text);
    EXPECT_EQ(asked[0].caption, kCaption);
    EXPECT_EQ(asked[0].Icon(), platform::MB_ICONWARNING);
    EXPECT_EQ(asked[0].flags & platform::MB_TYPEMASK, platform::MB_OK);
  }

  // The order matters: members are initialised as declared, and both paths below are built from
  // folder_.
  fs::path folder_ = testsupport::MakeScratchFolder("restore");
  fs::path file_ = folder_ / "База.zbs";
  fs::path backup_ = folder_ / "База.bak";
  testsupport::ScriptedPresenter presenter_;
};

TEST_F(RestoreFromBackupTest, AnExistingFileIsLeftAloneInBothForms) {
  WriteBytes(file_, "current");
  WriteBytes(backup_, "older");
  for (bool messages : {true, false}) {
    EXPECT_TRUE(RestoreFromBackup(Name(file_), messages));
    EXPECT_EQ(ReadBytes(file_), filetest::ToBytes("current"));
  }
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(RestoreFromBackupTest, AMissingFileIsCopiedFromItsBackup) {
  const Bytes content = filetest::RandomBytes(200'000, 9);
  WriteBytes(backup_, content);
  ::chmod(backup_.c_str(), 0640);
  EXPECT_TRUE(RestoreFromBackup(Name(file_), true));
  EXPECT_EQ(ReadBytes(file_), content);
  EXPECT_EQ(ReadBytes(backup_), content);
  // The copy must carry over the backup's permission bits as well as its bytes.
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  ExpectBox(u"Файл\r\n" + Name(file_) + u"\r\nбыл восстановлен из резервной копии.");
}

TEST_F(RestoreFromBackupTest, TheSilentFormRestoresWithoutABox) {
  // An empty backup is still a valid one and gives an empty file, not an error.
  WriteBytes(backup_, "");
  EXPECT_TRUE(RestoreFromBackup(Name(file_), false));
  EXPECT_TRUE(fs::is_regular_file(file_));
  EXPECT_EQ(fs::file_size(file_), 0u);
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(RestoreFromBackupTest, NeitherFileNorBackupGivesFalse) {
  // The silent call goes first, so the single box checked below can come only from the second
  // call.
  EXPECT_FALSE(RestoreFromBackup(Name(file_), false));
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_FALSE(RestoreFromBackup(Name(file_), true));
  ExpectBox(u"Ошибка: файл\r\n" + Name(file_) + u"\r\nи его резервная копия не найдены!");
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(RestoreFromBackupTest, ABackupThatCannotBeReadGivesTheErrorBox) {
  // A folder under the backup's name exists but can't be copied as a file, which leads to the
  // failure text and not to the "not found" one.
  fs::create_directory(backup_);
  EXPECT_FALSE(RestoreFromBackup(Name(file_), true));
  ExpectBox(u"Ошибка восстановления файла\r\n" + Name(file_) + u"\r\nиз резервной копии.");
  EXPECT_FALSE(fs::exists(file_));
}

// The copy is stopped half way by the file size limit; the partial copy is removed.
TEST_F(RestoreFromBackupTest, ACopyThatFailsHalfWayLeavesNoFile) {
  const Bytes content = filetest::RandomBytes(300'000, 4);
  WriteBytes(backup_, content);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write fail with an error that the restore can handle.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. 300,000 bytes
  // against a limit of 100,000 break the copy off partway.
  small.rlim_cur = 100'000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later, so that the limit and the signal handler are back in
  // place before an expectation can fail or print.
  const bool restored = RestoreFromBackup(Name(file_), true);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(restored);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(ReadBytes(backup_), content);
  ExpectBox(u"Ошибка восстановления файла\r\n" + Name(file_) + u"\r\nиз резервной копии.");
}

// A name whose backup sits in the same folder as the file, even with a dot in a folder name.
TEST_F(RestoreFromBackupTest, TheBackupIsLookedUpBesideTheFile) {
  fs::create_directory(folder_ / "v1.2");
  WriteBytes(folder_ / "v1.2" / "base.bak", "kept");
  // This is the name that would come out if the dot in "v1.2" were taken for the start of an
  // extension.
  WriteBytes(folder_ / "v1.bak", "wrong");
  EXPECT_TRUE(RestoreFromBackup(Name(folder_ / "v1.2" / "base"), false));
  EXPECT_EQ(ReadBytes(folder_ / "v1.2" / "base"), filetest::ToBytes("kept"));
}

// A dangling link at the target is not replaced by the copy.
TEST_F(RestoreFromBackupTest, TheCopyNeverReplacesWhatIsAtTheTarget) {
  WriteBytes(backup_, "older");
  // fs::exists follows links, so a link to nothing looks like a missing file, yet the name is
  // taken. The checks below show that the copy neither wrote through the link nor replaced it.
  fs::create_symlink(folder_ / "elsewhere", file_);
  EXPECT_FALSE(RestoreFromBackup(Name(file_), false));
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere"));
  EXPECT_TRUE(fs::is_symlink(file_));
}

}  // namespace
