/*
 * Checks that UpdaterTempFile creates a file of the requested size under a fresh name, and that a
 * failed call leaves the caller's path empty and descriptor closed. The folder is passed with its
 * trailing slash, and the return value is 0 or an error number such as ENOSPC.
 */
#include "updater/download/UpdaterTempFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/OsPath.h"
#include "tests/support/FullFolder.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

std::u16string U16(const fs::path& path) { return platform::FromOsPath(path.string()); }

TEST(UpdaterTempFileTest, MakesAFreshFileOfTheSizeOrNone) {
  const fs::path folder = testsupport::MakeScratchFolder("temp");
  std::u16string first, second;
  CFileDescriptor a, b;
  ASSERT_EQ(UpdaterTempFile(U16(folder) + u"/", 70000, first, a), 0);
  ASSERT_EQ(UpdaterTempFile(U16(folder) + u"/", 0, second, b), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(fs::file_size(platform::ToOsPath(first)), 70000u);
  EXPECT_EQ(fs::file_size(platform::ToOsPath(second)), 0u);
  const std::string name = fs::path(platform::ToOsPath(first)).filename().string();
  EXPECT_EQ(name.substr(0, 3), "MRT");
  // MRT takes indices 0 to 2 and six further characters 3 to 8, so the extension starts at 9.
  EXPECT_EQ(name.substr(9), ".TMP");
  std::u16string none;
  CFileDescriptor c;
  EXPECT_NE(UpdaterTempFile(U16(folder / "missing") + u"/", 10, none, c), 0);
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(c.IsOpen());
}

TEST(UpdaterTempFileTest, NothingIsMadeForMoreThanTheFolderHasRoom) {
  testsupport::FullFolder small(1 << 20);
  SKIP_UNLESS_MOUNTED(small);
  std::u16string path;
  CFileDescriptor file;
  EXPECT_EQ(UpdaterTempFile(U16(small.Path()) + u"/", 2u << 20, path, file), ENOSPC);
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(fs::is_empty(small.Path()));
  // The refused 2 MiB request must leave path and file usable for this one.
  EXPECT_EQ(UpdaterTempFile(U16(small.Path()) + u"/", 256u << 10, path, file), 0);
  EXPECT_EQ(fs::file_size(platform::ToOsPath(path)), 256u << 10);
}

}  // namespace
