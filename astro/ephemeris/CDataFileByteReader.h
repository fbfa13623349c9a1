#pragma once

#include <cstddef>

#include "core/bits/CByteReader.h"

class CDataFile;

// Reads in order from a data-file stream that the caller keeps open, so that core's loaders
// (the word dictionary, the bit pools) read shipped files from disk or from the archive.
class CDataFileByteReader : public CByteReader {
 public:
  explicit CDataFileByteReader(CDataFile& file) : file_(file) {}
  // Reads up to `n` bytes at the stream's position; the bytes read, 0 at the end.
  size_t Read(void* buffer, size_t n) override;

 private:
  CDataFile& file_;
};
