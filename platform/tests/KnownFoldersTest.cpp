#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/KnownFolders.h"
#include "platform/Utf.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

using platform::KnownFolder;
using platform::KnownFolderPath;
using testsupport::ScopedEnv;

std::string Path(KnownFolder folder) { return platform::Utf16ToUtf8(KnownFolderPath(folder)); }

std::string Home() { return getenv("HOME"); }

TEST(KnownFolders, ProgramFolderIsTheExecutablesUntilSet) {
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(platform::Utf16ToUtf8(platform::ProgramFolder()), exe.parent_path().string() + "/");
  platform::SetProgramFolder(u"/opt/Велмора/");
  EXPECT_EQ(platform::ProgramFolder(), u"/opt/Велмора/");
}

TEST(KnownFolders, FollowTheXdgVariables) {
  ScopedEnv config("XDG_CONFIG_HOME", "/x/config/");
  ScopedEnv data("XDG_DATA_HOME", "/x/data");
  ScopedEnv state("XDG_STATE_HOME", "/x/state");
  EXPECT_EQ(Path(KnownFolder::kConfig), "/x/config");
  EXPECT_EQ(Path(KnownFolder::kRoamingData), "/x/data");
  EXPECT_EQ(Path(KnownFolder::kLocalData), "/x/state");
  EXPECT_EQ(Path(KnownFolder::kCommonData), "/x/data");
  ScopedEnv common("VELMORA_COMMON_DIR", "/x/common");
  EXPECT_EQ(Path(KnownFolder::kCommonData), "/x/common");
}

TEST(KnownFolders, UnsetOrRelativeVariablesGiveTheHomeDefaults) {
  for (std::optional<std::string> value :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("relative/dir")}) {
    SCOPED_TRACE(value.value_or("(unset)"));
    ScopedEnv config("XDG_CONFIG_HOME", value);
    ScopedEnv data("XDG_DATA_HOME", value);
    ScopedEnv state("XDG_STATE_HOME", value);
    ScopedEnv common("VELMORA_COMMON_DIR", value);
    EXPECT_EQ(Path(KnownFolder::kConfig), Home() + "/.config");
    EXPECT_EQ(Path(KnownFolder::kRoamingData), Home() + "/.local/share");
    EXPECT_EQ(Path(KnownFolder::kLocalData), Home() + "/.local/state");
    EXPECT_EQ(Path(KnownFolder::kCommonData), Home() + "/.local/share");
  }
}

TEST(KnownFolders, EmptyHomeFallsBackToTheAccountsHome) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  ScopedEnv home("HOME", "");
  ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(Path(KnownFolder::kRoamingData), std::string(account->pw_dir) + "/.local/share");
}

TEST(KnownFolders, DocumentsComeFromTheUserDirsFile) {
  EXPECT_EQ(Path(KnownFolder::kDocuments), Home() + "/Documents");
  const std::filesystem::path config = getenv("XDG_CONFIG_HOME");
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Мои документы\"\n";
  EXPECT_EQ(Path(KnownFolder::kDocuments), Home() + "/Мои документы");
}

TEST(KnownFolders, ScratchFileLeavesNothingBehind) {
  const auto folder = testsupport::MakeScratchFolder("scratch");
  EXPECT_TRUE(platform::CanCreateFileIn(platform::Utf8ToUtf16(folder.string())));
  EXPECT_TRUE(platform::CanCreateFileIn(platform::Utf8ToUtf16(folder.string() + "/")));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_FALSE(platform::CanCreateFileIn(platform::Utf8ToUtf16((folder / "missing").string())));
  EXPECT_FALSE(platform::CanCreateFileIn(u"/proc"));
}

TEST(KnownFolders, ScratchFileInTheCurrentFolderForAnEmptyFolder) {
  const auto folder = testsupport::MakeScratchFolder("current");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  EXPECT_TRUE(platform::CanCreateFileIn(u""));
  std::filesystem::current_path(previous);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
