#include "core/text/CodePage1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// UTF-16 code points of the bytes 0x80-0xFF.
constexpr std::array<char16_t, 128> kHighBytes = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

// All 256 bytes as UTF-16 units.
constexpr std::array<char16_t, 256> MakeDecodeTable() {
  std::array<char16_t, 256> table{};
  for (int i = 0; i < 128; ++i) {
    table[i] = char16_t(i);
    table[i + 128] = kHighBytes[i];
  }
  return table;
}

constexpr std::array<char16_t, 256> kDecode = MakeDecodeTable();

struct ReversePair {
  char16_t unit;
  unsigned char byte;
};

// The bytes 0x80-0xFF as (code point, byte) pairs sorted by code point.
constexpr std::array<ReversePair, 128> MakeReverseTable() {
  std::array<ReversePair, 128> table{};
  for (int i = 0; i < 128; ++i) {
    table[i] = {kHighBytes[i], static_cast<unsigned char>(i + 128)};
  }
  std::sort(table.begin(), table.end(),
            [](const ReversePair& a, const ReversePair& b) { return a.unit < b.unit; });
  return table;
}

constexpr std::array<ReversePair, 128> kReverse = MakeReverseTable();

// Replaces `out` with each of `length` units of `text` (-1: up to the NUL) mapped by `map`.
template <class From, class To, class Map>
void MapUnits(const From* text, std::ptrdiff_t length, std::basic_string<To>& out, Map map) {
  out.clear();
  if (text == nullptr) return;
  std::size_t n = 0;
  if (length >= 0) {
    n = std::size_t(length);
  } else {
    while (text[n] != 0) ++n;
  }
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = map(text[i]);
}

char16_t DecodeByte(char byte) { return kDecode[static_cast<unsigned char>(byte)]; }

char EncodeUnit(char16_t unit) { return static_cast<char>(Cp1251FromWideChar(unit)); }

}  // namespace

void WideFromCp1251(const char* bytes, std::ptrdiff_t length, std::u16string& out) {
  MapUnits(bytes, length, out, DecodeByte);
}

void WideFromCp1251String(std::string_view text, std::u16string& out) {
  WideFromCp1251(text.data(), std::ptrdiff_t(text.size()), out);
}

std::u16string FromCp1251(std::string_view text) {
  std::u16string out;
  WideFromCp1251String(text, out);
  return out;
}

std::u16string_view WideFromCp1251Into(std::string_view text, std::span<char16_t> room) {
  const std::size_t n = std::min(text.size(), room.size());
  for (std::size_t i = 0; i < n; ++i) room[i] = DecodeByte(text[i]);
  return {room.data(), n};
}

std::u16string WideFromCp1251Text(const char* bytes, std::ptrdiff_t length) {
  std::u16string out;
  WideFromCp1251(bytes, length, out);
  return out;
}

unsigned char Cp1251FromWideChar(char16_t unit) {
  if (unit < 0x80) return static_cast<unsigned char>(unit);
  if (unit < kReverse.front().unit || unit > kReverse.back().unit) return ' ';
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), unit,
                             [](const ReversePair& pair, char16_t u) { return pair.unit < u; });
  return (it != kReverse.end() && it->unit == unit) ? it->byte : ' ';
}

bool FitsCp1251(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char16_t unit) { return unit == u' ' || Cp1251FromWideChar(unit) != ' '; });
}

void Cp1251FromWide(const char16_t* text, std::ptrdiff_t length, std::string& out) {
  MapUnits(text, length, out, EncodeUnit);
}

void Cp1251FromWideString(std::u16string_view text, std::string& out) {
  Cp1251FromWide(text.data(), std::ptrdiff_t(text.size()), out);
}

std::string ToCp1251(std::u16string_view text) {
  std::string out;
  Cp1251FromWideString(text, out);
  return out;
}

std::string WideToCp1251Text(const char16_t* text, std::ptrdiff_t length) {
  std::string out;
  Cp1251FromWide(text, length, out);
  return out;
}
