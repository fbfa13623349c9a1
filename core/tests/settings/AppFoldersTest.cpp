/*
 * Checks how the folders for data, state and documents are chosen and created, whether a file in a
 * folder could be written, and how titles and trailing separators are worked out from path text.
 * The AppFolders fixture sets the program folder before each test, because the getters hand that
 * folder back when they fail. The folder tests steer the lookup through XDG variables or
 * user-dirs.dirs, then compare the UTF-16 result with the expected path and often with the disk.
 * HOME and XDG_CONFIG_HOME must be set beforehand, since expected paths are built from them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/settings/AppFolders.h"
#include "core/text/PathText.h"
#include "platform/KnownFolders.h"
#include "platform/Utf.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

std::u16string U16(const fs::path& path) { return platform::Utf8ToUtf16(path.string()); }
std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

// Collects paths only, so comparing two listings shows entries added or removed but not changed
// contents. The set makes the comparison independent of the order in which the iterator visits
// them.
std::set<fs::path> Listing(const fs::path& folder) {
  std::set<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) entries.insert(entry.path());
  return entries;
}

class AppFolders : public testing::Test {
 protected:
  // The trailing slash matters: failing calls are expected to return this text exactly as it was
  // given here.
  void SetUp() override { platform::SetProgramFolder(u"/opt/velmora/"); }
};

TEST_F(AppFolders, DataFoldersAreMadeInsideTheXdgFolders) {
  struct Case {
    bool local;
    const char* variable;
  } cases[] = {{false, "XDG_DATA_HOME"}, {true, "XDG_STATE_HOME"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    // Several levels of the base are missing, so success means that the parents are made along
    // with the last folder.
    const fs::path base = testsupport::MakeScratchFolder(c.variable) / "not/yet/made";
    ScopedEnv variable(c.variable, base.string());
    std::u16string path;
    EXPECT_TRUE(GetAppDataFolder(path, c.local));
    EXPECT_EQ(path, U16(base / "Velmora"));
    EXPECT_TRUE(fs::is_directory(base / "Velmora"));
    // A path that was found ends without a separator, while the fallback /opt/velmora/ ends with
    // one, so callers that append a name have to cope with both.
    EXPECT_NE(path.back(), u'/');
  }
}

TEST_F(AppFolders, DataFoldersDefaultToTheHomeFolders) {
  // Neither variable has a value here, so the paths must be derived from HOME: .local/share for
  // plain data and .local/state for local data.
  ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  ScopedEnv state("XDG_STATE_HOME", std::nullopt);
  const fs::path home = getenv("HOME");
  std::u16string path;
  EXPECT_TRUE(GetAppDataFolder(path, false));
  EXPECT_EQ(path, U16(home / ".local/share/Velmora"));
  EXPECT_TRUE(GetAppDataFolder(path, true));
  EXPECT_EQ(path, U16(home / ".local/state/Velmora"));
  EXPECT_TRUE(fs::is_directory(home / ".local/state/Velmora"));
}

TEST_F(AppFolders, ExistingFolderIsTakenAsItIs) {
  const fs::path base = testsupport::MakeScratchFolder("existing");
  fs::create_directories(base / "Velmora/QFC");
  std::ofstream(base / "Velmora/CHist.ini") << "x";
  // Taken before the call, so that any extra file or folder the call leaves in an existing data
  // folder shows up in the comparison below.
  const auto before = Listing(base);
  ScopedEnv data("XDG_DATA_HOME", base.string());
  std::u16string path;
  EXPECT_TRUE(GetAppDataFolder(path, false));
  EXPECT_EQ(path, U16(base / "Velmora"));
  EXPECT_EQ(Listing(base), before);
}

TEST_F(AppFolders, FallBackToTheProgramFolder) {
  const fs::path scratch = testsupport::MakeScratchFolder("fallback");
  std::ofstream(scratch / "file") << "x";
  // Blocks the last base in the list: scratch itself is usable, but its Velmora entry is a file
  // and cannot become a folder.
  std::ofstream(scratch / "Velmora") << "a file where the folder should be";
  fs::create_directories(scratch / "readonly");
  fs::permissions(scratch / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
  // Asks the system rather than the mode bits, since a privileged user can write here whatever the
  // bits say and the case would then not fail.
  const bool permissionsHold = access((scratch / "readonly").c_str(), W_OK) != 0;

  // Each base fails for its own reason: it is a file, it lies below a file, it lies in /proc where
  // no folder can be made, or its Velmora entry is a file.
  std::vector<fs::path> bases = {scratch / "file", scratch / "file/below", "/proc/velmora-test",
                                 scratch};
  if (permissionsHold) bases.push_back(scratch / "readonly");  // not when run as root
  for (const auto& base : bases) {
    SCOPED_TRACE(base.string());
    ScopedEnv data("XDG_DATA_HOME", base.string());
    ScopedEnv state("XDG_STATE_HOME", base.string());
    for (bool local : {false, true}) {
      // The preset text shows that a failing call overwrites the output with the program folder
      // instead of leaving it alone.
      std::u16string path = u"untouched";
      EXPECT_FALSE(GetAppDataFolder(path, local));
      EXPECT_EQ(path, u"/opt/velmora/");
    }
  }
  // Write permission is given back so that the scratch tree can be changed or deleted later.
  fs::permissions(scratch / "readonly", fs::perms::owner_all);
}

// The bases' file names come from the data folder only: without one there is no name, so that
// callers report the failure instead of writing beside the program.
TEST_F(AppFolders, DataBaseFileNeedsTheDataFolder) {
  const fs::path scratch = testsupport::MakeScratchFolder("dbase");
  {
    // The inner block ends this override before the second one for the same variable begins.
    ScopedEnv data("XDG_DATA_HOME", scratch.string());
    // The folder part keeps its forward slashes and the rest is joined with backslashes, giving a
    // mixed path such as base/Velmora\DBase\QF.qfb.
    EXPECT_EQ(DataBaseFilePath(u"QF.qfb"), U16(scratch / "Velmora") + u"\\DBase\\QF.qfb");
  }
  std::ofstream(scratch / "file") << "x";
  ScopedEnv data("XDG_DATA_HOME", (scratch / "file").string());
  EXPECT_EQ(DataBaseFilePath(u"QF.qfb"), u"");
}

TEST_F(AppFolders, DocumentsFolder) {
  const fs::path home = getenv("HOME");
  std::u16string path;
  EXPECT_TRUE(GetDocumentsFolder(path));
  EXPECT_EQ(path, U16(home / "Documents/Velmora"));
  EXPECT_TRUE(fs::is_directory(home / "Documents/Velmora"));

  const fs::path userDirs = fs::path(getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs";
  // The temporary stream closes at the end of the statement, so the entry is on disk before the
  // next call. That call must expand $HOME, carry the Cyrillic name over to UTF-16, and read the
  // file anew although an earlier call already succeeded.
  std::ofstream(userDirs) << "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n";
  EXPECT_TRUE(GetDocumentsFolder(path));
  EXPECT_EQ(path, U16(home / "Документы/Velmora"));

  std::ofstream(home / "plainfile") << "x";
  // Opening the stream truncates the file, so this entry replaces the previous one. It names a
  // plain file, below which no Velmora folder can be made.
  std::ofstream(userDirs) << "XDG_DOCUMENTS_DIR=\"$HOME/plainfile\"\n";
  path.clear();
  EXPECT_FALSE(GetDocumentsFolder(path));
  EXPECT_EQ(path, u"/opt/velmora/");
}

TEST(CheckWritablePath, ExistingAndCreatableFiles) {
  const fs::path folder = testsupport::MakeScratchFolder("writable");
  std::ofstream(folder / "exists.ovk") << "x";
  const std::u16string plain = U16(folder);
  const std::u16string slash = plain + u"/";
  const std::u16string backslash = plain + u"\\";
  // With existingOnly the file must already be there, so new.ovk passes without the flag and fails
  // with it. An empty name fails either way, a missing folder is not created, and an empty folder
  // lets the name carry the whole path.
  struct Case {
    std::u16string folder;
    std::u16string name;
    bool existingOnly;
    bool result;
  } cases[] = {
      {plain, u"exists.ovk", false, true},
      {slash, u"exists.ovk", false, true},
      {backslash, u"exists.ovk", true, true},
      {plain, u"exists.ovk", true, true},
      {plain, u"new.ovk", false, true},
      {slash, u"new.ovk", false, true},
      {plain, u"new.ovk", true, false},
      {plain, u"", false, false},
      {plain, u"", true, false},
      {plain + u"/missing", u"new.ovk", false, false},
      {u"/proc", u"new.ovk", false, false},
      {u"", U16(folder / "exists.ovk"), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.folder) + " + " + Utf8(c.name) + (c.existingOnly ? " existing" : ""));
    EXPECT_EQ(CheckWritablePath(c.folder, c.name, c.existingOnly), c.result);
  }
  // Testing whether new.ovk can be created must not leave it behind, even where the answer was
  // true.
  EXPECT_EQ(Listing(folder), std::set<fs::path>{folder / "exists.ovk"});
}

TEST(CheckWritablePath, ReadOnlyFolder) {
  const fs::path folder = testsupport::MakeScratchFolder("readonly");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // If the user can write in spite of the mode, the expectation below would not hold. The
  // permissions are restored first because GTEST_SKIP returns from the test.
  if (access(folder.c_str(), W_OK) == 0) {
    fs::permissions(folder, fs::perms::owner_all);
    GTEST_SKIP() << "permissions do not bind this user";
  }
  EXPECT_FALSE(CheckWritablePath(U16(folder), u"new.ovk", false));
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(PathText, FileTitle) {
  // The title starts after the last slash, backslash or drive colon and ends before the last dot
  // that follows. A dot that opens the name does not count, so .bashrc stays whole, while b.c.d
  // gives b.c and a. gives a.
  struct Case {
    std::u16string path;
    std::u16string title;
  } cases[] = {
      {u"C:\\dir.x\\name.txt", u"name"},
      {u"name", u"name"},
      {u"C:\\a\\b.c.d", u"b.c"},
      {u"/home/u/.cfg/x", u"x"},
      {u"/home/u/.bashrc", u".bashrc"},
      {u".bashrc", u".bashrc"},
      {u"C:name.zbs", u"name"},
      {u"EPHE\\", u""},
      {u"", u""},
      {u"/home/u/Базы/Клиенты.zbs", u"Клиенты"},
      {u"a.", u"a"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathFileTitle(c.path), c.title) << Utf8(c.path);
}

TEST(PathText, AddTrailingBackslash) {
  // Either separator counts as trailing, so /opt/x/ stays as it is while /opt/x gains a backslash.
  // Empty text stays empty instead of turning into a lone separator.
  struct Case {
    std::u16string path;
    std::u16string result;
  } cases[] = {
      {u"C:\\x", u"C:\\x\\"},
      {u"C:\\x\\", u"C:\\x\\"},
      {u"/opt/x/", u"/opt/x/"},
      {u"/opt/x", u"/opt/x\\"},
      {u"", u""},
  };
  // Taken by value because AddTrailingBackslash edits its argument in place.
  for (auto c : cases) {
    AddTrailingBackslash(c.path);
    EXPECT_EQ(c.path, c.result);
  }
}

}  // namespace
