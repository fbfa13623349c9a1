#include "core/store/ValueKinds.h"

#include <array>

namespace {

struct KindNameEntry {
  uint8_t kind;
  std::u16string_view name;
};

constexpr KindNameEntry kNames[] = {
    {'a', u"adr"}, {'b', u"bln"}, {'c', u"cur"}, {'d', u"dte"}, {'e', u"err"}, {'f', u"fil"},
    {'g', u"rmv"}, {'h', u"sub"}, {'i', u"int"}, {'k', u"tkn"}, {'l', u"dbl"}, {'m', u"mpt"},
    {'n', u"ref"}, {'o', u"obj"}, {'p', u"pcd"}, {'q', u"clc"}, {'r', u"lbl"}, {'s', u"str"},
    {'t', u"lst"}, {'u', u"uid"}, {'v', u"sar"}, {'w', u"wrp"}, {'x', u"del"}, {'y', u"bin"},
    {'z', u"fnc"}};

// Kinds of the 64 type codes; "plain" differs for 4, 5, 45, 46, 50, 51.
constexpr std::array<uint8_t, 64> MakeKinds(bool plain) {
  std::array<uint8_t, 64> kinds{};
  for (uint8_t& kind : kinds) kind = 'e';
  for (int code : {0, 1, 3}) kinds[code] = 'o';
  kinds[2] = 'v';
  kinds[4] = plain ? 'o' : 'e';
  kinds[5] = plain ? 's' : 'w';
  kinds[6] = 'x';
  kinds[8] = kinds[9] = 'b';
  kinds[10] = 0;
  kinds[11] = 'g';
  for (int code : {12, 26, 34}) kinds[code] = 'l';
  for (int code : {13, 16, 17, 19, 20, 22, 24, 27, 30, 35, 39}) kinds[code] = 'i';
  for (int code : {14, 18, 21, 47, 48, 49, 56, 57, 58}) kinds[code] = 's';
  for (int code : {23, 28, 41}) kinds[code] = 'n';
  for (int code : {25, 32, 33, 36}) kinds[code] = 'd';
  kinds[31] = 'c';
  kinds[40] = kinds[42] = 'u';
  kinds[43] = 'a';
  kinds[45] = kinds[46] = plain ? 's' : 'r';
  kinds[50] = kinds[51] = plain ? 's' : 'f';
  for (int code : {59, 60, 63}) kinds[code] = 'y';
  return kinds;
}

constexpr std::array<uint8_t, 64> kKinds = MakeKinds(false);
constexpr std::array<uint8_t, 64> kPlainKinds = MakeKinds(true);

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool IsNodeKind(uint8_t kind) {
  return kind == 0 || kind == 'g' || kind == 'o' || kind == 'v' || kind == 'w' || kind == 'x';
}

bool IsNodeKindSet(uint8_t kind) { return kind != 0 && IsNodeKind(kind); }

bool IsTextKind(uint8_t kind) { return kind == 'f' || kind == 'r' || kind == 's'; }

bool IsReferenceKind(uint8_t kind) { return kind == 'a' || kind == 'n' || kind == 'u'; }

uint8_t KindFromName(std::u16string_view name) {
  for (const KindNameEntry& entry : kNames) {
    if (entry.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = Lower(name[i]) == entry.name[i];
    if (same) return entry.kind;
  }
  return 0;
}

std::u16string_view KindName(uint8_t kind) {
  for (const KindNameEntry& entry : kNames) {
    if (entry.kind == kind) return entry.name;
  }
  return {};
}

uint8_t KindLower(uint8_t kind) { return static_cast<uint8_t>(kind | 0x20); }

uint8_t TypeCodeKind(int code) { return code >= 0 && code < 64 ? kKinds[code] : 'e'; }

uint8_t TypeCodePlainKind(int code) { return code >= 0 && code < 64 ? kPlainKinds[code] : 'e'; }

int KindTypeCode(uint8_t kind) {
  switch (kind) {
    case 0: return 10;
    case 'a': return 43;
    case 'c': return 31;
    case 'd': return 32;
    case 'f': return 51;
    case 'g': return 11;
    case 'i': return 39;
    case 'l': return 34;
    case 'n': return 23;
    case 'o': return 1;
    case 'r': return 46;
    case 's': return 48;
    case 'u': return 42;
    case 'v': return 2;
    case 'w': return 5;
    case 'x': return 6;
    case 'y': return 63;
    default: return 255;
  }
}
