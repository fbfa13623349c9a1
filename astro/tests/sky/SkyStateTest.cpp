/*
 * Pins the storage layout of SkyState as well as its behaviour. Two tables give the expected place
 * of the four-bit signs and the one-bit retrograde flags, and the tests compare raw bytes with
 * them, so a setter and getter that agree on a wrong place still fail. The remaining tests cover
 * range errors, stepping round the circle of twelve signs, event kinds and the two ways of
 * comparing states.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "astro/sky/SkyState.h"

namespace {

// Word offset and first bit of each body's sign.
struct SignPlace {
  int body;
  int word;
  int shift;
};
constexpr SignPlace kSignPlaces[] = {
    {0, 0, 0},  {1, 0, 4}, {2, 0, 8}, {3, 0, 12}, {4, 2, 0},   {5, 2, 4},  {6, 2, 8},
    {7, 2, 12}, {8, 4, 0}, {9, 4, 4}, {10, 4, 8}, {11, 4, 12}, {12, 6, 0}, {13, 6, 4},
};

// Byte and bit of each retrograde flag.
struct FlagPlace {
  int body;
  int byte;
  int bit;
};
constexpr FlagPlace kFlagPlaces[] = {
    {2, 7, 0}, {3, 7, 1}, {4, 7, 2}, {5, 7, 3},  {6, 7, 4},
    {7, 7, 5}, {8, 7, 6}, {9, 7, 7}, {10, 8, 0}, {13, 8, 1},
};

// Low byte first, so shift 12 lands in the upper half of the second byte: sign 11 of body 3 reads
// as 0xB000, with bytes[1] holding 0xB0.
int Word(const SkyState& state, int offset) {
  return state.bytes[offset] | (state.bytes[offset + 1] << 8);
}

TEST(SkyStateTest, EverySignRoundTripsAtItsBits) {
  for (const SignPlace& place : kSignPlaces) {
    for (int sign = 0; sign < 12; ++sign) {
      SkyState state;
      state.SetSign(place.body, sign);
      EXPECT_EQ(state.Sign(place.body), sign) << place.body;
      EXPECT_EQ(Word(state, place.word), sign << place.shift) << place.body;
      // Neighbours keep their values.
      SkyState full;
      full.bytes.fill(0xFF);
      full.SetSign(place.body, sign);
      // Starting from all ones shows that old bits are cleared before the new ones go in. Sign 5
      // at shift 4 removes 10 << 4 = 0xA0 and leaves 0xFF5F.
      EXPECT_EQ(Word(full, place.word), 0xFFFF & ~((15 - sign) << place.shift));
      EXPECT_EQ(full.bytes[9], 0xFF);
    }
  }
}

TEST(SkyStateTest, EveryFlagRoundTripsAtItsBit) {
  for (const FlagPlace& place : kFlagPlaces) {
    SkyState state;
    state.SetRetrograde(place.body, true);
    EXPECT_TRUE(state.IsRetrograde(place.body));
    SkyState expected;
    expected.bytes[place.byte] = static_cast<uint8_t>(1 << place.bit);
    // Comparing the whole array catches a stray bit in another byte, which reading the flag back
    // would miss.
    EXPECT_EQ(state.bytes, expected.bytes) << place.body;
    state.SetRetrograde(place.body, false);
    EXPECT_EQ(state.bytes, SkyState{}.bytes);
  }
}

TEST(SkyStateTest, BodiesWithoutFlagReadZeroAndIgnoreSetting) {
  for (int body : {0, 1, 11, 12}) {
    SkyState state;
    // With all bits set, a getter that looked at some stored bit for these bodies would return
    // true.
    state.bytes.fill(0xFF);
    EXPECT_FALSE(state.IsRetrograde(body));
    const SkyState before = state;
    state.SetRetrograde(body, false);
    EXPECT_EQ(state.bytes, before.bytes);
    SkyState empty;
    empty.SetRetrograde(body, true);
    EXPECT_EQ(empty.bytes, SkyState{}.bytes);
  }
}

TEST(SkyStateTest, BodyOutOfRangeThrows) {
  SkyState state;
  EXPECT_THROW(state.Sign(14), std::invalid_argument);
  EXPECT_THROW(state.Sign(-1), std::invalid_argument);
  EXPECT_THROW(state.SetRetrograde(14, true), std::invalid_argument);
}

TEST(SkyStateTest, StepSignWraps) {
  SkyState state;
  state.SetSign(11, 11);
  state.StepSign(11, 1);
  EXPECT_EQ(state.Sign(11), 0);
  state.StepSign(11, -1);
  EXPECT_EQ(state.Sign(11), 11);
  state.StepSign(11, -1);
  EXPECT_EQ(state.Sign(11), 10);
  state.StepSign(11, 0);
  EXPECT_EQ(state.Sign(11), 10);
}

TEST(SkyStateTest, ApplyEventKinds) {
  struct Case {
    int kind;
    int sign;
    bool flag;
  };
  // From sign 5, kind 0 sets the flag, 1 steps forward to 6, 2 steps back to 4, 3 clears the flag,
  // and 4 changes neither.
  const Case cases[] = {{0, 5, true}, {1, 6, false}, {2, 4, false}, {3, 5, false}, {4, 5, false}};
  for (const Case& c : cases) {
    SkyState state;
    state.SetSign(9, 5);
    // Without a flag to clear, kind 3 would pass even if it did nothing.
    if (c.kind == 3) {
      state.SetRetrograde(9, true);
    }
    state.ApplyEvent(9, c.kind);
    EXPECT_EQ(state.Sign(9), c.sign) << c.kind;
    EXPECT_EQ(state.IsRetrograde(9), c.flag) << c.kind;
  }
}

TEST(SkyStateTest, EqualsLooksAtSignsAndFlagsOnly) {
  SkyState a;
  SkyState b;
  // These bits belong to no sign or flag in the tables above.
  b.bytes[8] = 0x7C;
  b.bytes[9] = 0xCC;
  EXPECT_TRUE(a.Equals(b));
  b.SetRetrograde(13, true);
  EXPECT_FALSE(a.Equals(b));
  SkyState c;
  c.SetSign(13, 1);
  EXPECT_FALSE(a.Equals(c));
}

TEST(SkyStateTest, SignMaskHasOneBitPerEqualSign) {
  SkyState a;
  SkyState b;
  EXPECT_EQ(a.SignMask(b), 0x3FFF);
  b.SetSign(0, 3);
  b.SetSign(13, 3);
  b.SetRetrograde(5, true);
  // Bits 0 and 13 drop out, leaving 0x1FFE. Body 5 keeps its bit, because a differing flag does
  // not count here.
  EXPECT_EQ(a.SignMask(b), 0x3FFF & ~1 & ~(1 << 13));
}

}  // namespace
