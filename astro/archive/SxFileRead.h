#pragma once

#include <cstddef>
#include <cstdint>

class CFileDescriptor;

// Reads exactly `n` bytes at the absolute file position `position` (bytes) without moving
// the descriptor's own position, so several threads may read the same file; false on a short
// read or an error.
bool ReadSxFileAt(const CFileDescriptor& file, uint64_t position, void* buffer, size_t n);
