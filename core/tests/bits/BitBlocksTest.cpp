#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/bits/CArrLett.h"
#include "core/bits/CMemoryByteReader.h"
#include "core/bits/CPoolBits.h"
#include "core/tests/BlockTestSupport.h"

namespace {

using blocktest::Bytes;
using blocktest::VectorWriter;

// One descriptor: bit offset, shift, width, declared width, byte offset, span, mask.
Bytes Descriptor(uint32_t offset, uint32_t shift, uint32_t width, uint32_t byteOffset,
                 uint32_t span, uint32_t mask, uint32_t declared = 0) {
  Bytes b;
  b.U32(offset).U32(shift).U32(width).U32(declared ? declared : width).U32(byteOffset);
  b.U32(span).U32(mask);
  return b;
}

// The layout of a CArrLett(16, 7).
Bytes NodeLayout(uint32_t recordSize = 6) {
  Bytes b;
  b.Tag("FR<").U32(recordSize).Tag("SA<").U32(4);
  b.Append(Descriptor(0, 0, 7, 0, 1, 0x7F));
  b.Append(Descriptor(7, 7, 7, 0, 2, 0x7F));
  b.Append(Descriptor(14, 6, 16, 1, 3, 0xFFFF));
  b.Append(Descriptor(30, 6, 16, 3, 3, 0xFFFF));
  b.Tag(">SA").Tag(">FR");
  return b;
}

// Two nodes: the root with one child, and node 1 = {0x61, 2, 0x1234, 0xABCD}.
Bytes NodeElements(uint32_t count = 2, uint32_t elementSize = 6) {
  Bytes b;
  b.Tag("RS<").U32(elementSize).U32(elementSize).U32(count).U8(1);
  b.Raw({0x80, 0x00, 0x00, 0x00, 0x00, 0x00});
  b.Raw({0x61, 0x01, 0x8D, 0x44, 0xF3, 0x2A});
  b.Tag(">RS");
  return b;
}

std::vector<uint8_t> TreeBlock() {
  return Bytes().Tag("AR<").Append(NodeLayout()).Append(NodeElements()).Tag(">AR").data;
}

// A 13-bit pool of {1, 0x1FFF, 0, 3} with element 2 free.
Bytes PoolBlock(uint32_t width = 13, uint32_t count = 4,
                Bytes runs = Bytes().U32(1).U32(2).U32(1)) {
  Bytes b;
  b.Tag("BI<").U32(width).U32(13).U32(count).U8(1);
  b.Raw({0x01, 0xE0, 0xFF, 0x03, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00});
  b.Tag("SR<").Append(runs).Tag(">SR").Tag(">BI");
  return b;
}

CArrLett MakeTree() {
  CArrLett tree(16, 7);
  const uint32_t root[4] = {0, 1, 0, 0};
  tree.Pack(0, root);
  const uint32_t node[4] = {0x61, 2, 0x1234, 0xABCD};
  tree.Pack(tree.Add(), node);
  return tree;
}

CPoolBits MakePool() {
  CPoolBits pool(13);
  pool.Allocate(4);
  const uint32_t values[4] = {1, 0x1FFF, 5, 3};
  for (uint32_t i = 0; i < 4; ++i) pool.Set(i, values[i]);
  pool.Free(2, 1);
  return pool;
}

std::vector<uint8_t> Written(const CArrLett& tree) {
  VectorWriter out;
  EXPECT_TRUE(tree.WriteBlock(out));
  return out.bytes;
}

std::vector<uint8_t> Written(const CPoolBits& pool) {
  VectorWriter out;
  EXPECT_TRUE(pool.WriteBlock(out));
  return out.bytes;
}

void ExpectEmpty(const CArrLett& tree) {
  EXPECT_EQ(tree.Layout().FieldCount(), 0u);
  EXPECT_EQ(tree.Layout().RecordSize(), 0u);
  EXPECT_EQ(tree.Count(), 0u);
  EXPECT_EQ(tree.Values().size(), 0u);
}

void ExpectEmpty(const CPoolBits& pool) {
  EXPECT_EQ(pool.Count(), 0u);
  EXPECT_EQ(pool.Capacity(), 0u);
  EXPECT_TRUE(pool.FreeRuns().empty());
}

TEST(BitBlocksTest, TreeBlockIsWrittenByteForByteAndReadBack) {
  EXPECT_EQ(Written(MakeTree()), TreeBlock());
  const std::vector<uint8_t> golden = TreeBlock();
  CMemoryByteReader in(golden);
  CArrLett tree(32, 16);
  ASSERT_TRUE(tree.ReadBlock(in));
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(tree.Layout().Fields(), MakeTree().Layout().Fields());
  EXPECT_EQ(tree.Values().size(), 4u);
  EXPECT_EQ(tree.Count(), 2u);
  EXPECT_EQ(tree.Capacity(), 2u);
  EXPECT_EQ(tree.GetField(1, CArrLett::kParent), 0xABCDu);
  EXPECT_EQ(tree.GetField(1, CArrLett::kChildStart), 0x1234u);
  EXPECT_EQ(Written(tree), golden);
}

TEST(BitBlocksTest, PoolBlockIsWrittenByteForByteAndReadBack) {
  const std::vector<uint8_t> golden = PoolBlock().data;
  EXPECT_EQ(Written(MakePool()), golden);
  CMemoryByteReader in(golden);
  CPoolBits pool(32);
  ASSERT_TRUE(pool.ReadBlock(in));
  EXPECT_EQ(pool.Width(), 13u);
  EXPECT_EQ(pool.NominalWidth(), 13u);
  EXPECT_EQ(pool.Count(), 4u);
  EXPECT_EQ(pool.Capacity(), 4u);
  EXPECT_TRUE(pool.ZeroFlag());
  EXPECT_EQ(pool.FreeRuns(), (std::vector<stRun>{{2, 1}}));
  EXPECT_EQ(pool.Get(1), 0x1FFFu);
  EXPECT_EQ(pool.Get(3), 3u);
  EXPECT_EQ(Written(pool), golden);
}

TEST(BitBlocksTest, EveryPrefixFailsAndLeavesTheObjectEmpty) {
  const std::vector<uint8_t> tree = TreeBlock();
  for (size_t n = 0; n < tree.size(); ++n) {
    CMemoryByteReader in(std::span(tree.data(), n));
    CArrLett read = MakeTree();
    EXPECT_FALSE(read.ReadBlock(in)) << n;
    ExpectEmpty(read);
  }
  const std::vector<uint8_t> pool = PoolBlock().data;
  for (size_t n = 0; n < pool.size(); ++n) {
    CMemoryByteReader in(std::span(pool.data(), n));
    CPoolBits read = MakePool();
    EXPECT_FALSE(read.ReadBlock(in)) << n;
    ExpectEmpty(read);
  }
}

TEST(BitBlocksTest, ShortWritesFailAndChangeNothing) {
  const CArrLett tree = MakeTree();
  const CPoolBits pool = MakePool();
  const std::vector<uint8_t> treeBytes = Written(tree);
  const std::vector<uint8_t> poolBytes = Written(pool);
  for (size_t limit = 0; limit < treeBytes.size(); ++limit) {
    VectorWriter out(limit);
    EXPECT_FALSE(tree.WriteBlock(out)) << limit;
  }
  for (size_t limit = 0; limit < poolBytes.size(); ++limit) {
    VectorWriter out(limit);
    EXPECT_FALSE(pool.WriteBlock(out)) << limit;
  }
  EXPECT_EQ(Written(tree), treeBytes);
  EXPECT_EQ(Written(pool), poolBytes);
}

TEST(BitBlocksTest, DamagedTreeBlocksAreRefused) {
  auto tree = [](Bytes layout, Bytes elements) {
    return Bytes().Tag("AR<").Append(layout).Append(elements).Tag(">AR").data;
  };
  auto layoutWith = [](Bytes field3) {
    Bytes b;
    b.Tag("FR<").U32(6).Tag("SA<").U32(4);
    b.Append(Descriptor(0, 0, 7, 0, 1, 0x7F)).Append(Descriptor(7, 7, 7, 0, 2, 0x7F));
    b.Append(Descriptor(14, 6, 16, 1, 3, 0xFFFF)).Append(field3).Tag(">SA").Tag(">FR");
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> badTag = TreeBlock();
  badTag[badTag.size() - 1] = 'X';
  std::vector<uint8_t> badOpen = TreeBlock();
  badOpen[2] = '>';
  Bytes threeFields;
  threeFields.Tag("FR<").U32(4).Tag("SA<").U32(3);
  threeFields.Append(Descriptor(0, 0, 7, 0, 1, 0x7F)).Append(Descriptor(7, 7, 7, 0, 2, 0x7F));
  threeFields.Append(Descriptor(14, 6, 16, 1, 3, 0xFFFF)).Tag(">SA").Tag(">FR");
  Bytes hugeLayout;
  hugeLayout.Tag("FR<").U32(6).Tag("SA<").U32(0xFFFFFFFF).Tag(">SA").Tag(">FR");
  const Case cases[] = {
      {"closing tag", badTag},
      {"opening tag", badOpen},
      {"width 0", tree(layoutWith(Descriptor(30, 6, 0, 3, 3, 0xFFFF)), NodeElements())},
      {"width 33", tree(layoutWith(Descriptor(30, 6, 33, 3, 3, 0xFFFF)), NodeElements())},
      {"wrong offset", tree(layoutWith(Descriptor(31, 6, 16, 3, 3, 0xFFFF)), NodeElements())},
      {"wrong mask", tree(layoutWith(Descriptor(30, 6, 16, 3, 3, 0xFFF)), NodeElements())},
      {"wrong span", tree(layoutWith(Descriptor(30, 6, 16, 3, 2, 0xFFFF)), NodeElements())},
      {"declared width", tree(layoutWith(Descriptor(30, 6, 16, 3, 3, 0xFFFF, 15)), NodeElements())},
      {"record size", tree(NodeLayout(7), NodeElements())},
      {"element size", tree(NodeLayout(), NodeElements(2, 12))},
      {"count above the data", tree(NodeLayout(), NodeElements(3))},
      {"huge count", tree(NodeLayout(), NodeElements(0xFFFFFFFF))},
      {"huge descriptor count", tree(hugeLayout, NodeElements())},
      {"three fields", tree(threeFields, NodeElements(2, 4))},
      {"letter widths differ",
       tree(layoutWith(Descriptor(30, 6, 15, 3, 3, 0x7FFF)), NodeElements())},
  };
  for (const Case& c : cases) {
    CMemoryByteReader in(c.bytes);
    CArrLett read = MakeTree();
    EXPECT_FALSE(read.ReadBlock(in)) << c.name;
    ExpectEmpty(read);
  }
}

TEST(BitBlocksTest, DamagedPoolBlocksAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  auto runs = [](std::vector<stRun> list) {
    Bytes b;
    b.U32(uint32_t(list.size()));
    for (const stRun& run : list) b.U32(run.start).U32(run.length);
    return b;
  };
  const Case cases[] = {
      {"width 0", PoolBlock(0).data},
      {"width 33", PoolBlock(33).data},
      {"count above the data", PoolBlock(13, 5).data},
      {"huge count", PoolBlock(13, 0xFFFFFFFF).data},
      {"run past the used range", PoolBlock(13, 4, runs({{3, 2}})).data},
      {"empty run", PoolBlock(13, 4, runs({{1, 0}})).data},
      {"runs out of order", PoolBlock(13, 4, runs({{2, 1}, {0, 1}})).data},
      {"overlapping runs", PoolBlock(13, 4, runs({{0, 2}, {1, 1}})).data},
      {"huge run count", PoolBlock(13, 4, Bytes().U32(0x7FFFFFFF)).data},
  };
  for (const Case& c : cases) {
    CMemoryByteReader in(c.bytes);
    CPoolBits read = MakePool();
    EXPECT_FALSE(read.ReadBlock(in)) << c.name;
    ExpectEmpty(read);
  }
  // Adjacent runs and a pool without elements are sound.
  for (const std::vector<uint8_t>& bytes :
       {PoolBlock(13, 4, runs({{0, 1}, {1, 2}})).data, Bytes()
                                                           .Tag("BI<")
                                                           .U32(7)
                                                           .U32(7)
                                                           .U32(0)
                                                           .U8(0)
                                                           .Raw({0, 0, 0})
                                                           .Tag("SR<")
                                                           .U32(0)
                                                           .Tag(">SR")
                                                           .Tag(">BI")
                                                           .data}) {
    CMemoryByteReader in(bytes);
    CPoolBits read(32);
    EXPECT_TRUE(read.ReadBlock(in));
  }
}

}  // namespace
