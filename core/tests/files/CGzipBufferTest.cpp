/*
 * Packs byte strings with CGzipBuffer and checks the result from three sides: the header and
 * trailer are compared byte by byte, CGzipMemReader unpacks it in memory, and the gzip tool
 * unpacks it from disk. ExpectMemberOf does the first two and is shared by the tests that expect a
 * member. The other tests cover null and empty input, zero-terminated text, inline storage and
 * reuse of one buffer through GzipCompress.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

#include "core/files/CGzipBuffer.h"
#include "core/files/CGzipMemReader.h"
#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

using filetest::Bytes;

uint32_t LittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The gzip magic, method 8 for deflate, no flags and a zero time: the header does not depend on
// the input or the clock.
const Bytes kHeader = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B};

// Header, trailer and read-back of one member of `input`.
void ExpectMemberOf(const CGzipBuffer& member, const Bytes& input) {
  ASSERT_EQ(member.Status(), GzipStatus::kOk);
  // The smallest member is 20 bytes: 10 of header, 2 for an empty deflate block and 8 of trailer.
  // This also keeps the trailer pointer below inside the data.
  ASSERT_GE(member.Size(), 20u);
  EXPECT_TRUE(std::equal(kHeader.begin(), kHeader.end(), member.Data()));
  const uint8_t* trailer = member.Data() + member.Size() - 8;
  EXPECT_EQ(LittleEndian32(trailer),
            static_cast<uint32_t>(crc32(0, input.data(), static_cast<uInt>(input.size()))));
  EXPECT_EQ(LittleEndian32(trailer + 4), static_cast<uint32_t>(input.size()));
  CGzipMemReader reader(member.Data(), member.Size());
  EXPECT_EQ(reader.Status(), GzipStatus::kOk);
  ASSERT_EQ(reader.Size(), input.size());
  EXPECT_TRUE(std::equal(input.begin(), input.end(), reader.Data()));
}

TEST(CGzipBufferTest, OutputIsOneMemberThatGzipReads) {
  auto folder = testsupport::MakeScratchFolder("gzwrite");
  const Bytes inputs[] = {
      {},
      {0},
      filetest::ToBytes("Привет, мир\n"),
      Bytes(2100, 'q'),
      filetest::RandomBytes(3000, 1),
      filetest::RandomBytes(1 << 20, 2),
      Bytes(1 << 20, 0),
  };
  for (const Bytes& input : inputs) {
    SCOPED_TRACE(std::to_string(input.size()) + " bytes");
    // data() of an empty vector may be null, and null input gives no member at all, so empty input
    // is passed as "".
    CGzipBuffer member(input.empty() ? "" : static_cast<const void*>(input.data()), input.size());
    ExpectMemberOf(member, input);
    auto packed = folder / "out.gz";
    auto unpacked = folder / "out";
    filetest::WriteBytes(packed, Bytes(member.Data(), member.Data() + member.Size()));
    EXPECT_EQ(filetest::Shell("gzip -t " + filetest::Quoted(packed)), 0);
    ASSERT_EQ(filetest::Shell("gzip -dc " + filetest::Quoted(packed) + " > " +
                              filetest::Quoted(unpacked)),
              0);
    EXPECT_EQ(filetest::ReadBytes(unpacked), input);
  }
}

TEST(CGzipBufferTest, EmptyInputGivesATwentyByteMember) {
  CGzipBuffer member("", 0);
  ExpectMemberOf(member, {});
  EXPECT_EQ(member.Size(), 20u);
}

TEST(CGzipBufferTest, NullDataGivesNothingAtAll) {
  CGzipBuffer member(nullptr, 10);
  EXPECT_EQ(member.Size(), 0u);
  EXPECT_EQ(member.Status(), GzipStatus::kOk);
  EXPECT_NE(member.Data(), nullptr);
}

TEST(CGzipBufferTest, ZeroTerminatedFormTakesTheStringLength) {
  const char text[] = "notes text\0after the end";
  CGzipBuffer member(text, CGzipBuffer::kZeroTerminated);
  ExpectMemberOf(member, filetest::ToBytes("notes text"));
  // The count of -1 selects the zero-terminated form here too: ten characters are packed and the
  // text after the inner zero is left out.
  GzipCompress(member, text, size_t(-1));
  ExpectMemberOf(member, filetest::ToBytes("notes text"));
}

TEST(CGzipBufferTest, OutputLeavesTheInlineAreaOnlyWhenLarge) {
  Bytes same(2100, 'z');
  CGzipBuffer small(same.data(), same.size());
  // 2100 equal bytes shrink to under 64, while 3000 random bytes cannot shrink and so outgrow the
  // inline area.
  EXPECT_LT(small.Size(), 64u);
  EXPECT_TRUE(small.IsInline());
  Bytes random = filetest::RandomBytes(3000, 3);
  CGzipBuffer large(random.data(), random.size());
  EXPECT_GT(large.Size(), 3000u);
  EXPECT_FALSE(large.IsInline());
  ExpectMemberOf(large, random);
}

TEST(CGzipBufferTest, ReusedResultHoldsOnlyTheLastMember) {
  CGzipBuffer member;
  EXPECT_EQ(member.Size(), 0u);
  Bytes random = filetest::RandomBytes(5000, 4);
  GzipCompress(member, random.data(), random.size());
  ExpectMemberOf(member, random);
  // The buffer has just held over 5000 bytes, so this small result must replace them and return to
  // the inline area.
  GzipCompress(member, "abc", 3);
  ExpectMemberOf(member, filetest::ToBytes("abc"));
  EXPECT_TRUE(member.IsInline());
  GzipCompress(member, nullptr, 3);
  EXPECT_EQ(member.Size(), 0u);
}

TEST(CGzipBufferTest, RoundTripOfRandomSizes) {
  std::mt19937 random(77);
  for (int i = 0; i < 24; ++i) {
    // The first eight rounds take the sizes 0 to 7, the later ones a size up to 1 MiB from the
    // seeded generator.
    size_t size = i < 8 ? size_t(i) : std::uniform_int_distribution<size_t>(0, 1 << 20)(random);
    // Half random bytes, half text-like runs, so both stored and compressed blocks occur.
    Bytes input = filetest::RandomBytes(size, random());
    if (i % 2) {
      // Four letters carry two bits per byte, so these inputs compress well.
      for (uint8_t& b : input) b = static_cast<uint8_t>('a' + b % 4);
    }
    SCOPED_TRACE(size);
    CGzipBuffer member(input.empty() ? "" : static_cast<const void*>(input.data()), input.size());
    ExpectMemberOf(member, input);
  }
}

}  // namespace
