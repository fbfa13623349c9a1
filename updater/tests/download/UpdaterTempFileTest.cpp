#include "updater/download/UpdaterTempFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/OsPath.h"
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
  EXPECT_EQ(name.substr(9), ".TMP");
  std::u16string none;
  CFileDescriptor c;
  EXPECT_NE(UpdaterTempFile(U16(folder / "missing") + u"/", 10, none, c), 0);
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(c.IsOpen());
}

}  // namespace
