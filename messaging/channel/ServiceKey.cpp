/*
 * Decodes the service key from either text form, both of which end in FromZ85. Any failure along
 * the way leaves ok false, so the key is zeroed once at the end, after the text buffers are wiped.
 */
#include "messaging/channel/ServiceKey.h"

#include <sodium.h>
#include <zmq.h>

#include <string>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"

namespace {

// Z85 characters (40 and a terminating zero) into the key.
bool FromZ85(char (&z85)[41], std::array<uint8_t, 32>& key) {
  z85[40] = 0;
  return zmq_z85_decode(key.data(), z85) != nullptr;
}

}  // namespace

bool DecodeServerKey(std::u16string_view text, std::array<uint8_t, 32>& key) {
  sodium_memzero(key.data(), key.size());
  char z85[41];
  sodium_memzero(z85, sizeof z85);
  bool ok = false;
  if (text.size() == 40) {
    ok = true;
    for (size_t i = 0; i < 40; ++i) {
      if (text[i] < 0x21 || text[i] > 0x7E) ok = false;
      z85[i] = static_cast<char>(text[i]);
    }
    ok = ok && FromZ85(z85, key);
  } else if (text.size() == 224) {
    char hex[225];
    uint8_t sealed[112];
    size_t length = 0;
    // A character outside ASCII becomes '?', which sodium_hex2bin rejects, so it cannot turn into
    // a digit when narrowed.
    for (size_t i = 0; i < 224; ++i) hex[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    hex[224] = 0;
    unsigned char opened[40];
    // The box is 16 authentication bytes and 40 characters, 56 in all, so opened is filled
    // exactly; an altered box fails to open and leaves ok false.
    if (sodium_hex2bin(sealed, sizeof sealed, hex, 224, nullptr, &length, nullptr) == 0 &&
        length == sizeof sealed &&
        crypto_secretbox_open_easy(opened, sealed + 56, 56, sealed, sealed + 24) == 0) {
      for (size_t i = 0; i < 40; ++i) z85[i] = static_cast<char>(opened[i]);
      ok = FromZ85(z85, key);
    }
    sodium_memzero(hex, sizeof hex);
    sodium_memzero(sealed, sizeof sealed);
    sodium_memzero(opened, sizeof opened);
  }
  sodium_memzero(z85, sizeof z85);
  if (!ok) sodium_memzero(key.data(), key.size());
  return ok;
}

bool ReadServerKey(std::array<uint8_t, 32>& key) {
  std::u16string text = RegReadString(kRegUpdateServiceKey, kDefaultServiceKey);
  const bool ok = DecodeServerKey(text, key);
  sodium_memzero(text.data(), text.size() * sizeof(char16_t));
  return ok;
}
