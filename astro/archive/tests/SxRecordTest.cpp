/*
 * Pins down the byte layout of the entry and group records, in memory and through a file, and
 * checks that incomplete input is refused. The layout is that of stored archives, so a failure
 * here means that existing ones would be read differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "astro/archive/stSxEntry.h"
#include "astro/archive/stSxGroup.h"
#include "core/files/CBinaryFile.h"
#include "platform/OsPath.h"
#include "tests/support/TempHome.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The four numbers are chosen so that their little-endian bytes count from 1 to 16: 0x04030201 is
// stored as 1, 2, 3, 4. A swapped field or byte order shows up at once.
stSxEntry SampleEntry() {
  stSxEntry entry;
  entry.name = "Towns.fil";
  entry.sourcePath = "/somewhere/Towns.fil";
  entry.offset = 0x04030201;
  entry.rawSize = 0x08070605;
  entry.storedSize = 0x0C0B0A09;
  entry.group = 0x100F0E0D;
  entry.compressed = 1;
  return entry;
}

TEST(SxRecordTest, EntryBytesAreLittleEndianFieldsThenTheCountedName) {
  Bytes bytes;
  SampleEntry().Serialize(bytes);
  // Sixteen bytes of numbers, the compressed flag 1, then the name length 9 in four bytes: 21
  // bytes before the name.
  Bytes expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 9, 0, 0, 0};
  for (char c : std::string("Towns.fil")) expected.push_back(uint8_t(c));
  EXPECT_EQ(bytes, expected);

  stSxEntry read;
  // Filled beforehand to show that Read clears it.
  read.sourcePath = "left over";
  size_t pos = 0;
  ASSERT_TRUE(read.Read(bytes, pos));
  EXPECT_EQ(pos, bytes.size());
  EXPECT_EQ(read.name, "Towns.fil");
  EXPECT_EQ(read.sourcePath, "");  // never stored
  EXPECT_EQ(read.offset, 0x04030201u);
  EXPECT_EQ(read.rawSize, 0x08070605u);
  EXPECT_EQ(read.storedSize, 0x0C0B0A09u);
  EXPECT_EQ(read.group, 0x100F0E0Du);
  EXPECT_EQ(read.compressed, 1);
}

TEST(SxRecordTest, GroupBytesAreParentThenTheCountedName) {
  Bytes bytes;
  stSxGroup{3, "EPHE"}.Serialize(bytes);
  EXPECT_EQ(bytes, (Bytes{3, 0, 0, 0, 4, 0, 0, 0, 'E', 'P', 'H', 'E'}));
  stSxGroup read;
  size_t pos = 0;
  ASSERT_TRUE(read.Read(bytes, pos));
  EXPECT_EQ(pos, bytes.size());
  EXPECT_EQ(read.parent, 3u);
  EXPECT_EQ(read.name, "EPHE");
}

// Every prefix of a record's bytes is refused, the position left as it was.
template <class Record>
void ExpectEveryCutRefused(const Bytes& bytes) {
  // Starts with no bytes at all and stops one short of the full record, which would be accepted.
  for (size_t length = 0; length < bytes.size(); ++length) {
    Bytes cut(bytes.begin(), bytes.begin() + ptrdiff_t(length));
    Record record;
    size_t pos = 0;
    EXPECT_FALSE(record.Read(cut, pos)) << length;
    EXPECT_EQ(pos, 0u);
  }
}

TEST(SxRecordTest, ARecordCutShortAnywhereIsRefusedAndLeavesThePosition) {
  Bytes entryBytes;
  SampleEntry().Serialize(entryBytes);
  ExpectEveryCutRefused<stSxEntry>(entryBytes);
  Bytes groupBytes;
  stSxGroup{1, "ATLAS"}.Serialize(groupBytes);
  ExpectEveryCutRefused<stSxGroup>(groupBytes);
  // A name length far beyond the buffer.
  Bytes huge{0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 'x'};
  stSxGroup group;
  size_t pos = 0;
  // The length bytes F0 FF FF FF mean 4294967280, while a single byte follows.
  EXPECT_FALSE(group.Read(huge, pos));
  // A position past the end.
  pos = groupBytes.size() + 5;
  // Here size minus position would wrap round to a huge unsigned number, so a bounds check relying
  // on that difference alone would let the read through.
  EXPECT_FALSE(group.Read(groupBytes, pos));
}

TEST(SxRecordTest, RecordsGoThroughAFileAndAShortFileIsRefused) {
  std::u16string path =
      platform::FromOsPath((testsupport::MakeScratchFolder() / "records.bin").string());
  {
    CBinaryFile file;
    ASSERT_TRUE(file.Open(path, false, false));
    EXPECT_TRUE(SampleEntry().WriteTo(file));
    EXPECT_TRUE((stSxGroup{2, "Sub"}).WriteTo(file));
    file.Close();
  }
  CBinaryFile file;
  ASSERT_TRUE(file.Open(path, true, false));
  // An entry is 21 bytes plus its 9-letter name, a group 8 bytes plus its 3 letters: 41 in all.
  EXPECT_EQ(file.GetSize(), 21u + 9u + 8u + 3u);
  stSxEntry entry;
  stSxGroup group;
  // Records carry no mark of their kind, so they must be read in the order they were written.
  ASSERT_TRUE(entry.ReadFrom(file));
  ASSERT_TRUE(group.ReadFrom(file));
  EXPECT_EQ(entry.name, "Towns.fil");
  EXPECT_EQ(entry.group, 0x100F0E0Du);
  EXPECT_EQ(group.parent, 2u);
  EXPECT_EQ(group.name, "Sub");
  EXPECT_FALSE(group.ReadFrom(file));
  EXPECT_FALSE(entry.ReadFrom(file));
}

}  // namespace
