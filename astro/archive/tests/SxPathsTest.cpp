/*
 * Checks the path helpers of the archive code: making folders, adding backslashes, finding the
 * program's own file and naming temporary files. Several tests change state of the whole process,
 * such as the umask, the current folder or the module path, and must put it back before they end,
 * or later tests would see it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "astro/archive/SxPaths.h"
#include "core/text/CodePage1251.h"
#include "platform/OsPath.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

std::u16string U16(const fs::path& path) { return platform::FromOsPath(path.string()); }

TEST(SxPathsTest, MakeFoldersCreatesNestedPathsWithEitherMark) {
  fs::path root = testsupport::MakeScratchFolder();
  EXPECT_TRUE(MakeFolders(U16(root) + u"\\a\\b\\c\\"));
  EXPECT_TRUE(fs::is_directory(root / "a/b/c"));
  // With the mask cleared, the 0755 checked below must come from MakeFolders itself. Under a
  // common mask of 022 a request for 0777 would give 0755 as well and hide the difference.
  mode_t mask = umask(0);
  EXPECT_TRUE(MakeFolders(U16(root) + u"/d//e/f"));
  umask(mask);
  EXPECT_TRUE(fs::is_directory(root / "d/e/f"));
  EXPECT_EQ(fs::status(root / "d/e").permissions(), fs::perms(0755));
  // A path that exists already, the root, and a code page 1251 path.
  EXPECT_TRUE(MakeFolders(U16(root / "a/b")));
  // There is nothing to create for the root, and that counts as success.
  EXPECT_TRUE(MakeFolders(std::u16string_view(u"/")));
  EXPECT_TRUE(MakeFolders(ToCp1251(U16(root) + u"\\Папка\\Ёж")));
  EXPECT_TRUE(fs::is_directory(root / "Папка" / "Ёж"));
  // A relative path is made below the current folder.
  fs::path current = fs::current_path();
  fs::current_path(root);
  EXPECT_TRUE(MakeFolders(std::u16string_view(u"rel\\sub")));
  fs::current_path(current);
  EXPECT_TRUE(fs::is_directory(root / "rel/sub"));
  // A file in the way.
  std::FILE* file = std::fopen((root / "plain").c_str(), "w");
  std::fclose(file);
  // A plain file cannot hold folders, so the call fails and leaves nothing behind.
  EXPECT_FALSE(MakeFolders(U16(root / "plain/x/y")));
  EXPECT_FALSE(fs::exists(root / "plain/x"));
}

// AppendBackslash adds a mark only when the last character is not a backslash already; a "/" does
// not count, so "/tmp/" becomes "/tmp/\". SuffixBackslash adds one regardless, which doubles the
// mark of "QFC\".
TEST(SxPathsTest, BackslashHelpers) {
  EXPECT_EQ(AppendBackslash("EPHE"), "EPHE\\");
  EXPECT_EQ(AppendBackslash("EPHE\\"), "EPHE\\");
  EXPECT_EQ(AppendBackslash("/tmp/"), "/tmp/\\");
  EXPECT_EQ(AppendBackslash(""), "\\");
  EXPECT_EQ(PrefixBackslash("name"), "\\name");
  EXPECT_EQ(PrefixBackslash(""), "\\");
  EXPECT_EQ(SuffixBackslash("QFC"), "QFC\\");
  EXPECT_EQ(SuffixBackslash("QFC\\"), "QFC\\\\");
  struct Case {
    std::u16string text;
    bool root;
  };
  // Only a single backslash is a root slash. Each case runs through the UTF-16 and the code page
  // 1251 overload.
  const Case cases[] = {
      {u"\\", true}, {u"/", false}, {u"", false}, {u"\\\\", false}, {u"a", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsRootSlash(std::u16string_view(c.text)), c.root);
    EXPECT_EQ(IsRootSlash(std::string_view(ToCp1251(c.text))), c.root);
  }
}

TEST(SxPathsTest, ModuleFilePathIsThisProgram) {
  std::u16string path = ModuleFilePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(fs::path(platform::ToOsPath(path)), fs::canonical("/proc/self/exe"));
  // This is the name of the built test program, so renaming the build target means changing it
  // here.
  EXPECT_EQ(fs::path(platform::ToOsPath(path)).filename(), "archive_SxPathsTest");
}

TEST(SxPathsTest, ASetModuleFilePathIsTheOneSource) {
  const std::u16string own = ModuleFilePath();
  SetModuleFilePath(u"/opt/elsewhere/velmora");
  EXPECT_EQ(ModuleFilePath(), u"/opt/elsewhere/velmora");
  // An empty path drops the override, and the program's real path is reported again.
  SetModuleFilePath(u"");
  EXPECT_EQ(ModuleFilePath(), own);
}

// The result ends in exactly one slash whether or not TMPDIR has one; an empty TMPDIR is treated
// like an unset one.
TEST(SxPathsTest, TempFolderPathFollowsTmpdir) {
  {
    testsupport::ScopedEnv tmpdir("TMPDIR", "/var/tmp");
    EXPECT_EQ(TempFolderPath(), u"/var/tmp/");
  }
  {
    testsupport::ScopedEnv tmpdir("TMPDIR", "/var/tmp/");
    EXPECT_EQ(TempFolderPath(), u"/var/tmp/");
  }
  {
    testsupport::ScopedEnv tmpdir("TMPDIR", "");
    EXPECT_EQ(TempFolderPath(), u"/tmp/");
  }
  testsupport::ScopedEnv tmpdir("TMPDIR", std::nullopt);
  EXPECT_EQ(TempFolderPath(), u"/tmp/");
}

TEST(SxPathsTest, TempFileNameMakesNewFilesInTheTemporaryFolder) {
  fs::path folder = testsupport::MakeScratchFolder();
  testsupport::ScopedEnv tmpdir("TMPDIR", folder.string());
  std::set<std::u16string> names;
  for (int i = 0; i < 5; ++i) {
    std::u16string name = TempFileName();
    fs::path path(platform::ToOsPath(name));
    EXPECT_EQ(path.parent_path(), folder);
    EXPECT_EQ(path.filename().string().substr(0, 3), "SFX");
    // "SFX" and six more characters.
    EXPECT_EQ(path.filename().string().size(), 9u);
    // The call creates the empty file as well as naming it, which keeps the next call from getting
    // the same name.
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 5u);
  testsupport::ScopedEnv missing("TMPDIR", (folder / "missing").string());
  // A file that cannot be created gives an empty name.
  EXPECT_EQ(TempFileName(), u"");
}

}  // namespace
