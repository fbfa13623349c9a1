/*
 * Checks a pool that lays texts one behind the other in an array of 16-bit units, closes them with
 * a zero unit and hands out the position of the first unit as the index. Texts of up to 24 units
 * are shared between equal requests, longer ones get a new copy per call, and index 0 stands for
 * the empty text. The early tests use pools of their own; the last two go through the common
 * StringPool() to check threads and nested locking.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/store/CMMStringPool.h"
#include "core/store/MemoryPools.h"

namespace {

// The pool gives a null pointer for index 0 and for an index out of range; both become an empty
// string here. The starting length is overwritten by the call.
std::u16string TextOf(const CMMStringPool& pool, uint32_t index) {
  int32_t length = -1;
  const char16_t* text = pool.TextAt(index, length);
  return text ? std::u16string(text, static_cast<size_t>(length)) : std::u16string();
}

TEST(CMMStringPoolTest, ShortTextsAreSharedLongTextsAreNot) {
  CMMStringPool pool;
  const uint32_t abc = pool.Intern(u"abc");
  EXPECT_NE(abc, 0u);
  EXPECT_EQ(pool.Intern(u"abc"), abc);

  // 25 units is the shortest length that is no longer shared.
  const std::u16string longText(25, u'x');
  const uint32_t first = pool.Intern(longText);
  const uint32_t second = pool.Intern(longText);
  EXPECT_NE(first, second);
  EXPECT_EQ(TextOf(pool, first), longText);
  EXPECT_EQ(TextOf(pool, second), longText);
  EXPECT_EQ(*(pool.TextAt(first) + 25), u'\0');
  // The two copies lie back to back: 25 units and the closing zero make a distance of 26.
  EXPECT_EQ(second, first + 26);

  // A 24-unit text is still short.
  const std::u16string shortest(24, u'y');
  EXPECT_EQ(pool.Intern(shortest), pool.Intern(shortest));
}

TEST(CMMStringPoolTest, PrefixesAreDifferentTexts) {
  CMMStringPool pool;
  const uint32_t ab = pool.Intern(u"ab");
  const uint32_t abc = pool.Intern(u"abc");
  EXPECT_NE(ab, abc);
  // The same pair in reverse order, so a lookup that compared only the units both texts have would
  // show up whichever text is stored first.
  CMMStringPool other;
  const uint32_t abc2 = other.Intern(u"abc");
  const uint32_t ab2 = other.Intern(u"ab");
  EXPECT_NE(ab2, abc2);
  EXPECT_EQ(TextOf(other, ab2), u"ab");
}

TEST(CMMStringPoolTest, AZeroUnitEndsTheText) {
  CMMStringPool pool;
  const char16_t text[] = {u'a', u'b', 0, u'c', u'd'};
  const int32_t before = pool.UnitCount();
  // The given length is an upper limit: reading stops at the zero in third place, so a, b and a
  // closing zero are stored and UnitCount grows by 3, not 6.
  const uint32_t index = pool.Intern(text, 5);
  EXPECT_EQ(pool.UnitCount(), before + 3);
  EXPECT_EQ(TextOf(pool, index), u"ab");

  CMMStringPool seeded;
  const uint32_t ab = seeded.Intern(u"ab");
  EXPECT_EQ(seeded.Intern(text, 5), ab);
  EXPECT_EQ(seeded.Intern(u"abcdef", 2), ab);
  // A length of -1 reads up to the terminator.
  EXPECT_EQ(seeded.Intern(u"ab", -1), ab);
}

TEST(CMMStringPoolTest, IndexZeroIsTheEmptyText) {
  CMMStringPool pool;
  EXPECT_EQ(pool.TextAt(0), nullptr);
  EXPECT_EQ(pool.TextLength(0), 0);
  // Starts at 7 to show that the call writes 0 even when there is no text.
  int32_t length = 7;
  EXPECT_EQ(pool.TextAt(0, length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(pool.Intern(u""), 0u);
  EXPECT_EQ(pool.Intern(nullptr, 3), 0u);
  EXPECT_EQ(pool.TextAt(1000), nullptr);
  const uint32_t index = pool.Intern(u"word");
  EXPECT_EQ(pool.TextLength(index), 4);
}

TEST(CMMStringPoolTest, ResetLeavesOneZeroUnit) {
  CMMStringPool pool;
  pool.Intern(u"abc");
  pool.Intern(std::u16string(30, u'z'));
  pool.Reset();
  EXPECT_EQ(pool.UnitCount(), 1);
  // As before the reset, the first text lands right after the zero unit.
  EXPECT_EQ(pool.Intern(u"new"), 1u);
  // The text new takes units 1 to 3 and its zero unit 4, so abc lands at 5. Getting its old index
  // 1 would mean that Reset had kept the lookup of short texts.
  EXPECT_EQ(pool.Intern(u"abc"), 5u);
}

TEST(CMMStringPoolTest, AgreesWithAnAppendOnlyModel) {
  CMMStringPool pool;
  std::mt19937 random(1234);
  std::map<std::u16string, uint32_t> firstIndex;
  // Begins with one zero unit like the pool, so that positions in the model equal the pool's
  // indexes.
  std::u16string modelArray(1, u'\0');
  std::uniform_int_distribution<int> shortLength(1, 24), longLength(25, 60), letter(0, 3);
  for (int step = 0; step < 10'000; ++step) {
    // One step in seven makes a long text. The others use one to five letters out of four, at most
    // 1,364 different texts, so repeats are frequent and the sharing is really exercised.
    const int length = (step % 7 == 0) ? longLength(random) : shortLength(random) % 5 + 1;
    std::u16string text;
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(u'a' + letter(random)));
    uint32_t expected;
    auto found = firstIndex.find(text);
    if (length < 25 && found != firstIndex.end()) {
      expected = found->second;
    } else {
      // The size before appending is the position of the new text's first unit.
      expected = static_cast<uint32_t>(modelArray.size());
      modelArray += text;
      modelArray.push_back(u'\0');
      if (length < 25) firstIndex.emplace(text, expected);
    }
    ASSERT_EQ(pool.Intern(text), expected) << "step " << step;
  }
  ASSERT_EQ(pool.UnitCount(), static_cast<int32_t>(modelArray.size()));
  StoreLockGuard lock;
  // TextAt(0) is null, so the array's start is reached from the text at 1, one unit back. The
  // comparison covers the closing zeros too.
  EXPECT_EQ(std::u16string(pool.TextAt(1) - 1, modelArray.size()), modelArray);
}

TEST(CMMStringPoolTest, TwoThreadsInterningTheSameTextsAgree) {
  CMMStringPool& pool = StringPool();
  std::vector<std::u16string> texts;
  // 50 second letters times 2,000 third letters make 100,000 different texts, short enough to be
  // shared.
  for (int i = 0; i < 100'000; ++i) texts.push_back(u"t" + std::u16string(1, char16_t(0x400 + i % 50)) +
                                                    std::u16string(1, char16_t(0x4E00 + i / 50)));
  std::vector<uint32_t> forward(texts.size()), backward(texts.size());
  std::thread one([&] {
    for (size_t i = 0; i < texts.size(); ++i) forward[i] = pool.Intern(texts[i]);
  });
  // Runs in the opposite order, so either thread meets texts the other has already stored as well
  // as new ones. The test in the loop head lets the unsigned counter end at 0 without wrapping.
  std::thread two([&] {
    for (size_t i = texts.size(); i-- > 0;) backward[i] = pool.Intern(texts[i]);
  });
  one.join();
  two.join();
  EXPECT_EQ(forward, backward);
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(TextOf(pool, forward[i]), texts[i]);
}

TEST(CMMStringPoolTest, NestedStoreCallsOnOneThreadDoNotDeadlock) {
  StoreLockGuard outer;
  StoreLockGuard inner;
  // Interns while this thread holds the lock twice; a lock that one thread could not take again
  // would hang here instead of failing.
  const uint32_t index = StringPool().Intern(u"nested");
  EXPECT_EQ(TextOf(StringPool(), index), u"nested");
}

}  // namespace
