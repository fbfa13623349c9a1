/*
 * Checks two ways of writing bytes as text: an escaped form that can stand inside a C string
 * literal, and a base64 form without padding. EscapeBytesToText yields text, length and CRC, which
 * go into a C256Decode together with the size and the compression flag, and DecodeTextBlob turns
 * that block back into bytes or gives nothing when any part disagrees. MakeDecodeCall builds the
 * same block from a file as a line of C++ source, and FileToText64 gives a file's base64 form.
 * zlib and the base64 command serve as independent references.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/files/CGzipBuffer.h"
#include "core/text/CodePage1251.h"
#include "core/files/TextBlob.h"
#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using filetest::Bytes;

Bytes AllByteValues() {
  Bytes bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

uint32_t ZlibCrc(const Bytes& bytes) {
  // Calling crc32 with a null buffer gives zlib's starting value for the real call.
  return static_cast<uint32_t>(::crc32(::crc32(0, nullptr, 0), bytes.data(), uInt(bytes.size())));
}

// The block of `bytes`, gzip-compressed first when `compressed`; `escaped` keeps the text alive.
C256Decode BlockOf(const Bytes& bytes, bool compressed, EscapedBytes& escaped) {
  if (compressed) {
    CGzipBuffer packed(bytes.data(), bytes.size());
    escaped = EscapeBytesToText(packed.Data(), packed.Size());
  } else {
    escaped = EscapeBytesToText(bytes.data(), bytes.size());
  }
  // The size is that of the original input, but the CRC covers the bytes that were escaped, which
  // is the gzip member when the block is compressed. The block is given a bare pointer into
  // escaped.text, so that string must not change or go away while the block is in use.
  return C256Decode(compressed, int32_t(bytes.size()), escaped.crc, escaped.text.c_str(),
                    int32_t(escaped.length));
}

void ExpectCleanText(const EscapedBytes& escaped) {
  // The length counts the terminating zero, so an empty text has length 1.
  EXPECT_EQ(escaped.length, int64_t(escaped.text.size()) + 1);
  for (char c : escaped.text) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative and
    // fail the test for 32.
    const auto byte = static_cast<uint8_t>(c);
    ASSERT_TRUE(byte >= 32 && c != '"' && c != '\\') << int(byte);
  }
}

TEST(EscapeBytesToText, WritesTheFixedSubstitution) {
  // A zero byte becomes the single character 0, which is why a real 0 has to be escaped itself, as
  // #Y. Bytes 1 to 10 become # and a digit, 11 to 31 become # and a letter from A to U: 0x1F is
  // 31, twenty places after 11, hence U. The letters V to Z stand for the five printable
  // characters that need an escape.
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {std::string(1, '\0'), "0"},
      {"\x01", "#0"},
      {"\x09", "#8"},
      {"\x0A", "#9"},
      {"\x0B", "#A"},
      {"\x1F", "#U"},
      {"\"", "#V"},
      {"#", "#W"},
      {"'", "#X"},
      {"0", "#Y"},
      {"\\", "#Z"},
      {"Az9 ~\x7F", "Az9 ~\x7F"},
      {"\x80\xC0\xFF", "\x80\xC0\xFF"},
      {std::string("a\0b", 3), "a0b"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EscapedBytes escaped = EscapeBytesToText(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(escaped.text, c.text) << c.text;
    EXPECT_EQ(escaped.length, int64_t(c.text.size()) + 1);
  }
}

TEST(EscapeBytesToText, TheCrcIsTheStandardCrc32OfTheInput) {
  for (size_t n : {0u, 1u, 3u, 256u, 5000u}) {
    Bytes bytes = filetest::RandomBytes(n, uint32_t(n) + 1);
    EXPECT_EQ(EscapeBytesToText(bytes.data(), bytes.size()).crc, ZlibCrc(bytes)) << n;
  }
  // A fixed value checks the CRC without going through the zlib helper.
  EXPECT_EQ(EscapeBytesToText("abc", 3).crc, 0x352441C2u);
}

TEST(DecodeTextBlob, RoundTripsAllByteValuesAndRandomDataPlainAndCompressed) {
  // The last input doubles in size, since each 0 is written as #Y: 3000 bytes give 6000 characters
  // and a length of 6001.
  std::vector<Bytes> inputs = {AllByteValues(), Bytes{}, Bytes{0}, Bytes(3000, '0')};
  for (size_t n : {1u, 2u, 3u, 35u, 1000u, 4096u, 65535u, 65536u}) {
    inputs.push_back(filetest::RandomBytes(n, uint32_t(n)));
  }
  std::mt19937 random(5);
  for (int i = 0; i < 20; ++i) {
    inputs.push_back(filetest::RandomBytes(random() % 65537, random()));
  }
  for (const Bytes& input : inputs) {
    for (bool compressed : {false, true}) {
      EscapedBytes escaped;
      C256Decode block = BlockOf(input, compressed, escaped);
      ExpectCleanText(escaped);
      std::optional<Bytes> decoded = DecodeTextBlob(block);
      ASSERT_TRUE(decoded.has_value()) << input.size() << " " << compressed;
      EXPECT_EQ(*decoded, input) << input.size() << " " << compressed;
    }
  }
}

TEST(DecodeTextBlob, AnyMismatchGivesNone) {
  const Bytes input = filetest::RandomBytes(777, 3);
  for (bool compressed : {false, true}) {
    EscapedBytes escaped;
    const C256Decode good = BlockOf(input, compressed, escaped);
    ASSERT_TRUE(DecodeTextBlob(good).has_value());
    // Each case changes one argument of a block that has just been decoded, so the refusal is due
    // to that argument alone. In the case of the cut text, the length equals the number of
    // characters and leaves no room for the final zero.
    struct Case {
      const char* what;
      C256Decode block;
    } cases[] = {
        {"wrong CRC", C256Decode(compressed, good.size, good.crc ^ 1, good.text, good.length)},
        {"size too small", C256Decode(compressed, good.size - 1, good.crc, good.text, good.length)},
        {"size too large", C256Decode(compressed, good.size + 1, good.crc, good.text, good.length)},
        {"negative size", C256Decode(compressed, -1, good.crc, good.text, good.length)},
        {"text cut", C256Decode(compressed, good.size, good.crc, good.text, good.length - 1)},
        {"no text", C256Decode(compressed, good.size, good.crc, nullptr, good.length)},
        {"zero length", C256Decode(compressed, good.size, good.crc, good.text, 0)},
    };
    for (const Case& c : cases) {
      EXPECT_FALSE(DecodeTextBlob(c.block).has_value()) << c.what << " " << compressed;
    }
  }
  // A compressed block read as plain bytes has the wrong size.
  EscapedBytes escaped;
  // The CRC covers the packed bytes and so still matches here; the size is that of the unpacked
  // input and does not.
  const C256Decode packed = BlockOf(input, true, escaped);
  EXPECT_FALSE(
      DecodeTextBlob(C256Decode(false, packed.size, packed.crc, packed.text, packed.length))
          .has_value());
}

TEST(DecodeTextBlob, AnEscapeOutsideTheSubstitutionGivesNone) {
  // The character after # is in turn a lower-case letter, a punctuation mark, a second #, the end
  // of the text, a byte above ASCII and a tilde.
  for (std::string text : {"ab#a", "ab#!", "ab##", "ab#", "#\x80", "#~"}) {
    // The CRC and size are those of the text's other characters, so only the escape is wrong.
    const Bytes rest = filetest::ToBytes("ab");
    C256Decode block(false, 2, ZlibCrc(rest), text.c_str(), int32_t(text.size()) + 1);
    EXPECT_FALSE(DecodeTextBlob(block).has_value()) << text;
  }
  // The same block with a sound escape decodes.
  C256Decode good(false, 3, ZlibCrc(filetest::ToBytes("ab#")), "ab#W", 5);
  EXPECT_EQ(DecodeTextBlob(good), filetest::ToBytes("ab#"));
}

TEST(DecodeTextBlob, StopsAtTheTextsZeroByte) {
  const char text[] = "abc\0def";
  // sizeof gives 8: seven characters, one of them the inner zero, and the terminator. The decoder
  // must not go on to "def", although the length covers it.
  C256Decode block(false, 3, ZlibCrc(filetest::ToBytes("abc")), text, int32_t(sizeof text));
  EXPECT_EQ(DecodeTextBlob(block), filetest::ToBytes("abc"));
}

TEST(EncodeText64, GivesOneCharacterPerSixBitsWithoutPadding) {
  struct Case {
    // Bits are taken six at a time from the top and the last group is filled up with zeros. For
    // "f", 0x66 is 01100110, which splits into 011001 = 25 = Z and 100000 = 32 = g.
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"f", "Zg"},
      {"fo", "Zm8"},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg"},
      {"fooba", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy"},
      {"\xFF\xFF\xFF", "////"},
      {"\xFB\xEF\xBE", "++++"},
      {std::string(3, '\0'), "AAAA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeText64(c.bytes.data(), c.bytes.size()), c.text) << c.text;
  }
  // With the final zero byte: 1, 3, 4, 5 characters for 0 to 3 bytes.
  for (size_t n : {0u, 1u, 2u, 3u}) {
    EXPECT_EQ(EncodeText64("abc", n).size() + 1, std::vector<size_t>({1, 3, 4, 5})[n]);
  }
}

TEST(EncodeText64, EqualsCoreutilsBase64WithoutPaddingOnRandomData) {
  const fs::path folder = testsupport::MakeScratchFolder("text64");
  for (size_t n : {1u, 2u, 3u, 4u, 5u, 57u, 1000u, 4099u, 65536u}) {
    const Bytes bytes = filetest::RandomBytes(n, uint32_t(n) * 7);
    const fs::path path = folder / ("r" + std::to_string(n));
    filetest::WriteBytes(path, bytes);
    std::string expected = filetest::ShellOutput("base64 -w0 " + filetest::Quoted(path));
    // Neither = nor a line break is a base64 digit, so stripping them from the end loses no data.
    while (!expected.empty() && (expected.back() == '=' || expected.back() == '\n')) {
      expected.pop_back();
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(EncodeText64(bytes.data(), bytes.size()), expected) << n;
  }
}

class TextBlobFileTest : public ::testing::Test {
 protected:
  // The functions under test take their paths in code page 1251, so names used here must be
  // expressible in it.
  std::string PathOf(const char* name) { return ToCp1251(filetest::Name(folder_ / name)); }

  fs::path folder_ = testsupport::MakeScratchFolder("blobfile");
};

TEST_F(TextBlobFileTest, FileToText64EqualsTheFormOfItsBytes) {
  const Bytes bytes = filetest::RandomBytes(10'000, 11);
  filetest::WriteBytes(folder_ / "Рисунок.bmp", bytes);
  filetest::WriteBytes(folder_ / "empty", "");
  EXPECT_EQ(FileToText64(PathOf("Рисунок.bmp")), EncodeText64(bytes.data(), bytes.size()));
  // An empty file gives an empty string, a missing one gives no value; callers can tell the two
  // apart.
  EXPECT_EQ(FileToText64(PathOf("empty")), "");
  EXPECT_EQ(FileToText64(PathOf("missing")), std::nullopt);
}

TEST_F(TextBlobFileTest, MakeDecodeCallWritesTheDeclarationLine) {
  filetest::WriteBytes(folder_ / "abc", "a\"0\\");
  // CRC-32 of the four bytes a " 0 \ (checked against zlib below).
  const uint32_t crc = ZlibCrc(filetest::ToBytes("a\"0\\"));
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X", crc);
  const std::string expected =
      std::string("C256Decode kAbc(false, 4, ") + hex + ", \"a#V#Y#Z\", 8);";
  EXPECT_EQ(MakeDecodeCall("kAbc", PathOf("abc"), false), expected);
  // The compressed form would be longer than the file: the plain one is used.
  EXPECT_EQ(MakeDecodeCall("kAbc", PathOf("abc"), true), expected);

  filetest::WriteBytes(folder_ / "empty", "");
  EXPECT_EQ(MakeDecodeCall("kEmpty", PathOf("empty"), true),
            "C256Decode kEmpty(false, 0, 0x0, \"\", 1);");
  EXPECT_EQ(MakeDecodeCall("kNone", PathOf("missing"), false), std::nullopt);
}

TEST_F(TextBlobFileTest, MakeDecodeCallCompressesWhenThatIsShorter) {
  const Bytes bytes(5000, 'x');
  filetest::WriteBytes(folder_ / "x", bytes);
  std::optional<std::string> line = MakeDecodeCall("k", PathOf("x"), true);
  ASSERT_TRUE(line.has_value());
  // rfind with position 0 matches only at the very start, so this is a prefix test.
  EXPECT_EQ(line->rfind("C256Decode k(true, 5000, 0x", 0), 0u) << *line;
  EXPECT_LT(line->size(), 200u);
  // Taken apart again, the line's text and numbers give the file back.
  const size_t open = line->find('"'), close = line->rfind('"');
  const std::string text = line->substr(open + 1, close - open - 1);
  const uint32_t crc = uint32_t(std::stoul(line->substr(line->find("0x") + 2), nullptr, 16));
  // Adding 3 skips the closing quote, the comma and the blank; stoi then stops at the bracket.
  const int32_t length = std::stoi(line->substr(close + 3));
  EXPECT_EQ(length, int32_t(text.size()) + 1);
  EXPECT_EQ(DecodeTextBlob(C256Decode(true, 5000, crc, text.c_str(), length)), bytes);
}

}  // namespace
