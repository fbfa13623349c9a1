#include <gtest/gtest.h>

#include <string>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/text/CTextSplitterA.h"
#include "core/text/SplitterList.h"

namespace {

void ExpectItems(const CTextSplitterA& splitter) {
  ASSERT_EQ(splitter.Count(), 3);
  EXPECT_EQ(splitter.ItemText(0), "a");
  EXPECT_EQ(splitter.ItemText(1), "bc");
  EXPECT_EQ(splitter.ItemText(2), "d");
  EXPECT_EQ(splitter.Text(), "a,bc,d");
}

TEST(SplitterCopyTest, CopiesOwnTheirTextAndItems) {
  auto source = std::make_unique<CTextSplitterA>("a,bc,d", ',', false);
  const CTextSplitterA constructed(*source);
  CTextSplitterA assigned("zz", ';', false);
  assigned = *source;
  SplitterList list;
  list.Append(*source);

  source->Split(';', true);
  ExpectItems(constructed);
  source->SetText("x|y", '|', false);
  ExpectItems(assigned);
  source.reset();
  ExpectItems(constructed);
  ExpectItems(assigned);
  ASSERT_EQ(list.Count(), 1u);
  ExpectItems(list.At(0));
}

TEST(SplitterListTest, AppendsAndDestroysManyEntries) {
  SplitterList list;
  CTextSplitterA splitter;
  for (int i = 0; i < 1000; ++i) {
    splitter.SetText(std::to_string(i) + "|x", '|', false);
    list.Append(splitter);
  }
  ASSERT_EQ(list.Count(), 1000u);
  EXPECT_EQ(list.At(0).ItemText(0), "0");
  EXPECT_EQ(list.At(999).ItemText(0), "999");
  EXPECT_EQ(list.At(500).ItemText(1), "x");
  EXPECT_THROW(list.At(1000), std::out_of_range);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(SplitterListTest, RangeLengthCountsBothEnds) {
  EXPECT_EQ(RangeLength({3, 7}), 5);
  EXPECT_EQ(RangeLength({4, 4}), 1);
  EXPECT_EQ(RangeLength({-2147483647 - 1, 2147483647}), 4294967296LL);
}

}  // namespace
