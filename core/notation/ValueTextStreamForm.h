#pragma once

#include <string_view>

class ByteBuffer;
class CValStreamWriter;

// The "@" notation written from the items of a binary value stream.

// Empties the buffer and writes the stream's items as a document: the byte-order mark, the
// header "@<dialect>: {", the items (runs of one key as lists, groups as braces or brackets)
// and the final "}". False, nothing written, for an empty stream or a dialect above 100. Written
// under the store lock with the wait cursor shown.
bool ValueTextWriteDoc(ByteBuffer& buffer, const CValStreamWriter& stream, bool pretty,
                       int dialect);

// Writes the stream's document into a buffer named "j-_" and saves it to `path` when it holds
// at least 16 bytes; true when saved.
bool ValueTextSave(std::u16string_view path, const CValStreamWriter& stream, bool pretty,
                   int dialect);
