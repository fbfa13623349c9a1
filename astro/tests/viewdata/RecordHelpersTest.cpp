#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "astro/viewdata/CGridCell.h"
#include "astro/viewdata/CInfoItem.h"
#include "astro/viewdata/CPageScale.h"
#include "astro/records/CRecordPicture.h"
#include "astro/viewdata/TableOps.h"

namespace {

TEST(FindSortedKey, FindsEveryKeyAndRefusesTheOthers) {
  const std::vector<uint32_t> keys = {2, 3, 5, 8, 13, 21, 34, 0x80000000u, 0xFFFFFFFFu};
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(FindSortedKey(keys, keys[i]), int(i));
  for (uint32_t absent : {0u, 1u, 4u, 20u, 35u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
    EXPECT_EQ(FindSortedKey(keys, absent), -1) << absent;
  }
  EXPECT_EQ(FindSortedKey({}, 5), -1);
  const std::array<uint32_t, 1> one = {7};
  EXPECT_EQ(FindSortedKey(one, 7), 0);
}

struct OpCase {
  int a;
  int b;
  char16_t op;
  bool result;
};

class CompareByOpTable : public testing::TestWithParam<OpCase> {};

TEST_P(CompareByOpTable, AppliesTheOperator) {
  const OpCase& c = GetParam();
  EXPECT_EQ(CompareByOp(c.a, c.b, c.op), c.result);
}

INSTANTIATE_TEST_SUITE_P(Table, CompareByOpTable,
                         testing::Values(OpCase{1, 2, u'!', true}, OpCase{2, 2, u'!', false},
                                         OpCase{1, 2, u'<', true}, OpCase{2, 2, u'<', false},
                                         OpCase{3, 2, u'<', false}, OpCase{-1, 0, u'l', true},
                                         OpCase{0, 0, u'l', false}, OpCase{3, 2, u'>', true},
                                         OpCase{2, 2, u'>', false}, OpCase{1, 2, u'>', false},
                                         OpCase{5, -5, u'g', true}, OpCase{-5, 5, u'g', false},
                                         OpCase{2, 2, u'=', false}, OpCase{1, 2, u'L', false},
                                         OpCase{3, 2, u'G', false}, OpCase{1, 2, u'\0', false}));

std::unique_ptr<CInfoItem> Item(int id) {
  auto item = std::make_unique<CInfoItem>();
  item->Id = id;
  return item;
}

TEST(CInfoItem, StartsEmpty) {
  const CInfoItem item;
  EXPECT_EQ(item.HasDate, 0);
  EXPECT_EQ(item.Id, 0);
  EXPECT_TRUE(item.Title.empty());
  EXPECT_TRUE(item.Text.empty());
  EXPECT_TRUE(item.Children.empty());
  EXPECT_EQ(item.Date.GetRaw(), 0);
  EXPECT_EQ(item.First + item.Second + item.Marked, 0);
}

TEST(CInfoItem, FindByIdSearchesDepthFirst) {
  // 1 ( 2 ( 4, 5 ( 7 ) ), 3 ( 6, 7' ) ): the first 7 in depth-first order is under 5.
  CInfoItem root;
  root.Id = 1;
  root.Children.push_back(Item(2));
  root.Children.push_back(Item(3));
  CInfoItem& two = *root.Children[0];
  two.Children.push_back(Item(4));
  two.Children.push_back(Item(5));
  two.Children[1]->Children.push_back(Item(7));
  two.Children[1]->Children[0]->Title = u"глубже";
  CInfoItem& three = *root.Children[1];
  three.Children.push_back(Item(6));
  three.Children.push_back(Item(7));
  three.Children[1]->Title = u"позже";

  EXPECT_EQ(root.FindById(1), &root);
  EXPECT_EQ(root.FindById(3), &three);
  EXPECT_EQ(root.FindById(6), three.Children[0].get());
  ASSERT_NE(root.FindById(7), nullptr);
  EXPECT_EQ(root.FindById(7)->Title, u"глубже");
  EXPECT_EQ(root.FindById(8), nullptr);
  EXPECT_EQ(three.FindById(7)->Title, u"позже");
}

TEST(CInfoItem, ClearDropsChildrenDateAndFlag) {
  CInfoItem root;
  root.Id = 9;
  root.Title = u"Заголовок";
  root.HasDate = 1;
  root.Date.Set(2019, 12, 11, 12, 0, 0, true, false);
  root.Children.push_back(Item(10));
  root.Children[0]->Children.push_back(Item(11));
  root.Clear();
  EXPECT_TRUE(root.Children.empty());
  EXPECT_EQ(root.HasDate, 0);
  EXPECT_EQ(root.Date.GetRaw(), 0);
  EXPECT_EQ(root.Id, 9);
  EXPECT_EQ(root.Title, u"Заголовок");
  EXPECT_EQ(root.FindById(10), nullptr);
}

TEST(CGridCell, TextsAndClear) {
  CGridCell cell;
  cell.SetText(u"Марс");
  EXPECT_EQ(cell.Text, u"Марс");
  cell.SetChar(u'♂');
  EXPECT_EQ(cell.Text, u"♂");
  cell.SetColors(0xFFFFFF, 0x0000FF);
  cell.Flag = 3;
  cell.Clear();
  EXPECT_TRUE(cell.Text.empty());
  EXPECT_EQ(cell.TextColor, 0u);
  EXPECT_EQ(cell.FillColor, 0u);
  EXPECT_EQ(cell.Flag, 0);
}

struct ColorCase {
  uint32_t fill;
  uint32_t text;
  bool ownColors;
};

class CGridCellColors : public testing::TestWithParam<ColorCase> {};

TEST_P(CGridCellColors, EqualColoursMeanTheGridsOwn) {
  CGridCell cell;
  cell.SetColors(GetParam().fill, GetParam().text);
  EXPECT_EQ(cell.FillColor, GetParam().fill);
  EXPECT_EQ(cell.TextColor, GetParam().text);
  EXPECT_EQ(cell.HasOwnColors(), GetParam().ownColors);
  cell.ResetColors();
  EXPECT_FALSE(cell.HasOwnColors());
  EXPECT_EQ(cell.FillColor, 0u);
  EXPECT_EQ(cell.TextColor, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, CGridCellColors,
                         testing::Values(ColorCase{0x123456, 0x123456, false},
                                         ColorCase{0xFFFFFF, 0xFFFFFF, false},
                                         ColorCase{0xFFFFFF, 0x0000FF, true},  // red on white
                                         ColorCase{0x000000, 0x000001, true}));

struct ScaleCase {
  int offsetX;
  int offsetY;
  float scale;
  PageRect screen;
  PageRect page;
};

class CPageScaleTable : public testing::TestWithParam<ScaleCase> {};

TEST_P(CPageScaleTable, ConvertsBothWays) {
  CPageScale scale;
  scale.OffsetX = GetParam().offsetX;
  scale.OffsetY = GetParam().offsetY;
  scale.Scale = GetParam().scale;
  EXPECT_EQ(scale.ScreenToPage(GetParam().screen), GetParam().page);
  EXPECT_EQ(scale.PageToScreen(GetParam().page), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CPageScaleTable,
    testing::Values(ScaleCase{0, 0, 1.0f, {10, 20, 30, 40}, {10, 20, 30, 40}},
                    ScaleCase{20, 30, 0.5f, {25, 40, 520, 1030}, {10, 20, 1000, 2000}},
                    ScaleCase{-4, 6, 0.25f, {-4, 6, 246, 506}, {0, 0, 1000, 2000}},
                    ScaleCase{10, 10, 2.0f, {10, 10, 30, 50}, {0, 0, 10, 20}}));

TEST(CPageScale, ScreenToPageTruncates) {
  CPageScale scale;
  scale.OffsetX = 10;
  scale.OffsetY = 10;
  scale.Scale = 0.3f;
  // 7 / 0.3 = 23.3 and 20 / 0.3 = 66.7 are cut to whole tenths of a millimetre.
  EXPECT_EQ(scale.ScreenToPage({17, 30, 17, 30}), (PageRect{23, 66, 23, 66}));
  EXPECT_EQ(scale.PageToScreen({23, 66, 23, 66}), (PageRect{16, 29, 16, 29}));
}

// The picture holder of the record bases: a copy has its own bytes and no decoded picture.
TEST(CRecordPicture, CopyDuplicatesTheBytesAndLeavesTheDecodedPictureEmpty) {
  int decoded = 0;
  const PictureDecoder previous = CRecordPicture::SetDecoder([&decoded](std::span<const uint8_t>) {
    ++decoded;
    return std::make_unique<DecodedPicture>();
  });
  CRecordPicture original(u"Фото.jpg", {1, 2, 3, 4, 5});
  const DecodedPicture* image = original.Image();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(decoded, 1);

  CRecordPicture copy(original);
  EXPECT_EQ(copy.Size(), 5u);
  EXPECT_EQ(copy.SourceName(), u"Фото.jpg");
  EXPECT_TRUE(std::equal(copy.Bytes().begin(), copy.Bytes().end(), original.Bytes().begin(),
                         original.Bytes().end()));
  EXPECT_NE(copy.Bytes().data(), original.Bytes().data());
  const DecodedPicture* copied = copy.Image();  // decoded anew: the copy had none
  EXPECT_EQ(decoded, 2);
  EXPECT_NE(copied, image);

  CRecordPicture assigned;
  assigned = original;
  EXPECT_EQ(assigned.Size(), 5u);
  EXPECT_NE(assigned.Bytes().data(), original.Bytes().data());
  assigned.Image();
  EXPECT_EQ(decoded, 3);
  EXPECT_EQ(original.Image(), image);  // the original keeps its own
  CRecordPicture::SetDecoder(previous);
}

}  // namespace
