/*
 * Writes a node tree of the value store as JSON text into a byte buffer, and passes reading on to
 * JsonReader. JsonWriteDoc puts the byte-order mark and then recurses from node to container to
 * member values and child nodes, each level indenting its own lines. A container asks whether an
 * item has a form before it writes the item's comma and name, so the tests for a form and the
 * writing functions must agree on the kinds. The nested functions take the store lock again while
 * the outer one holds it.
 */
#include "core/notation/JsonTextForm.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/WaitCursor.h"
#include "core/memory/ByteBuffer.h"
#include "core/memory/ByteBufferText.h"
#include "core/memory/StoreLock.h"
#include "core/notation/JsonReader.h"
#include "core/notation/TextQuoting.h"
#include "core/store/CJMemberCursor.h"
#include "core/store/CJPath.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "core/text/Currency.h"
#include "core/time/CDateTime.h"

namespace {

void Put(JsonWriter& writer, std::string_view text) {
  writer.buffer.Append(text.data(), int64_t(text.size()));
}

void PutLayout(JsonWriter& writer, std::string_view pretty, std::string_view compact) {
  Put(writer, writer.pretty ? pretty : compact);
}

// A typed string: its "~" is not doubled.
void PutTyped(JsonWriter& writer, std::u16string_view text) {
  // Doubling is off because this "~" is the marker of a kind; doubled, it would read back as plain
  // text. Control characters are still escaped.
  PutQuotedText(writer.buffer, text.data(), int32_t(text.size()), QuoteOptions{false, true});
}

// Widens each char to one UTF-16 unit, which holds for ASCII only; a multi-byte UTF-8 sequence
// would not survive it.
void PutTyped8(JsonWriter& writer, std::string_view text) {
  PutTyped(writer, std::u16string(text.begin(), text.end()));
}

// The name of a key: "@" and a packed name's letters (also for keys without a name), or "%" and
// a node key's id text; then the separator, which carries the letter of a file name's kind.
void PutName(JsonWriter& writer, uint32_t key, uint8_t kind = 0) {
  std::u16string name = enS::IsNodeKey(key) ? u"%" : u"@";
  name += enS::FormatKey(key);
  // The first character is "@" or "%", so the doubling of a leading "~" cannot touch a name.
  ValueTextQuote(writer.buffer, name.data(), int32_t(name.size()));
  PutNameSeparator(writer.buffer, char(kind), writer.pretty);
}

// The shortest text that reads back to the same double, always with "." and a fraction or an
// exponent so that it reads back as a real.
void PutReal(JsonWriter& writer, double real) {
  // JSON has no infinity or NaN; they become null and their difference is lost.
  if (!std::isfinite(real)) {
    Put(writer, "null");
    return;
  }
  char text[40];
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of room.
  const auto result = std::to_chars(text, text + sizeof text - 2, real);
  std::string_view written(text, size_t(result.ptr - text));
  Put(writer, written);
  // 5.0 converts to "5" and becomes "5.0"; 1e+100 already has its "e" and stays as it is.
  if (written.find_first_of(".e") == std::string_view::npos) Put(writer, ".0");
}

void PutInteger(JsonWriter& writer, int64_t number) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, number);
  Put(writer, std::string_view(text, size_t(result.ptr - text)));
}

std::string DateText(const CDateTime& date) {
  const CDateTime::Parts parts = date.GetParts();
  char text[64];
  // The era mark follows the day directly, before any time. 4 March 2021 at 05:06:07 gives
  // "~#2021-03-04 05:06:07"; without a time the text ends after the day.
  int n = std::snprintf(text, sizeof text, "~#%04d-%02d-%02d%s", parts.year, parts.month,
                        parts.day, parts.ad ? "" : "BC");
  if (parts.HasTime()) {
    std::snprintf(text + n, sizeof text - size_t(n), " %02d:%02d:%02d", parts.hour,
                  parts.minute, parts.second);
  }
  return text;
}

std::string IdText(uint32_t handle) {
  std::string text;
  IdTextA(handle, text);
  return text;
}

// The keys of a path joined by ".", up to the first that is no packed name.
std::string PathKeys(const CJPath& path) {
  std::string text;
  // Stopping at the first unusable key keeps empty elements out of the text. When that is the
  // first key the result is empty, which JsonHasForm takes as "no form".
  for (int i = 0; i < 4 && enS::IsPackedName(path.keys[i]) && !enS::IsEmptyName(path.keys[i]);
       ++i) {
    char letters[33];
    const int n = enS::ToText8(path.keys[i], letters);
    if (i > 0) text += '.';
    text.append(letters, size_t(n));
  }
  return text;
}

// A child node has a JSON text.
bool ChildHasForm(CMMValPool& pool, uint32_t child) {
  const stNode* record = pool.NodePtr(child);
  if (!record || pool.IsNodeEmpty(child)) return false;
  const uint8_t kind = record->value.Kind();
  // These kinds must match the cases of JsonWriteNode; a kind accepted only here would leave a
  // name without a value.
  return kind == 'o' || kind == 'v' || kind == 'g' || kind == 'x';
}

// The items of an object or array: members with a form, then children with a form; names only
// in objects.
void WriteContainer(JsonWriter& writer, uint32_t node, int level, bool object) {
  StoreLockGuard lock;
  CMMValPool& pool = ValuePool();
  if (!pool.NodePtr(node)) return;
  CJMemberCursor members;
  members.Init(node);
  const ChildSpan span = pool.ChildRange(node);
  // A node without members and children gets no brackets at all, while one whose items all lack a
  // form still gets an empty pair.
  if (members.Count() == 0 && span.count == 0) return;
  PutLayout(writer, object ? "{\r\n" : "[\r\n", object ? "{" : "[");
  bool first = true;
  // The comma goes before each item but the first, so skipped items leave none behind. Call this
  // only once the item is certain to be written.
  auto startItem = [&](uint32_t key, uint8_t kind) {
    if (!first) PutLayout(writer, ",\r\n", ",");
    first = false;
    if (writer.pretty) PutIndent(writer.buffer, level + 1);
    if (object) PutName(writer, key, kind);
  };
  for (int32_t i = 0; i < members.Count(); ++i) {
    const CJValue& value = members.At(i);
    // In an array a file name's kind letter stands before it; an 'r' or 'w' member is its
    // letter alone.
    const bool letter = !object && IsFileKind(char(value.Kind()));
    // The letter is tested first because 'r' and 'w' have no form by JsonHasForm and would be
    // dropped here, as they are in an object.
    if (!letter && !JsonHasForm(value)) continue;
    startItem(value.Key(), value.Kind());
    if (letter) {
      const char kind = char(value.Kind());
      Put(writer, std::string_view(&kind, 1));
      // Only 'f' goes on to its quoted text, giving for example f"a.txt".
      if (kind != 'f') continue;
    }
    JsonWriteValue(writer, value);
  }
  // Children share the first flag with the members, so a comma joins the two groups when both
  // wrote something.
  for (int32_t i = span.first; i < span.end; ++i) {
    const uint32_t child = pool.ChildAt(i);
    if (!ChildHasForm(pool, child)) continue;
    startItem(pool.NodePtr(child)->Key(), 0);
    JsonWriteNode(writer, child, level + 1);
  }
  // Items do not end their own line, since a comma may follow. Without items the opening bracket
  // has already ended it.
  if (!first && writer.pretty) Put(writer, "\r\n");
  if (writer.pretty) PutIndent(writer.buffer, level);
  Put(writer, object ? "}" : "]");
}

}  // namespace

// Each kind accepted here needs a case in JsonWriteValue that writes something, because
// WriteContainer has put the name by then.
bool JsonHasForm(const CJValue& value) {
  switch (value.Kind()) {
    case 0: case 'b': case 'i': case 'l': case 'c': case 'd': case 's': case 'f':
    case 'u': case 'n': case 'g': case 'x': case 'y':
      return true;
    case 'a': {
      CJPath path;
      path.FromValue(value);
      return !PathKeys(path).empty();
    }
    default:
      return false;
  }
}

void JsonWriteValue(JsonWriter& writer, const CJValue& value) {
  switch (value.Kind()) {
    case 0:
      Put(writer, "null");
      return;
    case 'b':
      // Either 32-bit half being non-zero makes the value true.
      Put(writer, value.Word(0) != 0 || value.Word(1) != 0 ? "true" : "false");
      return;
    case 'i':
      PutInteger(writer, value.Word64());
      return;
    case 'l':
      PutReal(writer, value.Real());
      return;
    case 'c':
      PutTyped8(writer, "~$" + FormatCurrencyA(value.Word64()));
      return;
    case 'd':
      PutTyped8(writer, DateText(CDateTime(value.Word64())));
      return;
    case 's':
    case 'f': {
      int32_t length = 0;
      const char16_t* text = value.GetTextPtr(length);
      // A plain text "~x" goes out as "~~x", which keeps it apart from the typed strings.
      ValueTextQuote(writer.buffer, text, length);
      return;
    }
    case 'u':
      PutTyped8(writer, "~%" + IdText(value.Word(0)));
      return;
    case 'n': {
      // A non-zero first word is a node handle and is turned into that node's key; otherwise the
      // second word is the key itself.
      const uint32_t key = value.Word(0) != 0 ? enS::FromNode(value.Word(0)) : value.Word(1);
      PutTyped(writer, u"~@" + enS::FormatKey(key));
      return;
    }
    case 'a': {
      CJPath path;
      path.FromValue(value);
      const std::string keys = PathKeys(path);
      if (keys.empty()) return;
      std::string text = "~";
      if (path.handle != 0) {
        const std::string id = IdText(path.handle);
        // Keys A and B give "~@A.B"; with a handle that has an id text, that text stands between
        // "~%" and "@".
        if (!id.empty()) text += "%" + id;
      }
      PutTyped8(writer, text + "@" + keys);
      return;
    }
    case 'g':
      Put(writer, "\"~^\"");
      return;
    case 'x':
      Put(writer, "\"~!\"");
      return;
    case 'y': {
      static constexpr char kHex[] = "0123456789abcdef";
      uint32_t length = 0;
      const uint8_t* bytes = value.GetBytes(length);
      std::string text = "\"";
      // A byte 0x3F becomes "3f". No "~" marks the run, so the text alone does not tell it from a
      // string of hex digits. Null bytes give an empty string.
      for (uint32_t i = 0; bytes && i < length; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
      }
      Put(writer, text + "\"");
      return;
    }
    default:
      return;
  }
}

void JsonWriteObject(JsonWriter& writer, uint32_t node, int level) {
  WriteContainer(writer, node, level, true);
}

void JsonWriteArray(JsonWriter& writer, uint32_t node, int level) {
  WriteContainer(writer, node, level, false);
}

// Recurses with WriteContainer; level is the depth of the line on which the node's bracket opens.
void JsonWriteNode(JsonWriter& writer, uint32_t node, int level) {
  StoreLockGuard lock;
  const stNode* record = ValuePool().NodePtr(node);
  if (!record) return;
  switch (record->value.Kind()) {
    case 'o':
      JsonWriteObject(writer, node, level);
      return;
    case 'v':
      JsonWriteArray(writer, node, level);
      return;
    case 'g':
    case 'x':
      JsonWriteValue(writer, record->value);  // "~^" or "~!"
      return;
    default:
      return;
  }
}

bool JsonWriteDoc(ByteBuffer& buffer, uint32_t node, bool pretty) {
  StoreLockGuard lock;
  CMMValPool& pool = ValuePool();
  // Tested before Free, so a refused node leaves the buffer's old content in place.
  if (pool.IsNodeEmpty(node)) return false;
  CWaitCursor wait;
  buffer.Free();
  JsonWriter writer{buffer, pretty};
  Put(writer, "\xEF\xBB\xBF");
  const stNode* record = pool.NodePtr(node);
  const uint32_t key = record->Key();
  const stNode* parent = pool.NodePtr(record->Parent());
  // The top two bits do not count as a name: 0xC0000000, the key of an unnamed container, masks to
  // 0 and gets no wrapper.
  if ((key & 0x3FFFFFFF) != 0 && parent && parent->value.Kind() == 'o') {
    // The name goes into an object of its own: {"name": …}.
    PutLayout(writer, "{\r\n", "{");
    if (pretty) PutIndent(buffer, 1);
    PutName(writer, key);
    // Level 1, because the wrapping object already takes level 0.
    JsonWriteNode(writer, node, 1);
    PutLayout(writer, "\r\n}", "}");
  } else {
    JsonWriteNode(writer, node, 0);
  }
  return true;
}

bool JsonSaveFile(uint32_t node, std::u16string_view path, bool pretty) {
  ByteBuffer buffer(u"j-_");
  // The order of the tests keeps the file at path untouched when the node is empty.
  return JsonWriteDoc(buffer, node, pretty) && buffer.Length() > 0 && buffer.SaveToFile(path);
}

bool JsonRead(const uint8_t* bytes, size_t length, uint32_t& node, const JsonNameMap* names,
              bool typed) {
  JsonReader reader(node, names, typed);
  return reader.Read(bytes, length);
}
