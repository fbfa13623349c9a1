/*
 * Turns store content into short, stable text that tests can compare, and supplies small helpers
 * for parsing documents and writing fixture files. A dump starts at one node and recurses through
 * its children, with each member and key rendered by the smaller functions. Functions that look up
 * nodes take the store lock themselves; it is re-entrant, so they may call one another.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/notation/ValueTextLoad.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/enS.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"

// Store dumps and fixture files shared by the tests of the text notation.
namespace notationtest {

inline std::string Hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

inline std::string IdHex(uint32_t handle) {
  // Held until the hex text is made, because the node pointer refers to memory of the store.
  StoreLockGuard lock;
  const stNode* node = ValuePool().NodePtr(handle);
  return node ? Hex(node->id.data(), 16) : std::string("-");
}

// Gives "%" and the id for a node key, the letters for a packed name, and "#" with the number for
// other keys.
inline std::string KeyName(uint32_t key) {
  if (enS::IsNodeKey(key)) return "%" + IdHex(key);
  char letters[33];
  // The form bit is added before decoding, so a packed key that lacks it gives the same letters.
  const int n = enS::ToText8(key | (enS::IsPackedName(key) ? enS::kKeyFormBit : 0), letters);
  return enS::IsPackedName(key) ? std::string(letters, size_t(n)) : "#" + std::to_string(key);
}

// One member as "KEY=k:value".
inline std::string MemberText(const CJValue& member) {
  std::string text = KeyName(member.Key()) + "=";
  const uint8_t kind = member.Kind();
  // Kind 0 is shown as the digit '0', as a zero byte would end up inside the text.
  text += kind ? char(kind) : '0';
  char number[40];
  switch (kind) {
    case 'i': case 'c': case 'd':
      // Hex of the unsigned 64-bit word: -1 appears as ffffffffffffffff.
      std::snprintf(number, sizeof number, ":%llx", (unsigned long long)member.Word64());
      text += number;
      break;
    case 'l':
      // %g keeps six significant digits, so 1.23456789 appears as 1.23457 and reals that differ
      // further down look alike.
      std::snprintf(number, sizeof number, ":%g", member.Real());
      text += number;
      break;
    case 'b':
      text += ":" + std::to_string(member.Word(0));
      break;
    case 'f': case 'r': case 's': case 'w': {
      int32_t length = 0;
      const char16_t* units = member.GetTextPtr(length);
      text += ":" + platform::Utf16ToUtf8(std::u16string_view(units ? units : u"", size_t(length)));
      break;
    }
    case 'y': {
      uint32_t length = 0;
      const uint8_t* bytes = member.GetBytes(length);
      text += ":" + Hex(bytes, bytes ? length : 0);
      break;
    }
    case 'u':
      text += ":" + IdHex(member.Word(0));
      break;
    case 'a':
      text += ":" + (member.Word(0) ? IdHex(member.Word(0)) : std::string("0"));
      // Words 2 to 5 of an address hold its keys; empty ones are skipped without leaving a dot.
      for (int i = 2; i < 6; ++i) {
        if (!enS::IsEmptyName(member.Word(i))) text += "." + KeyName(member.Word(i));
      }
      break;
    default:
      break;
  }
  return text;
}

// The node as "kind<keys>{members}[children]", children sorted by their texts; ids left out
// unless withIds.
inline std::string Dump(uint32_t handle, bool withIds = false, int depth = 0) {
  StoreLockGuard lock;
  CMMValPool& store = ValuePool();
  stNode* node = store.NodePtr(handle);
  // The depth limit ends the recursion if nodes contain one another in a circle.
  if (!node || depth > 50) return "none";
  std::string text;
  // Only the starting node writes its own key here; for a child the caller has already put the key
  // in front.
  if (depth == 0) text += KeyName(node->Key()) + ":";
  text += node->value.Kind() ? char(node->value.Kind()) : '0';
  if (withIds) text += "(" + IdHex(handle) + ")";
  if (node->keyCount > 0) {
    text += "<";
    for (uint32_t i = 0; i < node->keyCount; ++i) {
      text += (i ? " " : "") + KeyName(store.FurtherKeyAt(*node, i));
    }
    text += ">";
  }
  text += "{";
  for (uint32_t i = 0; i < node->memberCount; ++i) {
    text += (i ? " " : "") + MemberText(*store.MemberAt(*node, int32_t(i)));
  }
  text += "}";
  std::vector<std::string> children;
  const ChildSpan span = store.ChildRange(handle);
  for (int32_t i = span.first; i < span.end; ++i) {
    const uint32_t child = store.ChildAt(i);
    // A node listed among its own children would recurse into itself. The handle is masked because
    // the child list holds bare numbers.
    if (child == (handle & CMMValPool::kNumberMask)) continue;
    children.push_back(KeyName(store.NodePtr(child)->Key()) + ":" +
                       Dump(child, withIds, depth + 1));
  }
  // The store's order of children depends on their ids; sorting the texts makes dumps comparable
  // when ids differ.
  std::sort(children.begin(), children.end());
  if (!children.empty()) {
    text += "[";
    for (size_t i = 0; i < children.size(); ++i) text += (i ? " " : "") + children[i];
    text += "]";
  }
  return text;
}

// Parses a document into a new root (store mode) or into the writer.
inline bool Parse(std::string_view document, uint32_t& root, CValStreamWriter* writer = nullptr,
                  std::u16string_view basePath = {}) {
  ValueTextSource source;
  return ValueTextLoad(source, reinterpret_cast<const uint8_t*>(document.data()), document.size(),
                       root, basePath, writer);
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps line ends and zero bytes as given. The temporary stream is closed at the end
  // of the statement, so the file is complete on return.
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::u16string SystemPath(const std::filesystem::path& path) {
  return platform::FromOsPath(path.string());
}

}  // namespace notationtest
