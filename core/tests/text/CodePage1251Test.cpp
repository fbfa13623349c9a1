#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>

#include "core/text/CodePage1251.h"

namespace {

// glibc's iconv in one direction; no value where it has no mapping.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (valid()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool valid() const { return handle_ != iconv_t(-1); }

  std::optional<std::string> Convert(std::string input) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char output[16];
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output;
    std::size_t outLeft = sizeof(output);
    if (iconv(handle_, &in, &inLeft, &out, &outLeft) == std::size_t(-1)) return std::nullopt;
    return std::string(output, out);
  }

 private:
  iconv_t handle_;
};

std::string Utf16Le(char16_t unit) { return std::string{char(unit & 0xFF), char(unit >> 8)}; }

TEST(CodePage1251, DecodesEveryByteAsGlibcDoes) {
  Iconv decoder("UTF-16LE", "CP1251");
  ASSERT_TRUE(decoder.valid()) << "glibc iconv has no CP1251";
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string text(1, char(byte));
    const std::u16string ours = FromCp1251(text);
    ASSERT_EQ(ours.size(), 1u);
    const std::optional<std::string> peer = decoder.Convert(text);
    if (byte == 0x98) {
      EXPECT_FALSE(peer.has_value());  // unassigned in the code page
      EXPECT_EQ(ours[0], char16_t(0x0098));
    } else {
      ASSERT_TRUE(peer.has_value());
      EXPECT_EQ(Utf16Le(ours[0]), *peer);
    }
  }
}

TEST(CodePage1251, EncodesEveryUnitAsGlibcDoes) {
  Iconv encoder("CP1251", "UTF-16LE");
  ASSERT_TRUE(encoder.valid());
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    if (unit >= 0xD800 && unit < 0xE000) continue;  // lone surrogates are no characters
    const unsigned char ours = Cp1251FromWideChar(char16_t(unit));
    const std::optional<std::string> peer = encoder.Convert(Utf16Le(char16_t(unit)));
    if (unit == 0x0098) {
      EXPECT_EQ(ours, 0x98);
    } else if (peer.has_value()) {
      ASSERT_EQ(peer->size(), 1u) << unit;
      EXPECT_EQ(ours, static_cast<unsigned char>((*peer)[0])) << unit;
    } else {
      EXPECT_EQ(ours, ' ') << unit;
    }
  }
}

TEST(CodePage1251, KnownBytesAndUnits) {
  const struct {
    unsigned char byte;
    char16_t unit;
  } cases[] = {{0x41, u'A'},   {0x00, 0x0000}, {0x7F, 0x007F}, {0xC0, 0x0410}, {0xFF, 0x044F},
               {0x88, 0x20AC}, {0xA8, 0x0401}, {0xB8, 0x0451}, {0xB9, 0x2116}, {0x98, 0x0098}};
  for (const auto& c : cases) {
    EXPECT_EQ(WideFromCp1251Text(reinterpret_cast<const char*>(&c.byte), 1),
              std::u16string(1, c.unit));
    EXPECT_EQ(Cp1251FromWideChar(c.unit), c.byte);
  }
  EXPECT_EQ(Cp1251FromWideChar(0x4E00), ' ');
  EXPECT_EQ(Cp1251FromWideChar(0xFFFF), ' ');
  EXPECT_EQ(Cp1251FromWideChar(0x0080), ' ');
  EXPECT_EQ(Cp1251FromWideChar(0x0032), '2');
}

TEST(CodePage1251, EveryByteComesBack) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(char(byte));
  const std::u16string wide = FromCp1251(all);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(ToCp1251(wide), all);
  EXPECT_EQ(FromCp1251("1\x98"), u"1\u0098");  // no longer reads as the digit 2
}

TEST(CodePage1251, LengthFormsAndNullTexts) {
  std::u16string wide = u"old";
  WideFromCp1251("\xCC\xE8\xF0", -1, wide);
  EXPECT_EQ(wide, u"Мир");
  WideFromCp1251("\xCC\xE8\xF0", 2, wide);
  EXPECT_EQ(wide, u"Ми");
  WideFromCp1251(nullptr, 5, wide);
  EXPECT_EQ(wide, u"");
  WideFromCp1251String(std::string("a\0b", 3), wide);
  EXPECT_EQ(wide, std::u16string(u"a\0b", 3));
  EXPECT_EQ(WideFromCp1251Text(nullptr, -1), u"");

  std::string narrow = "old";
  Cp1251FromWide(u"Мир\u4E00", -1, narrow);
  EXPECT_EQ(narrow, "\xCC\xE8\xF0 ");
  Cp1251FromWide(u"Мир", 1, narrow);
  EXPECT_EQ(narrow, "\xCC");
  Cp1251FromWide(nullptr, -1, narrow);
  EXPECT_EQ(narrow, "");
  Cp1251FromWideString(u"€ 5", narrow);
  EXPECT_EQ(narrow, "\x88 5");
  EXPECT_EQ(WideToCp1251Text(u"ёЁ", 2), "\xB8\xA8");
  EXPECT_EQ(WideToCp1251Text(nullptr, 3), "");
}

// Into caller's room: every byte as FromCp1251 gives it, cut where the room ends.
TEST(CodePage1251, WidensIntoGivenRoom) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  char16_t room[256];
  EXPECT_EQ(WideFromCp1251Into(all, room), FromCp1251(all));
  char16_t small[3] = {u'x', u'x', u'x'};
  EXPECT_EQ(WideFromCp1251Into("\xCC\xE8\xF0\xFF", std::span(small, 2)), u"Ми");
  EXPECT_EQ(small[2], u'x');
  EXPECT_EQ(WideFromCp1251Into("", room), u"");
}

}  // namespace
