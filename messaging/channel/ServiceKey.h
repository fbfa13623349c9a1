#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The update service's CURVE public key, as the setting "Update Service Key" holds it: 40 Z85
// characters, or sealed as 224 hex digits (24-byte nonce, 32-byte box key, 56-byte box that
// opens into the 40 characters).

// The setting's default: the sealed key of the service.
inline constexpr std::u16string_view kDefaultServiceKey =
    u"C7BED8AF0B88EE2B3B59562A6AA5FD83C4F0FC646C3DEB12E8E94FD2E2B7772D3ADC61C9755CAB29EA5D8892"
    u"9E95E44BB74FDD193C741EF6E4A577FB4F896AB0CA7CD9D28FFDA669E056C17A615A52F46103BF0D55B0149F"
    u"CF75DF0DCD7E0E9EB244D68A7EB5690592C681A1C3329B81";

// The 32 key bytes of `text` (either form) into `key`; false, with `key` zeroed, when it does
// not decode. Every buffer of the key text is wiped before returning.
bool DecodeServerKey(std::u16string_view text, std::array<uint8_t, 32>& key);

// The key of the setting "Update Service Key" (default kDefaultServiceKey) into `key`.
bool ReadServerKey(std::array<uint8_t, 32>& key);
