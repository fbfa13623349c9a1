#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/notation/ValueTextSource.h"

class CValStreamWriter;
class IncludeChain;

// Reading documents of the "@" text notation into the value store, or as items into a value
// stream writer. Without a writer the content is merged under the root handle (0: a new object
// root, made when the first member needs it and returned through the reference); with one the
// store is left alone (only nodes named by ids are looked up or made) and the items go to the
// writer. Paths are the system's texts; they reach the OS through platform::ToOsPath.

// Reads the whole file at path and hands it to ValueTextLoad with path as the base path. False
// for a missing, empty or unreadable file (the loader is not called); else the loader's answer.
bool LoadValueFile(ValueTextSource& source, std::u16string_view path, uint32_t& root,
                   CValStreamWriter* writer);
// The same into the store, and the loaded root becomes the store's current root node.
bool LoadValueFile(std::u16string_view path, uint32_t& root);
// The same inside an include chain: the file is not read when the chain refuses it.
bool LoadValueFileIn(ValueTextSource& source, std::u16string_view path, uint32_t& root,
                     CValStreamWriter* writer, IncludeChain& chain);

// The encoding of a text by its first three bytes (length at least 3): a UTF-8 byte-order mark
// is skipped (bytes and length move past it) and gives 0; UTF-16 and UTF-32 byte-order marks
// give 1 (FF FE), 2 (FE FF), 3 (FF FE 00 00) or 4 (00 00 FE FF); otherwise 0 for 8-bit or UTF-8,
// 1 UTF-16 little-endian, 2 UTF-16 big-endian, 3 UTF-32 little-endian, 4 UTF-32 big-endian by
// where the zero bytes lie.
int DetectTextEncoding(const uint8_t*& bytes, size_t& length);

// Length above 1 and the gzip magic 1F 8B first.
bool IsGzipData(const uint8_t* bytes, size_t length);

// Inflates gzip data, refuses UTF-16 and UTF-32 text (from 4 bytes on) and parses the rest.
// False for gzip data that does not inflate completely, for refused encodings and when the
// text buffer cannot be had.
bool ValueTextLoad(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
                   std::u16string_view basePath, CValStreamWriter* writer);

// The single-pass reader of the notation over length bytes (a zero byte also ends them); true
// when the input was walked, also when nothing was read.
bool ValueTextParse(ValueTextSource& source, const uint8_t* bytes, size_t length, uint32_t& root,
                    std::u16string_view basePath, CValStreamWriter* writer);
