#pragma once

// How reading or writing a gzip stream ended.
enum class GzipStatus {
  kOk,              // every member complete and checked
  kBadHeader,       // a member header with a method other than deflate or unknown flag bits
  kBadData,         // damaged deflate data
  kCrcMismatch,     // a member's CRC-32 word differs from its unpacked bytes
  kLengthMismatch,  // a member's length word differs from its unpacked length
  kTruncated,       // the source ends inside a member
  kTooLarge,        // the result would pass the maximum size or the memory at hand
  kZlibError,       // zlib could not be started or failed
};
