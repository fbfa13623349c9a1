// Paper sizes of the system's paper codes, against Qt's table of the same codes.
#include <gtest/gtest.h>

#include <QPageSize>
#include <QSizeF>
#include <cmath>
#include <set>

#include "ui/views/PaperSizes.h"

namespace {

// Millimetres exact, inches at 251 tenths of a millimetre, rounded half up.
PaperSize QtSize(int code) {
  const QPageSize::PageSizeId id = QPageSize::id(code);
  const QSizeF size = QPageSize::definitionSize(id);
  const double factor = QPageSize::definitionUnits(id) == QPageSize::Inch ? 251.0 : 10.0;
  return {static_cast<int>(std::floor(size.width() * factor + 0.5)),
          static_cast<int>(std::floor(size.height() * factor + 0.5))};
}

TEST(PaperSizes, NamedCodes) {
  const std::pair<int, PaperSize> kCases[] = {
      {1, {2134, 2761}},   {5, {2134, 3514}},  {3, {2761, 4267}},  {8, {2970, 4200}},
      {11, {1480, 2100}},  {41, {2008, 3263}}, {77, {2970, 2100}}, {78, {2100, 1480}},
      {9, {2100, 2970}},   {0, {2100, 2970}},  {-4, {2100, 2970}}, {119, {2100, 2970}},
      {1000, {2100, 2970}}};
  for (const auto& [code, size] : kCases) EXPECT_EQ(PaperSizeForCode(code), size) << code;
}

TEST(PaperSizes, CodesWithoutAnEntryAreA4) {
  for (int code : {9, 10, 48, 49, 55, 71, 72, 73, 74, 84, 85, 86, 87, 91, 92}) {
    EXPECT_EQ(PaperSizeForCode(code), (PaperSize{2100, 2970})) << code;
  }
}

// Where Qt's table differs from the system's published sizes, the published ones: Folio
// 8 1/2 x 13 in, Quarto 215 x 275 mm, envelope #10 4 1/8 x 9 1/2 in, A4 Extra 9.27 x 12.69 in.
TEST(PaperSizes, PublishedSizesWhereQtsTableDiffers) {
  const std::pair<int, PaperSize> kCases[] = {
      {14, {2134, 3263}}, {15, {2150, 2750}}, {20, {1035, 2385}}, {53, {2327, 3185}}};
  for (const auto& [code, size] : kCases) EXPECT_EQ(PaperSizeForCode(code), size) << code;
}

TEST(PaperSizes, FollowQtsTableWithRotatedCodesTurned) {
  const std::set<int> kOwn{9,  10, 14, 15, 20, 41, 48, 49, 53, 55,
                           71, 72, 73, 74, 84, 85, 86, 87, 91, 92};
  const std::set<int> kRotated{75,  76,  77,  78,  79,  80,  81,  82,  83,  89,  106, 107,
                               108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118};
  for (int code = 1; code <= 118; ++code) {
    if (kOwn.count(code) != 0) continue;
    PaperSize expected = QtSize(code);
    if (kRotated.count(code) != 0) expected = {expected.height, expected.width};
    EXPECT_EQ(PaperSizeForCode(code), expected) << code;
  }
}

}  // namespace
