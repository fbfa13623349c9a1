#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

class ByteBuffer;
class CJValue;

// The JSON form of value trees. Kinds JSON has no place for travel as typed strings: "~" and a
// kind character ("~$" currency, "~#" date, "~%" id, "~@" address, "~^" removed, "~!"
// deleted); a text that begins with "~" has it doubled.

// The layout of one JSON document being written.
struct JsonWriter {
  ByteBuffer& buffer;
  // Indented lines, or compact.
  bool pretty;
};

// Empties the buffer and writes the node as a document: the byte-order mark and the node (a
// keyed node of an object parent wrapped as {"name": …}). False, nothing written, for an empty
// node. Written under the store lock with the wait cursor shown.
bool JsonWriteDoc(ByteBuffer& buffer, uint32_t node, bool pretty);
// JsonWriteDoc into a buffer named "j-_", saved to path when something was written; true when
// saved.
bool JsonSaveFile(uint32_t node, std::u16string_view path, bool pretty);

// An object node as an object, an array node as an array, a removed or deleted node as "~^" or
// "~!"; other kinds (includes among them) write nothing.
void JsonWriteNode(JsonWriter& writer, uint32_t node, int level);
// The node's members (names and values) and child nodes (names and bodies) in braces.
void JsonWriteObject(JsonWriter& writer, uint32_t node, int level);
// The node's members and child nodes, without names, in brackets.
void JsonWriteArray(JsonWriter& writer, uint32_t node, int level);
// The value's JSON text by its kind; nothing for kinds without one (see JsonHasForm).
void JsonWriteValue(JsonWriter& writer, const CJValue& value);
// The value has a JSON text: not a label, an include, an address without key or another kind
// without a form.
bool JsonHasForm(const CJValue& value);

// Maps a member name that is neither "@…" nor "%…" to its key; false when the map has none.
using JsonNameMap = std::function<bool(std::u16string_view name, uint32_t& key)>;

// Reads the JSON document in bytes [0, length) into the node (0: a new top node, whose handle
// is returned). With `typed`, "~" strings give back their kinds. False when a 0 byte stops the
// reading (what was read stays stored), else true.
bool JsonRead(const uint8_t* bytes, size_t length, uint32_t& node, const JsonNameMap* names,
              bool typed);
