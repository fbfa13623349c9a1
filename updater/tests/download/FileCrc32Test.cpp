/*
 * Compares FileCrc32 with Python's zlib.crc32 on files smaller than, equal to and larger than 1
 * MiB, then checks what it gives for an empty file, a missing path, a folder and an unreadable
 * file. The return value is the result code and the checksum comes back through the second
 * argument, so both are asserted. A second test sets and clears the stop flag that the caller
 * shares with the reading.
 */
#include "updater/download/FileCrc32.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/OsPath.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

std::u16string U16(const fs::path& path) { return platform::FromOsPath(path.string()); }

TEST(FileCrc32Test, GivesPythonsCrcOfTheFileOrTwentyThree) {
  const fs::path folder = testsupport::MakeScratchFolder("crc");
  // Sizes around the 1 MiB block.
  for (size_t size : {size_t(1), size_t(1000), size_t(1 << 20), size_t((1 << 20) + 7), size_t(3 << 20)}) {
    const fs::path file = folder / ("f" + std::to_string(size));
    {
      std::ofstream out(file, std::ios::binary);
      for (size_t i = 0; i < size; ++i) out.put(char((i * 131 + i / 1024) & 0xFF));
    }
    const testsupport::PeerRun python = testsupport::RunPython(
        "import sys, zlib; print(zlib.crc32(open(sys.argv[1], 'rb').read()))", {file.string()});
    ASSERT_EQ(python.exitCode, 0) << python.output;
    // A start value other than 0 shows that the checksum does not build on what the caller left
    // there.
    uint32_t crc = 1;
    EXPECT_EQ(FileCrc32(U16(file), crc), 0);
    EXPECT_EQ(crc, uint32_t(std::stoul(python.output))) << size;
  }
  std::ofstream(folder / "empty").close();
  uint32_t crc = 1;
  EXPECT_EQ(FileCrc32(U16(folder / "empty"), crc), 0);
  EXPECT_EQ(crc, 0u);
  EXPECT_EQ(FileCrc32(U16(folder / "missing"), crc), 23);
  EXPECT_EQ(FileCrc32(U16(folder), crc), 23);  // a folder is no file
  fs::permissions(folder / "empty", fs::perms::none);
  // Root passes the permission check whatever the mode, so this case holds for ordinary users
  // only.
  if (geteuid() != 0) {
    EXPECT_EQ(FileCrc32(U16(folder / "empty"), crc), 23);
  }
}

TEST(FileCrc32Test, AStopEndsTheReadingBeforeItsNextBlock) {
  const fs::path file = testsupport::MakeScratchFolder("crc") / "large";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 64; ++i) out << block;
  }
  std::atomic<bool> stop{true};
  uint32_t crc = 1;
  EXPECT_EQ(FileCrc32(U16(file), crc, &stop), kFileCrcStopped);
  EXPECT_EQ(crc, 0u);
  stop = false;
  EXPECT_EQ(FileCrc32(U16(file), crc, &stop), 0);
  EXPECT_NE(crc, 0u);
}

}  // namespace
