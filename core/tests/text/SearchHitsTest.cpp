#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/text/SearchHits.h"

namespace {

TEST(CompareSearchHits, CentreThenOrbitThenFictitious) {
  struct Case {
    SearchHit hit;
    SearchHit other;
    bool before;
  } cases[] = {
      {{0, 10, 90, 90, 0}, {0, 11, 0, 0, 0}, true},
      {{0, 11, 0, 0, 0}, {0, 10, 90, 90, 0}, false},
      {{0, 10, 5, 90, 0}, {0, 10, 6, 0, 0}, true},
      {{0, 10, 6, 0, 0}, {0, 10, 5, 90, 0}, false},
      {{0, 10, 5, 1, 0}, {0, 10, 5, 2, 0}, true},
      {{0, 10, 5, 2, 0}, {0, 10, 5, 1, 0}, false},
      {{0, -5, 0, 0, 0}, {0, 3, 0, 0, 0}, true},  // signed values
      {{0, 10, 5, 1, 0}, {0, 10, 5, -1, 0}, false},
      {{9, 10, 5, 1, 0}, {1, 10, 5, 1, 0}, false},  // the record index does not count
      {{1, 10, 5, 1, 0}, {9, 10, 5, 1, 0}, false},
      {{1, 10, 5, 1, 7}, {1, 10, 5, 1, -7}, false},  // nor the last value
      {{1, 10, 5, 1, -7}, {1, 10, 5, 1, 7}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareSearchHits(c.hit, c.other), c.before);
}

TEST(CompareSearchHits, NewHitGoesAfterEveryHitThatDoesNotOrderAfterIt) {
  const SearchHit arriving[] = {
      {0, 60, 20, 5, 0}, {1, 50, 10, 5, 0}, {2, 60, 20, 5, 0}, {3, 60, 10, 0, 0},
      {4, 50, 10, 5, 0}, {5, 70, 0, 0, 0},  {6, 60, 20, 5, 0}, {7, 60, 20, 4, 0},
  };
  std::vector<SearchHit> hits;
  for (const auto& hit : arriving) {
    hits.insert(std::upper_bound(hits.begin(), hits.end(), hit, CompareSearchHits), hit);
  }
  std::vector<int> order;
  for (const auto& hit : hits) order.push_back(hit[0]);
  EXPECT_EQ(order, (std::vector<int>{1, 4, 3, 7, 0, 2, 6, 5}));
}

TEST(InsertByScore, EqualHitsGoAfterThosePresent) {
  std::vector<SearchHit> hits;
  EXPECT_EQ(InsertByScore(hits, {0, 50, 10, 0, 0}), 0u);
  EXPECT_EQ(InsertByScore(hits, {1, 50, 10, 0, 0}), 1u);
  EXPECT_EQ(InsertByScore(hits, {2, 40, 99, 0, 0}), 0u);
  EXPECT_EQ(InsertByScore(hits, {3, 50, 10, 0, 0}), 3u);
  EXPECT_EQ(InsertByScore(hits, {4, 60, 0, 0, 0}), 4u);
  std::vector<int> order;
  for (const SearchHit& hit : hits) order.push_back(hit[0]);
  EXPECT_EQ(order, (std::vector<int>{2, 0, 1, 3, 4}));
}

TEST(InsertByScore, RandomSequencesMatchTheUpperBound) {
  std::mt19937 random(49);
  std::uniform_int_distribution<int> score(0, 6);
  for (int run = 0; run < 200; ++run) {
    std::vector<SearchHit> hits;
    for (int index = 0; index < 60; ++index) {
      const SearchHit hit{index, score(random), score(random), score(random), 0};
      const size_t expected = size_t(
          std::upper_bound(hits.begin(), hits.end(), hit, CompareSearchHits) - hits.begin());
      ASSERT_EQ(InsertByScore(hits, hit), expected);
      ASSERT_EQ(hits[expected], hit);
    }
    // Ascending, and equal scores in the order they came.
    for (size_t i = 1; i < hits.size(); ++i) {
      ASSERT_FALSE(CompareSearchHits(hits[i], hits[i - 1]));
      if (!CompareSearchHits(hits[i - 1], hits[i])) {
        ASSERT_LT(hits[i - 1][0], hits[i][0]);
      }
    }
  }
}

}  // namespace
