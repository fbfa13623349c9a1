/*
 * Checks a growing byte buffer that keeps its data in a chain of segments, and the small text
 * writers built on it. Reserve hands out room, opening a segment when the current one is too full,
 * and the bytes count towards Length only after Commit or when Reserve is told to commit at once.
 * PtrAt finds a byte across the segments, while Data first joins them into one. Large buffers move
 * from heap memory to mappings, and the end of a segment carries guard bytes that Commit checks
 * for overruns. Pattern helpers compute each byte from its offset, so lost or misplaced data
 * shows.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/memory/ByteBuffer.h"
#include "core/memory/ByteBufferText.h"
#include "platform/MemoryMapping.h"
#include "platform/MessageBox.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

constexpr uint32_t k16M = 16'777'216;

// Data joins the segments, so calling this changes the buffer's layout; tests that count segments
// have to do so first. An empty buffer gives a null pointer, read here as empty text.
std::string Text(ByteBuffer& buffer) {
  const uint8_t* data = buffer.Data();
  return data ? std::string(reinterpret_cast<const char*>(data), buffer.Length()) : std::string();
}

// offset * 31 alone would repeat every 256 bytes. The added shift changes the value from one
// 1024-byte block to the next: offset 0 gives 0, offset 1024 gives 1.
uint8_t PatternAt(uint32_t offset) { return uint8_t(offset * 31 + (offset >> 10)); }

void AppendPattern(ByteBuffer& buffer, uint32_t n) {
  std::vector<uint8_t> bytes(n);
  // The pattern goes on from the present length, so pieces of different sizes still form one
  // sequence over the whole buffer.
  for (uint32_t i = 0; i < n; ++i) bytes[i] = PatternAt(buffer.Length() + i);
  ASSERT_TRUE(buffer.Append(bytes.data(), n));
}

bool HoldsPattern(const ByteBuffer& buffer) {
  // This samples every 997th byte to stay quick on large buffers. As 997 is odd, the samples fall
  // on changing positions within blocks of 1024.
  for (uint32_t offset = 0; offset < buffer.Length(); offset += 997) {
    const uint8_t* at = buffer.PtrAt(offset);
    if (!at || *at != PatternAt(offset)) return false;
  }
  return true;
}

bool GuardAtEnd(const ByteSegment& segment) {
  // The guard is the nine letters and their terminating zero, in the last ten bytes of the
  // segment.
  return std::memcmp(segment.Data() + segment.Capacity() - 10, "ByteCheck", 10) == 0;
}

TEST(ByteBuffer, NewBufferIsEmpty) {
  ByteBuffer buffer(u"jB_");
  EXPECT_EQ(buffer.Name(), u"jB_");
  EXPECT_EQ(buffer.Length(), 0u);
  EXPECT_EQ(buffer.SegmentSize(), 65'536u);
  EXPECT_EQ(buffer.SegmentCount(), 0);
  EXPECT_TRUE(buffer.IsSingleSegment());
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.PtrAt(0), nullptr);
}

TEST(ByteBuffer, FirstLargeReservationSizesItsSegment) {
  ByteBuffer buffer;
  uint32_t total = 99;
  uint8_t* at = buffer.Reserve(70'000, &total);
  ASSERT_NE(at, nullptr);
  // The total is the committed length before this reservation, so it turns from 99 to 0.
  EXPECT_EQ(total, 0u);
  ASSERT_EQ(buffer.SegmentCount(), 1);
  // 70,000 bytes and 64 spare ones do not fit in 65,536, so the segment takes the next multiple of
  // it.
  EXPECT_EQ(buffer.Segment(0).Capacity(), 131'072u);
  EXPECT_FALSE(buffer.Segment(0).IsMapping());
  EXPECT_TRUE(GuardAtEnd(buffer.Segment(0)));
  EXPECT_EQ(buffer.Length(), 0u);  // not committed yet
  buffer.Commit(70'000);
  EXPECT_EQ(buffer.Length(), 70'000u);
  EXPECT_EQ(buffer.SegmentSize(), 65'536u);
}

TEST(ByteBuffer, SegmentSizeFollowsTheLength) {
  // SegmentSize is a power of two that grows with the committed length, from 64K up to 64M in
  // these cases. Each case uses a new buffer and one committed reservation.
  struct Case {
    uint32_t length, segmentSize;
  } cases[] = {
      {100, 65'536},
      {1'000'000, 524'288},
      {10'000'000, 4'194'304},
      {20'000'000, 16'777'216},
      {40'000'000, 33'554'432},
      {200'000'000, 67'108'864},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer;
    ASSERT_NE(buffer.Reserve(c.length, nullptr, true), nullptr);
    EXPECT_EQ(buffer.Length(), c.length);
    EXPECT_EQ(buffer.SegmentSize(), c.segmentSize) << c.length;
  }
}

TEST(ByteBuffer, ReservationFitsOnlyWithSixtyFourBytesToSpare) {
  const int overflows = ByteBuffer::OverflowCount();
  // The default first segment is RoundUp64K(65,536) = 131,072 bytes; 100 are used.
  struct Case {
    // With 100 bytes used, 130,907 more leave 131,072 - 131,007 = 65 bytes and stay in the
    // segment. One byte more leaves exactly 64, which is already too little, and opens a second
    // segment.
    uint32_t n;
    int32_t segments;
  } cases[] = {{130'907, 1}, {130'908, 2}, {1, 1}};
  for (const Case& c : cases) {
    ByteBuffer buffer;
    buffer.Reserve(100, nullptr, true);
    ASSERT_EQ(buffer.Segment(0).Capacity(), 131'072u);
    uint8_t* at = buffer.Reserve(c.n, nullptr, true);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(buffer.SegmentCount(), c.segments) << c.n;
    EXPECT_EQ(at == buffer.Segment(0).Data() + 100, c.segments == 1);
    EXPECT_TRUE(GuardAtEnd(buffer.Segment(c.segments - 1)));
    EXPECT_EQ(ByteBuffer::OverflowCount(), overflows);
  }
}

TEST(ByteBuffer, ZeroReservationMeansOneOrSixtyFourK) {
  ByteBuffer buffer;
  // A zero size stands for one byte when it is committed at once, but for 65,536 bytes when the
  // commit comes later.
  ASSERT_NE(buffer.Reserve(0, nullptr, true), nullptr);
  EXPECT_EQ(buffer.Length(), 1u);
  uint8_t* at = buffer.Reserve(0);
  ASSERT_NE(at, nullptr);
  buffer.Commit();
  EXPECT_EQ(buffer.Length(), 1u + 65'536u);
}

TEST(ByteBuffer, SplitFillHandsOutTheSkippedRoom) {
  ByteBuffer buffer;
  AppendPattern(buffer, 100);
  uint32_t total = 0, start = 1, length = 1;
  // The first segment cannot take 200,000 bytes, so its unused room is committed too and handed to
  // the caller to fill: it starts at 100 and is 131,072 - 100 - 64 = 130,908 bytes long. The new
  // block then begins at offset 131,008, and the buffer ends at 331,008.
  uint8_t* at = buffer.Reserve(200'000, &total, true, &start, &length);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(start, 100u);
  EXPECT_EQ(length, 131'072u - 100 - 64);
  EXPECT_EQ(total, start + length);
  EXPECT_EQ(buffer.Length(), start + length + 200'000);
  EXPECT_EQ(buffer.PtrAt(start + length), at);
  EXPECT_EQ(buffer.PtrAt(start), buffer.Segment(0).Data() + 100);

  // Without both outputs, or without commit, nothing is skipped.
  ByteBuffer plain;
  AppendPattern(plain, 100);
  ASSERT_NE(plain.Reserve(200'000, nullptr, true, &start, nullptr), nullptr);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(plain.Length(), 100u + 200'000u);
  EXPECT_EQ(*plain.PtrAt(99), PatternAt(99));
}

TEST(ByteBuffer, PtrAtWalksTheSegments) {
  ByteBuffer buffer;
  for (int i = 0; i < 40; ++i) AppendPattern(buffer, 50'000);
  EXPECT_GT(buffer.SegmentCount(), 2);
  EXPECT_EQ(buffer.PtrAt(0), buffer.Segment(0).Data());
  // Length is one past the last valid offset, so it has no address.
  EXPECT_EQ(buffer.PtrAt(buffer.Length()), nullptr);
  EXPECT_NE(buffer.PtrAt(buffer.Length() - 1), nullptr);
  EXPECT_TRUE(HoldsPattern(buffer));
  EXPECT_FALSE(buffer.IsSingleSegment());
}

TEST(ByteBuffer, DataJoinsTheSegmentsOnce) {
  const int overflows = ByteBuffer::OverflowCount();
  ByteBuffer buffer;
  std::string expected;
  for (int i = 0; i < 30; ++i) {
    // Neighbouring parts use different letters, so a join in the wrong order would show in the
    // comparison.
    std::string part(70'000, char('a' + i % 26));
    buffer.Append(part.data(), int64_t(part.size()));
    expected += part;
  }
  ASSERT_GT(buffer.SegmentCount(), 1);
  uint8_t* data = buffer.Data();
  EXPECT_EQ(buffer.SegmentCount(), 1);
  EXPECT_TRUE(buffer.IsSingleSegment());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), buffer.Length()), expected);
  EXPECT_EQ(buffer.Data(), data);  // already one piece
  // Writing goes on after the join.
  buffer.Append("tail", 4);
  EXPECT_EQ(Text(buffer), expected + "tail");
  EXPECT_EQ(ByteBuffer::OverflowCount(), overflows);
}

TEST(ByteBuffer, AppendForms) {
  ByteBuffer buffer;
  // A length of -1 means up to the first zero byte, which leaves out "def". A zero length and a
  // null pointer add nothing but still succeed; other negative lengths are refused.
  EXPECT_TRUE(buffer.Append("abc\0def", -1));
  EXPECT_TRUE(buffer.Append("xyz", 0));
  EXPECT_TRUE(buffer.Append(nullptr, 5));
  EXPECT_TRUE(buffer.PutChar('!'));
  EXPECT_FALSE(buffer.Append("q", -2));
  EXPECT_EQ(Text(buffer), "abc!");
}

TEST(ByteBuffer, HeapBufferPassing16MBIsJoinedOnceIntoOneMapping) {
  const int overflows = ByteBuffer::OverflowCount();
  ByteBuffer buffer;
  int joins = 0;
  bool wasMapping = false;
  while (buffer.Length() < 3 * k16M) {
    AppendPattern(buffer, 1024);
    const bool isMapping = buffer.Segment(0).IsMapping();
    // Counts only the change of the first segment from heap to mapping. At that moment the whole
    // content has to be in one segment, with at least 16M bytes already in the buffer.
    if (isMapping && !wasMapping) {
      ++joins;
      EXPECT_EQ(buffer.SegmentCount(), 1);
      EXPECT_GE(buffer.Length(), k16M);
      EXPECT_TRUE(GuardAtEnd(buffer.Segment(0)));
    }
    wasMapping = isMapping;
  }
  EXPECT_EQ(joins, 1);
  for (int32_t i = 0; i < buffer.SegmentCount(); ++i) EXPECT_TRUE(buffer.Segment(i).IsMapping());
  EXPECT_TRUE(HoldsPattern(buffer));
  EXPECT_EQ(ByteBuffer::OverflowCount(), overflows);
  buffer.Free();
  // Free also puts the segment size back to its starting value, so the buffer can be used again
  // like a new one.
  EXPECT_EQ(buffer.SegmentSize(), 65'536u);
  EXPECT_EQ(buffer.Length(), 0u);
  EXPECT_EQ(buffer.SegmentCount(), 0);
}

TEST(ByteBuffer, LargeFirstReservationIsAMapping) {
  ByteBuffer buffer;
  ASSERT_NE(buffer.Reserve(k16M, nullptr, true), nullptr);
  EXPECT_TRUE(buffer.Segment(0).IsMapping());
  // 16M bytes and the spare room do not fit in a 16M segment, so the capacity is doubled.
  EXPECT_EQ(buffer.Segment(0).Capacity(), 2 * k16M);
  // Once the first segment is a mapping, every further one is too.
  ASSERT_NE(buffer.Reserve(k16M, nullptr, true), nullptr);
  ASSERT_EQ(buffer.SegmentCount(), 2);
  EXPECT_TRUE(buffer.Segment(1).IsMapping());
}

TEST(ByteBuffer, OpenSegmentIsRemadeForALargerReservation) {
  ByteBuffer buffer;
  AppendPattern(buffer, 100);
  ASSERT_NE(buffer.Reserve(200'000), nullptr);  // opens a second segment
  ASSERT_EQ(buffer.SegmentCount(), 2);
  // The second segment holds no committed bytes yet, so it can be replaced by a larger one instead
  // of adding a third. The pointer from the earlier reservation must not be used after this. The
  // new segment needs 5,000,000 + 64 bytes at least.
  uint8_t* at = buffer.Reserve(5'000'000);
  ASSERT_NE(at, nullptr);
  ASSERT_EQ(buffer.SegmentCount(), 2);
  EXPECT_GE(buffer.Segment(1).Capacity(), 5'000'064u);
  EXPECT_TRUE(GuardAtEnd(buffer.Segment(1)));
  std::memset(at, 7, 5'000'000);
  buffer.Commit(5'000'000);
  EXPECT_EQ(buffer.Length(), 5'000'100u);
  EXPECT_EQ(*buffer.PtrAt(100), 7);
  EXPECT_EQ(*buffer.PtrAt(99), PatternAt(99));
}

TEST(ByteBuffer, SegmentThatCannotBeHadShowsBothBoxesAndKeepsTheData) {
  // The presenter has to exist before the failing call, since it takes the message boxes and
  // records them in order.
  testsupport::ScriptedPresenter presenter;
  ByteBuffer buffer;
  AppendPattern(buffer, 100);
  {
    // Mappings fail only inside this block. A reservation of 20,000,000 bytes is large enough to
    // need one, whereas the 100 bytes already stored are on the heap.
    platform::ScopedMapFailure failure;
    EXPECT_EQ(buffer.Reserve(20'000'000, nullptr, true), nullptr);
  }
  EXPECT_EQ(buffer.Length(), 100u);
  EXPECT_EQ(buffer.SegmentCount(), 1);
  EXPECT_TRUE(HoldsPattern(buffer));
  auto asked = presenter.Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, u"Ошибка выделения памяти: 12 ");
  EXPECT_EQ(asked[0].caption, u"Сообщение Vesk Memory Manager");
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONERROR);
  EXPECT_EQ(asked[1].text, u"Ошибка выделения памяти");
  EXPECT_EQ(asked[1].caption, u"Сообщение Vesk Memory Manager");
  EXPECT_EQ(asked[1].Icon(), platform::MB_ICONINFORMATION);
  // The buffer works on afterwards.
  AppendPattern(buffer, 20'000'000);
  EXPECT_TRUE(HoldsPattern(buffer));
}

TEST(ByteBuffer, ReservationPastThe32BitSizesFails) {
  testsupport::ScriptedPresenter presenter;
  ByteBuffer buffer;
  AppendPattern(buffer, 100);
  // Adding the 64 spare bytes would pass 2^32 and wrap round to 48 in 32 bits. The request is
  // refused with the second of the two messages alone, and the stored bytes stay.
  EXPECT_EQ(buffer.Reserve(0xFFFFFFF0u), nullptr);
  EXPECT_EQ(buffer.Length(), 100u);
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(presenter.Asked()[0].text, u"Ошибка выделения памяти");
}

TEST(ByteBuffer, OverwrittenGuardIsCountedAtCommit) {
  ByteBuffer buffer;
  uint8_t* at = buffer.Reserve(10);
  ASSERT_NE(at, nullptr);
  const ByteSegment& segment = buffer.Segment(0);
  // Four bytes before the end lies inside the ten-byte guard, on the second e of "ByteCheck".
  segment.Data()[segment.Capacity() - 4] = 'X';  // a writer ran past its room
  const int before = ByteBuffer::OverflowCount();
  testing::internal::CaptureStderr();
  buffer.Commit(10);
  std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ByteBuffer::OverflowCount(), before + 1);
  EXPECT_EQ(written, "ByteBuffer переполнение данных. Сегмент 0\r\n");
  // The overrun is counted and reported, but the commit still goes through.
  EXPECT_EQ(buffer.Length(), 10u);
}

TEST(ByteBuffer, CommitBeyondTheSegmentThrows) {
  ByteBuffer buffer;
  ASSERT_NE(buffer.Reserve(10), nullptr);
  // The segment holds 131,072 bytes, so 200,000 cannot have been written to it. The exception
  // leaves the length as it was.
  EXPECT_THROW(buffer.Commit(200'000), std::invalid_argument);
  EXPECT_EQ(buffer.Length(), 0u);
  ByteBuffer empty;
  EXPECT_THROW(empty.Commit(1), std::invalid_argument);
  EXPECT_THROW(empty.Segment(0), std::invalid_argument);
}

TEST(ByteBufferText, PutIndent) {
  // Each level is two blanks, with levels above 128 cut to 256 blanks and negative ones giving
  // none.
  struct Case {
    int level;
    size_t blanks;
  } cases[] = {{200, 256}, {128, 256}, {127, 254}, {3, 6}, {1, 2}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    ByteBuffer buffer;
    PutIndent(buffer, c.level);
    EXPECT_EQ(Text(buffer), std::string(c.blanks, ' ')) << c.level;
  }
}

TEST(ByteBufferText, PutHex64) {
  struct Case {
    uint64_t value;
    // Leading zeros are dropped, and zero itself therefore writes nothing at all.
    const char* text;
  } cases[] = {{0, ""},
               {255, "ff"},
               {1, "1"},
               {0x10, "10"},
               {0x1234abcdULL, "1234abcd"},
               {0xFFFFFFFFFFFFFFFFULL, "ffffffffffffffff"},
               {0x8000000000000000ULL, "8000000000000000"}};
  for (const Case& c : cases) {
    ByteBuffer buffer;
    PutHex64(buffer, c.value);
    EXPECT_EQ(Text(buffer), c.text);
  }
}

TEST(ByteBufferText, PutHexId) {
  // Unlike PutHex64, each byte gives two digits in array order, so the leading 00 stays. The last
  // argument picks the prefix: % for 100, & for 101.
  const std::array<uint8_t, 16> id = {0x00, 0x01, 0x9a, 0xff, 0x10, 0x20, 0x30, 0x40,
                                      0x50, 0x60, 0x70, 0x80, 0xab, 0xcd, 0xef, 0x0f};
  ByteBuffer hundred;
  PutHexId(hundred, id, 100);
  EXPECT_EQ(Text(hundred), "%00019aff1020304050607080abcdef0f");
  ByteBuffer other;
  PutHexId(other, id, 101);
  EXPECT_EQ(Text(other), "&00019aff1020304050607080abcdef0f");
}

TEST(ByteBufferText, PutNameSeparatorAndTextKind) {
  // Kinds s and i write a colon, followed by a blank only in pretty mode. Kinds f, r and w put
  // their own letter after the colon instead, without a blank, and their text is then treated as
  // kind s.
  struct Case {
    char kind;
    bool pretty;
    const char* text;
    char textKind;
  } cases[] = {
      {'s', true, ": ", 's'}, {'s', false, ":", 's'},  {'i', true, ": ", 'i'},
      {'f', true, ":f", 's'}, {'r', false, ":r", 's'}, {'w', true, ":w", 's'},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer;
    PutNameSeparator(buffer, c.kind, c.pretty);
    EXPECT_EQ(Text(buffer), c.text) << c.kind << c.pretty;
    EXPECT_EQ(TextKind(c.kind), c.textKind) << c.kind;
  }
}

}  // namespace
