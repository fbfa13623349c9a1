#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ByteBuffer;
class CJValue;
class ValueTextWriter;

// The "@" notation written from a node of the value store and its subtree. Dialect 100 writes
// texts out, 101 writes them as string-pool numbers, 99 writes deletions as "{@1: +}" and
// leaves removed entries out (and has no header).

// Empties the buffer and writes the document of the node: the byte-order mark, the header of
// dialect 100 or 101, the node's body and the end. False, nothing written, for an empty node.
// The whole document is written under the store lock with the wait cursor shown; `basePath` is
// the document's own file (the folder of include sub-documents; empty: none).
bool ValueTextWriteFile(ByteBuffer& buffer, uint32_t node, bool pretty, int dialect,
                        std::u16string_view basePath);

// Writes the node's document into a buffer named "j-_" and saves it to `path` when it holds at
// least 16 bytes; true when saved.
bool ValueTextSaveSub(std::u16string_view path, uint32_t node, bool pretty, int dialect,
                      std::u16string_view basePath);

// The body of a node at level (0: the document's top): an object's members, "^" or "!" for a
// removed or deleted node, an include node's file name (saving its content when it is dirty).
void ValueTextWriteNode(ValueTextWriter& writer, uint32_t node, int level);

// An object's body: at levels above 0 in braces; its label block, members (runs of one key as
// lists) and child nodes (grouped by key).
void ValueTextWriteMembers(ValueTextWriter& writer, uint32_t node, int level);

// The value by kind (see ValueTextWriter::PutValue).
void ValueTextWriteValue(ValueTextWriter& writer, const CJValue& value, uint8_t kind);

// Where an include's sub-document goes: the include's file name in the folder of basePath (up
// to its last "/" or "\"). Empty for an empty name or base path, an absolute name or one with a
// ".." component, so that a loaded document cannot aim the save at any other file.
std::u16string IncludeSavePath(std::u16string_view basePath, std::u16string_view name);
