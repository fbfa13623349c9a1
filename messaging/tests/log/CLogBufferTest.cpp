/*
 * Checks the byte layout that CLogBuffer gives its records, when it opens a new chunk, and how it
 * recovers a forgotten record count. Records go in through Append and AppendDateTime and are read
 * back straight from Chunks(), so the expected values spell out the exact encoding. The last test
 * streams several chunks into a CBinaryFile and checks the size of the result.
 */
#include "messaging/log/CLogBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/CBinaryFile.h"
#include "messaging/frames/StoredItem.h"
#include "messaging/tests/FrameTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

using frametest::Bytes;
using frametest::Hex;
using frametest::Join;
using frametest::Repeat;

const Guid kNodeId = Guid::FromFields(0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16});

Bytes Used(const CLogBuffer::Chunk& chunk) { return Bytes(chunk.data.get(), chunk.data.get() + chunk.used); }

TEST(CLogBufferTest, ChunkSizesAndFilling) {
  CLogBuffer buffer;
  Bytes payload(96, 1);
  buffer.Append(63, payload.data(), payload.size());  // 1 + 4 + 96 = 101 bytes
  ASSERT_EQ(buffer.Chunks().size(), 1u);
  EXPECT_EQ(buffer.Chunks()[0].capacity, 4096u);
  EXPECT_EQ(buffer.Chunks()[0].count, 1);
  buffer.Append(19, "\x05", 1);
  ASSERT_EQ(buffer.Chunks().size(), 1u);
  EXPECT_EQ(buffer.Chunks()[0].count, 2);
  EXPECT_EQ(buffer.Chunks()[0].used, 103u);
  Bytes big(4091, 2);
  // The first chunk has 4096 - 103 = 3993 bytes left, so this record opens a second one. Its 4096
  // bytes would just fill a chunk of 4096, yet the capacity goes up to the next multiple.
  buffer.Append(63, big.data(), big.size());  // 4096 bytes: a chunk of 8192
  ASSERT_EQ(buffer.Chunks().size(), 2u);
  EXPECT_EQ(buffer.Chunks()[1].capacity, 8192u);
  EXPECT_EQ(buffer.Chunks()[1].count, 1);
  buffer.Append(16, nullptr, 0);  // fits the last chunk's free room
  EXPECT_EQ(buffer.Chunks().size(), 2u);
  EXPECT_EQ(buffer.Chunks()[1].count, 2);
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
}

TEST(CLogBufferTest, RecordBytes) {
  const uint32_t nodeKey = frametest::NodeKeyOf(kNodeId);
  struct Row { uint8_t code; Bytes payload; uint32_t tag; Bytes expected; };
  // The order is code, length, tag, payload, with numbers low byte first. A tag sets 0x40 in the
  // code (51 is 0x33, stored as 0x73) and follows the length. A node's key sets 0x80 instead (19
  // is 0x13, stored as 0x93) and is written as the 16 bytes of the Guid.
  const Row rows[] = {
      {23, Hex("01 02 03 04"), enS::kEmpty, Hex("17 01 02 03 04")},
      {43, Repeat(7, 20), enS::kEmpty, Join(Hex("2B"), Repeat(7, 20))},
      {44, Hex("AA"), enS::kEmpty, Hex("2C 01 00 AA")},
      {51, Hex("41 00"), 0x80000005u, Hex("73 02 00 05 00 00 80 41 00")},
      {52, Hex("AA"), enS::kEmpty, Hex("34 01 00 00 00 AA")},
      {63, Hex(""), enS::kEmpty, Hex("3F 00 00 00 00")},
      {19, Hex("09"), nodeKey, Join(Join(Hex("93"), Bytes(kNodeId.bytes.begin(), kNodeId.bytes.end())), Hex("09"))},
  };
  for (const Row& row : rows) {
    CLogBuffer buffer;
    buffer.Append(row.code, row.payload.data(), row.payload.size(), row.tag);
    EXPECT_EQ(Used(buffer.Chunks()[0]), row.expected) << int(row.code);
  }
  // 70000 is 0x11170 and does not fit a 16-bit length, so code 48 is stored as 0x39 with a 4-byte
  // length. The record takes 70005 bytes, which 18 * 4096 = 73728 holds and 17 * 4096 = 69632 does
  // not.
  CLogBuffer longText;
  Bytes text(70000, 0x41);
  longText.Append(48, text.data(), text.size());
  EXPECT_EQ(Used(longText.Chunks()[0]), Join(Hex("39 70 11 01 00"), text));
  EXPECT_EQ(longText.Chunks()[0].capacity, 73728u);
}

TEST(CLogBufferTest, UncountedChunkIsCountedByWalkingIt) {
  CLogBuffer buffer;
  // Mixes lengths from 0 to 49, two codes, and tagged and untagged records, so that the walk has
  // to step over different header sizes. 50 rounds of three records make 150.
  for (int i = 0; i < 50; ++i) {
    Bytes payload(static_cast<size_t>(i), static_cast<uint8_t>(i));
    buffer.Append(i % 2 ? 47 : 63, payload.data(), payload.size(), i % 3 ? enS::kEmpty : 0x80000001u);
    buffer.AppendDateTime(CDateTime(i), 0xF38C9A55u);
    buffer.Append(19, "\x01", 1);
  }
  ASSERT_EQ(buffer.Chunks().size(), 1u);
  buffer.ForgetCount(0);
  EXPECT_EQ(buffer.RecordCount(0), 150);
  // Appending to a chunk with a forgotten count must first recover the 150, or the new record
  // would not bring it to 151.
  buffer.ForgetCount(0);
  buffer.Append(10, nullptr, 0);
  EXPECT_EQ(buffer.Chunks()[0].count, 151);
}

TEST(CLogBufferTest, WriteToWritesEveryChunkInOrder) {
  CLogBuffer buffer;
  Bytes big(5000, 3);
  buffer.Append(19, "\x01", 1);
  buffer.Append(63, big.data(), big.size());
  buffer.Append(19, "\x02", 1);
  const auto path = testsupport::MakeScratchFolder("log") / "w.bin";
  CBinaryFile file;
  std::u16string name;
  for (char c : path.string()) name += static_cast<char16_t>(c);
  ASSERT_TRUE(file.Open(name, false, false));
  EXPECT_TRUE(buffer.WriteTo(file));
  file.Close();
  // The middle record is 1 + 4 + 5000 bytes. The unused rest of a chunk must not reach the file.
  EXPECT_EQ(std::filesystem::file_size(path), 2u + 5005u + 2u);
  EXPECT_FALSE(buffer.WriteTo(file));  // closed
}

}  // namespace
