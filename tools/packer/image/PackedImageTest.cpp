// This program is packed with the shipped archive after linking and reads it from its own file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "core/files/Md5Context.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "tools/packer/SxManifest.h"

namespace {

// The manifest path is fixed at build time. A failed read is recorded with EXPECT, since ASSERT
// cannot be used in a function that returns a value, so the caller still gets the list and has to
// check that it is not empty.
std::vector<SxPackItem> ShippedItems() {
  std::vector<SxPackItem> items;
  std::string error;
  EXPECT_TRUE(ReadSxManifest(platform::FromOsPath(VELMORA_SHIPPED_MANIFEST), items, error))
      << error;
  return items;
}

TEST(PackedImageTest, OpensItsOwnArchiveAndReadsEveryEntryBack) {
  // This has to come first: the archive opened here is the one that the Instance() calls below
  // read.
  ASSERT_EQ(CSxArr::OpenOwnImage(ModuleFilePath()), CSxArr::kOk);
  std::vector<SxPackItem> items = ShippedItems();
  ASSERT_FALSE(items.empty());
  // Equal counts rule out surplus entries in the archive, which the loop over the manifest could
  // not notice.
  EXPECT_EQ(CSxArr::Instance().Entries().size(), items.size());
  for (const SxPackItem& item : items) {
    Md5Context packed;
    ASSERT_TRUE(CSxArr::ExtractEntryTo(item.archivePath, packed)) << item.archivePath;
    Md5Context source;
    EXPECT_EQ(packed.DigestText(), source.DigestFile(item.source)) << item.archivePath;
  }
  // The compressed one, byte for byte.
  std::vector<uint8_t> orbits;
  ASSERT_TRUE(CSxArr::Instance().ExtractToBytes("EPHE\\seorbel.txt", orbits));
  stSxEntry entry;
  ASSERT_TRUE(CSxArr::Instance().FindEntry("EPHE\\seorbel.txt", entry));
  EXPECT_EQ(entry.compressed, 1);
  for (const SxPackItem& item : items) {
    if (item.archivePath == "EPHE\\seorbel.txt") {
      EXPECT_EQ(orbits, filetest::ReadBytes(platform::ToOsPath(item.source)));
    }
  }
}

TEST(PackedImageTest, ShipsEveryEphemerisFileRawAndTheOrbitsCompressed) {
  std::vector<SxPackItem> items = ShippedItems();
  size_t ephemerisFiles = 0;
  for (const SxPackItem& item : items) {
    // With a start position of 0, rfind can match only at index 0, so this tests for the prefix.
    if (item.archivePath.rfind("EPHE\\", 0) != 0) continue;  // other groups have their own tests
    bool orbits = item.archivePath == "EPHE\\seorbel.txt";
    bool ephemeris = item.archivePath.ends_with(".se1");
    EXPECT_TRUE(orbits || ephemeris) << item.archivePath;
    EXPECT_EQ(item.compressed, orbits) << item.archivePath;
    // The bool adds 1 for a .se1 file and 0 for the orbits.
    ephemerisFiles += ephemeris;
  }
  // Every .se1 file of the two Debian packages.
  std::string listed =
      filetest::ShellOutput("dpkg-query -L swe-basic-data swe-standard-data | grep -c '\\.se1$'");
  // stoul reads the digits of grep's count and stops at the line end.
  EXPECT_EQ(ephemerisFiles, std::stoul(listed));
}

}  // namespace
