/*
 * Checks the character-level helpers of the notation: UTF-8 decoding one character at a time, hex
 * digits, type codes of byte runs and the text form of keys. The decoding cases go through a loop
 * that moves on by what each call consumed, so they check progress through damaged input as well
 * as the result. The key tests need the pools, since a key can stand for a node id.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/ByteBuffer.h"
#include "core/notation/NotationChars.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"

namespace {

struct Decoded {
  std::u16string units;
  std::vector<int> consumed;  // bytes consumed by each call
};

// Decodes the whole of bytes call by call, as the string reader does.
Decoded DecodeAll(const std::string& bytes) {
  Decoded result;
  const auto* at = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* limit = at + bytes.size();
  while (at < limit) {
    char16_t units[2];
    const uint8_t* last = nullptr;
    // Yields 0, 1 or 2 units and sets last to the final byte consumed, not to the one after it.
    // Even a useless byte must be consumed, or this loop would never end.
    const int n = Utf8DecodeChar(at, limit, units, last);
    EXPECT_GE(last, at);
    EXPECT_LT(last, limit);
    result.units.append(units, units + n);
    result.consumed.push_back(int(last - at) + 1);
    at = last + 1;
  }
  return result;
}

TEST(NotationCharsTest, Utf8Decoding) {
  // U+1F600 becomes D83D DE00: less 0x10000 it is 0xF600, whose upper ten bits are 0x3D and lower
  // ten 0x200. "\x80" "A" is split because a hex escape would swallow the A as another digit.
  struct Case {
    std::string bytes;
    std::u16string units;
    std::vector<int> consumed;
  } cases[] = {
      {"A", u"A", {1}},
      {"\xD0\x96", u"\u0416", {2}},
      {"\xE2\x82\xAC", u"\u20AC", {3}},
      {"\xF0\x9F\x98\x80", std::u16string{char16_t(0xD83D), char16_t(0xDE00)}, {4}},
      // A stray continuation byte and leads F8-FF yield nothing.
      {"\x80" "A", u"A", {1, 1}},
      {"\xF8\xFF", u"", {1, 1}},
      // A cut sequence yields U+FFFD and the next byte starts over.
      {"\xD0\"", u"\uFFFD\"", {1, 1}},
      {"\xE2\x82\\", u"\uFFFD\\", {2, 1}},
      {"\xF0\x9F\x98" "A", u"\uFFFDA", {3, 1}},
      // Cut by the end of the input: never read past it.
      {"\xE2\x82", u"\uFFFD", {2}},
      {"\xF0", u"\uFFFD", {1}},
      // Above U+10FFFF.
      {"\xF7\xBF\xBF\xBF", u"\uFFFD", {4}},
  };
  for (const Case& c : cases) {
    const Decoded got = DecodeAll(c.bytes);
    EXPECT_EQ(got.units, c.units) << c.bytes;
    EXPECT_EQ(got.consumed, c.consumed) << c.bytes;
  }
}

TEST(NotationCharsTest, ContinuationBitsAndHexDigits) {
  EXPECT_EQ(Utf8ContinuationBits(0x80), 0u);
  EXPECT_EQ(Utf8ContinuationBits(0xBF), 0x3Fu);
  // A byte that is no continuation gives 0, the same as 0x80, so the result alone cannot tell
  // whether a byte was one.
  EXPECT_EQ(Utf8ContinuationBits(0xC0), 0u);
  EXPECT_EQ(Utf8ContinuationBits(0x41), 0u);
  EXPECT_EQ(HexNibble('0'), 0);
  EXPECT_EQ(HexNibble('9'), 9);
  EXPECT_EQ(HexNibble('a'), 10);
  EXPECT_EQ(HexNibble('F'), 15);
  EXPECT_EQ(HexNibble('g'), 255);
  // Unicode counts U+0660 as a digit zero, but only the ASCII digits and letters are hex digits
  // here.
  EXPECT_EQ(HexNibble(0x0660), 255);
  EXPECT_EQ(Hex4Value(reinterpret_cast<const uint8_t*>("0041")), 0x41);
  EXPECT_EQ(Hex4Value(reinterpret_cast<const uint8_t*>("fFfe")), 0xFFFE);
}

TEST(NotationCharsTest, ByteRunTypeCodes) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  // Entry i belongs to the letter 'a' + i, and both cases of a letter share it.
  const int codes[] = {43, 255, 31, 32, 255, 51, 10, 10, 39, 10, 10, 34, 10,
                       255, 1, 255, 10, 48, 255, 42, 2, 63, 10, 0, 0, 0};
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(ByteRunTypeCode(letters[i]), codes[i]) << letters[i];
    EXPECT_EQ(ByteRunTypeCode(letters[i] - 'a' + 'A'), codes[i]) << letters[i];
  }
  EXPECT_EQ(ByteRunTypeCode('1'), 255);
  EXPECT_EQ(ByteRunTypeCode(0), 255);
}

std::string KeyText(uint32_t key, int dialect) {
  ByteBuffer buffer;
  const int n = enS::WriteKeyText(key, buffer, dialect);
  const uint8_t* data = buffer.Data();
  std::string text(reinterpret_cast<const char*>(data), buffer.Length());
  // The returned count has to match the number of bytes added to the buffer.
  EXPECT_EQ(n, int(text.size()));
  return text;
}

TEST(NotationCharsTest, KeyTextForms) {
  ResetMemoryPools();
  EXPECT_EQ(KeyText(enS::FromText(u"Name"), 100), "@NAME");
  // The name is written the same with the form bit cleared.
  EXPECT_EQ(KeyText(enS::FromText(u"Name") & ~enS::kKeyFormBit, 100), "@NAME");
  EXPECT_EQ(KeyText(enS::kEmpty, 100), "@");
  EXPECT_EQ(KeyText(0, 100), "@");

  // Every id is written with all 32 digits in stored order, also one whose last 8 bytes are 0.
  NodeId shortId = IdFromInt64(0x123456789ABCull);
  // The upper half 0x00001234 is stored as 34 12 00 00, then 0x5678 as 78 56 and 0x9ABC as bc 9a;
  // the other eight bytes are 0.
  const uint32_t shortKey = enS::FromGuid(shortId);
  EXPECT_EQ(KeyText(shortKey, 100), "%341200007856bc9a" "0000000000000000");
  EXPECT_EQ(KeyText(shortKey, 1), "&341200007856bc9a" "0000000000000000");
  NodeId id;
  // Byte i is 0x10 * i + 15 - i, giving 0f, 1e, 2d and so on up to f0. All sixteen differ, so a
  // swapped pair would show.
  for (int i = 0; i < 16; ++i) id[i] = uint8_t(0x10 * (i & 15) + 15 - i);
  EXPECT_EQ(KeyText(enS::FromGuid(id), 100), "%0f1e2d3c4b5a69788796a5b4c3d2e1f0");
}

}  // namespace
