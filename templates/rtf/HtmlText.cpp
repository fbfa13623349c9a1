#include "templates/rtf/HtmlText.h"

#include <array>
#include <cstdint>

#include "core/text/CodePage1251.h"

namespace {

// Longest entity name looked through for its ";", characters.
constexpr size_t kMaxEntity = 32;
// A numeric entity's value is cut here while it is read; anything above 16 bits has no character.
constexpr int64_t kMaxEntityValue = 1 << 20;

std::string_view EntityOf(unsigned char byte) {
  switch (byte) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case 10:
    case 11:
      return "</p><p>";
    case 145:
      return "&lsquo;";
    case 146:
      return "&rsquo;";
    case 147:
      return "&ldquo;";
    case 148:
      return "&rdquo;";
    case 150:
      return "&ndash;";
    case 151:
      return "&mdash;";
    case 160:
      return "&nbsp;";
    default:
      return {};
  }
}

struct NamedEntity {
  std::string_view name;
  char byte;
};

constexpr std::array<NamedEntity, 12> kNamed = {{
    {"quot", '"'},
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"ndash", '\x96'},
    {"mdash", '\x97'},
    {"emsp", ' '},
    {"ensp", ' '},
    {"lsquo", '\x91'},
    {"rsquo", '\x92'},
    {"ldquo", '\x93'},
    {"rdquo", '\x94'},
}};

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The numeric entity whose digits (or "x" and hex digits) start at `at`; returns where reading
// goes on (after its ";", or where the digits stop when there is none).
size_t NumericEntity(std::string_view html, size_t at, std::string& out) {
  const bool hex = at < html.size() && (html[at] == 'x' || html[at] == 'X');
  if (hex) ++at;
  int64_t value = 0;
  bool any = false;
  while (at < html.size() && DigitValue(html[at], hex) >= 0) {
    if (value < kMaxEntityValue) value = value * (hex ? 16 : 10) + DigitValue(html[at], hex);
    any = true;
    ++at;
  }
  if (any) {
    if (value <= 255) {
      out += static_cast<char>(value);
    } else if (value <= 0xFFFF) {
      out += static_cast<char>(Cp1251FromWideChar(static_cast<char16_t>(value)));
    } else {
      out += ' ';
    }
  }
  if (at < html.size() && html[at] == ';') ++at;
  return at;
}

// The named entity whose name starts at `at`; returns where reading goes on: after its ";"
// within kMaxEntity characters, else after a known name, else at `at` (the "&" alone is
// dropped).
size_t NamedEntityAt(std::string_view html, size_t at, std::string& out) {
  const std::string_view rest = html.substr(at);
  size_t known = 0;
  for (const NamedEntity& entity : kNamed) {
    if (rest.starts_with(entity.name)) {
      out += entity.byte;
      known = entity.name.size();
      break;
    }
  }
  const size_t end = rest.substr(0, kMaxEntity + 1).find(';');
  if (end != std::string_view::npos) return at + end + 1;
  return at + known;
}

}  // namespace

std::string HtmlEscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  bool open = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 192) {
      if (!open) out += "<span lang=RU>";
      open = true;
      out += c;
      continue;
    }
    if (open && byte >= '0' && byte <= 'z') {
      out += "</span>";
      open = false;
    }
    if (byte == 13) continue;
    if (const std::string_view entity = EntityOf(byte); !entity.empty()) {
      out += entity;
    } else {
      out += c;
    }
  }
  if (open) out += "</span>";
  return out;
}

std::string HtmlToPlain(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '\r' || c == '\n') {
      ++i;
    } else if (c == '<') {
      if (i + 2 < html.size() && html[i + 1] == '/' && (html[i + 2] == 'p' || html[i + 2] == 'P')) {
        out += "\r\n";
      }
      const size_t end = html.find('>', i + 1);
      i = end == std::string_view::npos ? html.size() : end + 1;
    } else if (c == '&' && i + 1 < html.size() && html[i + 1] == '#') {
      i = NumericEntity(html, i + 2, out);
    } else if (c == '&') {
      i = NamedEntityAt(html, i + 1, out);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}
