/*
 * Checks that the service key is read from either of its two text forms, plain Z85 or a hex text
 * with the key sealed inside, and that a text that does not decode leaves the output all zeros.
 * Keys are made afresh by ZeroMQ, sealed here with libsodium, and compared with what
 * zmq_z85_decode gives.
 */
#include "messaging/channel/ServiceKey.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <zmq.h>

#include <string>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"

namespace {

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

struct KeyPair {
  char publicText[41];
  char secretText[41];
  KeyPair() { zmq_curve_keypair(publicText, secretText); }
};

// `z85` sealed with a random nonce and box key, as 224 hex digits.
std::string Seal(const std::string& z85) {
  // The layout is 24 bytes of nonce, 32 of box key, then 16 of authentication tag and 40 of sealed
  // text: 112 bytes, or 224 hex digits.
  unsigned char blob[112];
  randombytes_buf(blob, 56);
  crypto_secretbox_easy(blob + 56, reinterpret_cast<const unsigned char*>(z85.data()), z85.size(),
                        blob, blob + 24);
  char hex[225];
  sodium_bin2hex(hex, sizeof hex, blob, sizeof blob);
  return hex;
}

std::array<uint8_t, 32> Decoded(const char* z85) {
  std::array<uint8_t, 32> key{};
  zmq_z85_decode(key.data(), z85);
  return key;
}

TEST(ServiceKeyTest, BothFormsDecode) {
  ASSERT_GE(sodium_init(), 0);
  KeyPair pair;
  std::array<uint8_t, 32> key;
  ASSERT_TRUE(DecodeServerKey(Wide(pair.publicText), key));
  EXPECT_EQ(key, Decoded(pair.publicText));
  // Overwrites the first result, so the second decode has to fill the key itself.
  key.fill(7);
  ASSERT_TRUE(DecodeServerKey(Wide(Seal(pair.publicText)), key));
  EXPECT_EQ(key, Decoded(pair.publicText));
  EXPECT_TRUE(DecodeServerKey(kDefaultServiceKey, key));
}

TEST(ServiceKeyTest, KeysThatDoNotDecodeGiveZeros) {
  ASSERT_GE(sodium_init(), 0);
  KeyPair pair;
  std::string badHex = Seal(pair.publicText);
  badHex[10] = 'x';
  std::string badBox = Seal(pair.publicText);
  // Digit 200 lies in byte 100, inside the sealed text; the hex stays valid but authentication
  // fails.
  badBox[200] = badBox[200] == '0' ? '1' : '0';
  std::string badZ85 = pair.publicText;
  badZ85[3] = '"';  // not a Z85 character
  for (const std::string& text : {badHex, badBox, badZ85, std::string("short"), std::string()}) {
    std::array<uint8_t, 32> key;
    key.fill(5);
    EXPECT_FALSE(DecodeServerKey(Wide(text), key)) << text;
    EXPECT_EQ(key, (std::array<uint8_t, 32>{}));
  }
  // The length of a Z85 key, but with characters outside ASCII.
  std::u16string cyrillic(40, u'Ж');
  std::array<uint8_t, 32> key;
  EXPECT_FALSE(DecodeServerKey(cyrillic, key));
}

TEST(ServiceKeyTest, TheSettingIsRead) {
  KeyPair pair;
  RegWriteString(kRegUpdateServiceKey, Wide(pair.publicText));
  std::array<uint8_t, 32> key;
  ASSERT_TRUE(ReadServerKey(key));
  EXPECT_EQ(key, Decoded(pair.publicText));
  RegWriteString(kRegUpdateServiceKey, u"no key");
  EXPECT_FALSE(ReadServerKey(key));
}

}  // namespace
