#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/MemoryMapping.h"
#include "tests/support/TempHome.h"

namespace {

using platform::MemoryMapping;
using Result = platform::MemoryMapping::Result;

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Fill(uint8_t* data, size_t size, uint8_t seed) {
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(seed + i * 7);
}

bool Holds(const uint8_t* data, size_t size, uint8_t seed) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != uint8_t(seed + i * 7)) return false;
  }
  return true;
}

TEST(MemoryMapping, AnonymousIsZeroFilledAndGrowsKeepingContents) {
  MemoryMapping map;
  ASSERT_EQ(map.MapAnonymous(1 << 20), Result::kOk);
  EXPECT_FALSE(map.IsFile());
  EXPECT_EQ(map.Size(), 1u << 20);
  EXPECT_EQ(map.Data()[12345], 0);
  Fill(map.Data(), map.Size(), 3);
  ASSERT_EQ(map.Resize(3 << 20), Result::kOk);
  EXPECT_TRUE(Holds(map.Data(), 1 << 20, 3));
  // The new part is usable and zero (no fault past the old size).
  EXPECT_EQ(map.Data()[(3 << 20) - 1], 0);
  map.Data()[(3 << 20) - 1] = 9;
  map.Release();
  EXPECT_FALSE(map.IsMapped());
  EXPECT_EQ(map.Size(), 0u);
}

TEST(MemoryMapping, AnonymousShrinksAndGrowsAgainWithZerosPastTheKeptPart) {
  MemoryMapping map;
  ASSERT_EQ(map.MapAnonymous(1 << 20), Result::kOk);
  Fill(map.Data(), map.Size(), 5);
  ASSERT_EQ(map.Resize(65536), Result::kOk);
  EXPECT_EQ(map.Size(), 65536u);
  EXPECT_TRUE(Holds(map.Data(), 65536, 5));
  ASSERT_EQ(map.Resize(8 << 20), Result::kOk);
  EXPECT_FALSE(map.IsFile());
  EXPECT_TRUE(Holds(map.Data(), 65536, 5));
  bool zeros = true;
  for (size_t i = 65536; i < map.Size(); i += 4096) zeros = zeros && map.Data()[i] == 0;
  EXPECT_TRUE(zeros);
  map.Data()[map.Size() - 1] = 1;
}

TEST(MemoryMapping, FileMappingWritesReachTheFileAndGrowTheFile) {
  auto folder = testsupport::MakeScratchFolder("map");
  auto path = folder / "block.bin";
  MemoryMapping map;
  ASSERT_EQ(map.MapFile(path.string(), 4096), Result::kOk);
  EXPECT_TRUE(map.IsFile());
  std::memcpy(map.Data(), "abc", 3);
  ASSERT_EQ(map.Resize(8192), Result::kOk);
  EXPECT_EQ(std::filesystem::file_size(path), 8192u);
  EXPECT_EQ(std::memcmp(map.Data(), "abc", 3), 0);
  map.Data()[8191] = 'z';
  map.Release();
  std::string bytes = ReadWhole(path);
  ASSERT_EQ(bytes.size(), 8192u);
  EXPECT_EQ(bytes.substr(0, 3), "abc");
  EXPECT_EQ(bytes[8191], 'z');
}

TEST(MemoryMapping, ExistingLargerFileIsMappedWhole) {
  auto path = testsupport::MakeScratchFolder("map") / "big.bin";
  std::ofstream(path, std::ios::binary) << std::string(10000, 'q');
  MemoryMapping map;
  ASSERT_EQ(map.MapFile(path.string(), 100), Result::kOk);
  EXPECT_EQ(map.Size(), 10000u);
  EXPECT_EQ(map.Data()[9999], 'q');
}

TEST(MemoryMapping, FailuresTellTheirKind) {
  MemoryMapping map;
  EXPECT_EQ(map.MapFile("/nonexistent-folder-of-velmora/x.bin", 10), Result::kOpenFailed);
  EXPECT_NE(map.LastError(), 0);
  EXPECT_EQ(map.MapAnonymous(0), Result::kViewFailed);
  EXPECT_FALSE(map.IsMapped());
}

TEST(MemoryMapping, InjectedFailureKeepsTheOldMapping) {
  MemoryMapping map;
  ASSERT_EQ(map.MapAnonymous(65536), Result::kOk);
  Fill(map.Data(), 65536, 11);
  {
    platform::ScopedMapFailure failure(1);
    MemoryMapping other;
    EXPECT_EQ(other.MapAnonymous(4096), Result::kOk);  // the one allowed
    EXPECT_EQ(map.Resize(1 << 20), Result::kViewFailed);
    EXPECT_EQ(map.LastError(), ENOMEM);
    EXPECT_EQ(map.Size(), 65536u);
    EXPECT_TRUE(Holds(map.Data(), 65536, 11));
  }
  EXPECT_EQ(map.Resize(1 << 20), Result::kOk);
  EXPECT_TRUE(Holds(map.Data(), 65536, 11));
}

TEST(MemoryMapping, FailedFileGrowthLeavesTheFileItsSize) {
  auto path = testsupport::MakeScratchFolder("map") / "keep.bin";
  MemoryMapping map;
  ASSERT_EQ(map.MapFile(path.string(), 4096), Result::kOk);
  platform::ScopedMapFailure failure;
  EXPECT_EQ(map.Resize(1 << 20), Result::kViewFailed);
  EXPECT_EQ(std::filesystem::file_size(path), 4096u);
  EXPECT_EQ(map.Size(), 4096u);
}

TEST(MemoryMapping, MovedMappingHasOneOwner) {
  MemoryMapping first;
  ASSERT_EQ(first.MapAnonymous(4096), Result::kOk);
  first.Data()[0] = 5;
  MemoryMapping second(std::move(first));
  EXPECT_FALSE(first.IsMapped());
  EXPECT_EQ(second.Data()[0], 5);
  first = std::move(second);
  EXPECT_EQ(first.Data()[0], 5);
  EXPECT_FALSE(second.IsMapped());
}

}  // namespace
