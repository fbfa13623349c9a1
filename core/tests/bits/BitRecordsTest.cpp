/*
 * Checks how values are laid into bit-packed records and how the arrays holding them grow,
 * comparing offsets, sizes and bytes with numbers worked out by hand. cRec places fields one after
 * another and packs whole rows, CArrLett exposes such a layout for its four-field tree nodes, and
 * CArrSpace supplies counted storage that grows in steps. Refused input shows up as a false return
 * or as std::invalid_argument, depending on the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/bits/BitLength.h"
#include "core/bits/CArrLett.h"
#include "core/bits/CArrRec.h"
#include "core/bits/CArrSpace.h"
#include "core/bits/CBitArray.h"
#include "core/bits/cRec.h"

namespace {

// Exposes the protected sizing of CArrSpace for the growth checks.
class TestArray : public CArrSpace {
 public:
  using CArrSpace::CArrSpace;
};

// Link width 16 and letter width 7 give two 7-bit fields and then two 16-bit ones: 46 bits,
// rounded up to 6 bytes. Widths 32 and 16 add up to 96 bits, exactly 12 bytes.
TEST(cRecTest, NodeLayoutsGiveOffsetsAndRecordSizes) {
  CArrLett narrow(16, 7);
  const cRec& layout = narrow.Layout();
  ASSERT_EQ(layout.FieldCount(), 4u);
  const uint32_t offsets[] = {0, 7, 14, 30};
  const uint32_t widths[] = {7, 7, 16, 16};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(layout.Field(i).bitOffset, offsets[i]) << i;
    EXPECT_EQ(layout.Field(i).width, widths[i]) << i;
    EXPECT_EQ(layout.Field(i).declaredWidth, widths[i]) << i;
  }
  EXPECT_EQ(layout.RecordSize(), 6u);
  EXPECT_EQ(narrow.ElementSize(), 6u);
  EXPECT_EQ(narrow.DeclaredElementSize(), 6u);
  EXPECT_EQ(layout.LastField(), 3);
  EXPECT_EQ(CArrLett(32, 16).ElementSize(), 12u);
}

TEST(cRecTest, DescriptorFields) {
  struct Case {
    std::vector<uint32_t> widthsBefore;
    uint32_t width;
    cRecField expected;
  };
  // In the last row the widths 7 + 7 + 16 put the field at bit 30, which is bit 6 of byte 3; 6 +
  // 16 = 22 bits then touch 3 bytes. A 32-bit field at bit 7 touches 5 bytes, more than one 32-bit
  // word.
  const Case cases[] = {
      {{}, 1, {0, 0, 1, 1, 0, 1, 0x1}},
      {{7}, 7, {7, 7, 7, 7, 0, 2, 0x7F}},
      {{}, 32, {0, 0, 32, 32, 0, 4, 0xFFFFFFFF}},
      {{7}, 32, {7, 7, 32, 32, 0, 5, 0xFFFFFFFF}},
      {{7, 7, 16}, 16, {30, 6, 16, 16, 3, 3, 0xFFFF}},
  };
  for (const Case& c : cases) {
    cRec layout;
    for (uint32_t w : c.widthsBefore) ASSERT_TRUE(layout.AddField(w));
    ASSERT_TRUE(layout.AddField(c.width));
    EXPECT_EQ(layout.Fields().back(), c.expected) << c.width;
  }
}

TEST(cRecTest, WidthsOutsideOneToThirtyTwoAreRefused) {
  for (uint32_t width : {0u, 33u, 64u, 0xFFFFFFFFu}) {
    cRec layout;
    // The accepted 5-bit field shows that a refused width leaves the layout as it was.
    ASSERT_TRUE(layout.AddField(5));
    EXPECT_FALSE(layout.AddField(width)) << width;
    EXPECT_EQ(layout.FieldCount(), 1u);
    EXPECT_EQ(layout.RecordSize(), 1u);
  }
  CArrRec records;
  EXPECT_FALSE(records.AddField(0));
  EXPECT_EQ(records.Layout().FieldCount(), 0u);
  EXPECT_THROW(CArrLett(33, 16), std::invalid_argument);
  EXPECT_THROW(CArrLett(32, 0), std::invalid_argument);
}

TEST(cRecTest, BitsAreLeastSignificantFirst) {
  cRec layout;
  ASSERT_TRUE(layout.AddField(3));
  ASSERT_TRUE(layout.AddField(5));
  uint8_t record = 0x00;
  const uint32_t values[] = {5, 31};
  layout.PackRecord(&record, values);
  // 5 fills bits 0 to 2 and 31 fills bits 3 to 7: 5 + 31 * 8 = 253 = 0xFD.
  EXPECT_EQ(record, 0xFD);
  EXPECT_EQ(layout.GetField(&record, 0), 5u);
  EXPECT_EQ(layout.GetField(&record, 1), 31u);
}

TEST(cRecTest, PackRecordClearsEveryOtherBitAndMasksValues) {
  cRec layout;
  ASSERT_TRUE(layout.AddField(3));
  ASSERT_TRUE(layout.AddField(2));  // 5 bits in all: 3 spare bits in the byte
  uint8_t record = 0xFF;
  const uint32_t values[] = {0xFFFFFFF8u, 0xFFFFFFFDu};  // low bits 0 and 1
  layout.PackRecord(&record, values);
  EXPECT_EQ(record, 0x08);
}

TEST(cRecTest, GetFieldLeavesTheRecordAndRandomValuesRoundTrip) {
  std::mt19937 random(1234);
  // The widths add up to 140 bits, so 18 bytes. The 31-bit field starts at bit 74, two bits into a
  // byte, and spans 5 bytes.
  const std::vector<uint32_t> widths = {1, 7, 32, 13, 16, 5, 31, 2, 9, 24};
  cRec layout;
  for (uint32_t w : widths) ASSERT_TRUE(layout.AddField(w));
  std::vector<uint8_t> record(layout.RecordSize());
  for (int round = 0; round < 200; ++round) {
    std::vector<uint32_t> values(widths.size());
    for (uint32_t& v : values) v = uint32_t(random());
    // The record still holds the previous round's row, so packing has to overwrite old bits, and
    // the unmasked 32-bit values must not spill into the next field.
    layout.PackRecord(record.data(), values);
    const std::vector<uint8_t> before = record;
    std::vector<uint32_t> back(widths.size());
    layout.UnpackRecord(record.data(), back);
    for (size_t i = 0; i < widths.size(); ++i) {
      ASSERT_EQ(back[i], values[i] & cRec::MaskOf(widths[i])) << i;
      ASSERT_EQ(layout.GetField(record.data(), uint32_t(i)), back[i]);
    }
    ASSERT_EQ(record, before);
  }
  std::vector<uint32_t> shortRow(2);
  EXPECT_THROW(layout.UnpackRecord(record.data(), shortRow), std::invalid_argument);
  EXPECT_THROW(layout.GetField(record.data(), 10), std::invalid_argument);
}

TEST(CArrSpaceTest, AddGrowsByTheGrowthStep) {
  struct Case {
    uint32_t full;
    uint32_t grown;
  };
  // The rows fit a step of one sixteenth of the capacity with a minimum of 16: 256 grows by 16,
  // 512 by 32.
  for (const Case& c : {Case{0, 16}, Case{16, 32}, Case{256, 272}, Case{512, 544}}) {
    TestArray source(4, true);
    while (source.Count() < c.full) source.Add();
    TestArray array(4, true);
    array.Assign(source);  // a full array: capacity = count
    ASSERT_EQ(array.Capacity(), c.full) << c.full;
    EXPECT_EQ(array.Add(), c.full);
    EXPECT_EQ(array.Capacity(), c.grown) << c.full;
  }
}

TEST(CArrSpaceTest, ElementsKeepTheirBytesAndNewRoomIsZero) {
  TestArray array(3, true);
  // Twenty elements are more than one step of 16, so earlier bytes must survive a growth; element
  // 19 ends in 19 + 2 = 21.
  for (uint32_t i = 0; i < 20; ++i) {
    const uint32_t at = array.Add();
    const uint8_t bytes[3] = {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2)};
    array.SetElement(at, bytes);
  }
  const uint32_t fresh = array.Add();
  EXPECT_EQ(std::memcmp(array.ElementAt(fresh), "\0\0\0", 3), 0);
  EXPECT_EQ(array.ElementAt(19)[2], 21);
  EXPECT_EQ(array.ElementAt(array.Count()), nullptr);
  const uint8_t bytes[3] = {};
  EXPECT_THROW(array.SetElement(array.Count(), bytes), std::invalid_argument);

  // Assign takes over the source's element size, 3 in place of 1, and leaves no spare capacity.
  TestArray copy(1);
  copy.Assign(array);
  EXPECT_EQ(copy.Count(), array.Count());
  EXPECT_EQ(copy.Capacity(), array.Count());
  EXPECT_EQ(copy.ElementSize(), 3u);
  EXPECT_EQ(std::memcmp(copy.ElementAt(0), array.ElementAt(0), 3 * array.Count()), 0);
}

TEST(CArrLettTest, NodesPackAndUnpack) {
  CArrLett tree(16, 7);
  ASSERT_EQ(tree.Count(), 1u);
  EXPECT_GE(tree.Capacity(), 2u);
  for (uint32_t f = 0; f < 4; ++f) EXPECT_EQ(tree.GetField(0, f), 0u);
  const uint32_t node = tree.Add();
  tree.SetNode(node, 0x7F, 0xFFFF);
  EXPECT_EQ(tree.GetField(node, CArrLett::kLetter), 0x7Fu);
  EXPECT_EQ(tree.GetField(node, CArrLett::kChildCount), 0u);
  EXPECT_EQ(tree.GetField(node, CArrLett::kParent), 0xFFFFu);
  const uint32_t values[4] = {3, 0x7F, 0x1234, 0xFFFF};
  tree.Pack(node, values);
  const auto row = tree.Unpack(node);
  EXPECT_EQ(std::vector<uint32_t>(row.begin(), row.end()),
            std::vector<uint32_t>(values, values + 4));
  tree.Pack(0);  // packs the value row, as unpacked from the node above
  EXPECT_EQ(tree.GetField(0, CArrLett::kChildStart), 0x1234u);
  EXPECT_THROW(tree.Unpack(5), std::invalid_argument);
  tree.Reset();
  EXPECT_EQ(tree.Count(), 1u);
  EXPECT_EQ(tree.GetField(0, CArrLett::kChildStart), 0u);
}

TEST(CBitArrayTest, GrowTestSetCount) {
  CBitArray bits;
  bits.Init();
  EXPECT_EQ(bits.ByteCount(), 1u);
  EXPECT_EQ(bits.BitCount(), 8u);
  EXPECT_FALSE(bits.Test(100));  // grows to hold bit 100
  // Bit 100 lies in byte 100 / 8 = 12, so 13 bytes are needed, which hold bits 0 to 103.
  EXPECT_EQ(bits.ByteCount(), 13u);
  bits.Set(100);
  bits.Set(0);
  bits.Set(7);
  EXPECT_TRUE(bits.Test(100));
  EXPECT_EQ(bits.Count(), 3u);
  // Unlike Test, Set does not grow the array: bit 104 is one past the end and throws. Has answers
  // false for such a bit.
  EXPECT_THROW(bits.Set(104), std::invalid_argument);
  bits.Grow(3);  // never shrinks
  EXPECT_EQ(bits.ByteCount(), 13u);
  EXPECT_TRUE(bits.Has(7));
  EXPECT_FALSE(bits.Has(5000));
}

TEST(BitLengthTest, Values) {
  struct Case {
    uint64_t value;
    uint32_t bits;
  };
  // The result is the position of the highest set bit counted from 1, so 255 gives 8, 256 gives 9
  // and 0 gives 0.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{255, 8}, Case{256, 9},
                        Case{1000, 10}, Case{0xFFFFFFFF, 32}}) {
    EXPECT_EQ(BitLength(c.value), c.bits) << c.value;
  }
}

}  // namespace
