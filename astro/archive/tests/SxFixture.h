#pragma once

// Fixture archives of the archive tests, made by the packer in a scratch folder, and the
// positions of their trailer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/archive/SxLayout.h"
#include "astro/archive/SxRecordIo.h"
#include "astro/archive/stSxEntry.h"
#include "astro/archive/stSxGroup.h"
#include "core/files/CGzipBuffer.h"
#include "core/files/CGzipMemReader.h"
#include "core/text/CodePage1251.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "tools/packer/SxPacker.h"

namespace sxfixture {

using filetest::Bytes;
namespace fs = std::filesystem;

// One file of a fixture: its archive path (UTF-16, stored as code page 1251) and content.
struct Item {
  std::u16string archivePath;
  Bytes content;
  bool compressed = false;
};

inline std::u16string U16(const fs::path& path) { return platform::FromOsPath(path.string()); }

inline Bytes BytesOf(std::string_view text) { return filetest::ToBytes(text); }

// UTF-16 little-endian bytes of `text` after a byte-order mark.
inline Bytes Utf16WithBom(std::u16string_view text) {
  Bytes bytes{0xFF, 0xFE};
  for (char16_t unit : text) {
    bytes.push_back(uint8_t(unit));
    bytes.push_back(uint8_t(unit >> 8));
  }
  return bytes;
}

// A stand-in program file of `size` bytes.
inline fs::path WriteStub(const fs::path& folder, size_t size) {
  fs::path stub = folder / "stub.bin";
  filetest::WriteBytes(stub, filetest::RandomBytes(size, 7));
  return stub;
}

// The manifest items of `items`, their sources written to folder/src/<n>.
inline std::vector<SxPackItem> WriteSources(const fs::path& folder,
                                            const std::vector<Item>& items) {
  fs::create_directories(folder / "src");
  std::vector<SxPackItem> packItems;
  for (size_t i = 0; i < items.size(); ++i) {
    fs::path source = folder / "src" / std::to_string(i);
    filetest::WriteBytes(source, items[i].content);
    packItems.push_back({ToCp1251(items[i].archivePath), U16(source), items[i].compressed});
  }
  return packItems;
}

// Packs `items` after a stub program of `stubSize` bytes into folder/name.
inline fs::path Pack(const fs::path& folder, const std::vector<Item>& items, size_t stubSize = 1000,
                     const char* name = "packed.bin") {
  fs::path output = folder / name;
  std::string error;
  bool packed = PackSxProgram(U16(WriteStub(folder, stubSize)), WriteSources(folder, items),
                              U16(output), error);
  EXPECT_TRUE(packed) << error;
  return output;
}

// Positions of a packed file's trailer.
struct Trailer {
  uint64_t t = 0;  // the tag
  uint32_t r = 0;  // the record block
  uint32_t d = 0;  // the directory
  uint32_t m = 0;  // the marker
};

// The trailer of the last tag in `file` (t = 0 when there is none).
inline Trailer ReadTrailer(const Bytes& file) {
  Trailer trailer;
  for (size_t i = file.size() - kSxTag.size() + 1; i-- > kSxTrailerSize;) {
    if (std::equal(kSxTag.begin(), kSxTag.end(), file.begin() + ptrdiff_t(i))) {
      trailer.t = i;
      trailer.r = LoadSxU32(&file[i - 12]);
      trailer.d = LoadSxU32(&file[i - 8]);
      trailer.m = LoadSxU32(&file[i - 4]);
      break;
    }
  }
  return trailer;
}

inline void StoreU32(Bytes& file, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The directory of a packed file, parsed.
struct Directory {
  std::vector<stSxEntry> entries;
  std::vector<stSxGroup> groups;
};

inline Directory ParseDirectory(const Bytes& file, const Trailer& trailer) {
  uint32_t stored = LoadSxU32(&file[trailer.d]);
  CGzipMemReader inflated(&file[trailer.d + 8], stored);
  std::span<const uint8_t> bytes(inflated.Data(), inflated.Size());
  Directory directory;
  size_t pos = 0;
  uint32_t count = 0;
  GetSxU32(bytes, pos, count);
  directory.entries.resize(count);
  for (stSxEntry& entry : directory.entries) entry.Read(bytes, pos);
  GetSxU32(bytes, pos, count);
  directory.groups.resize(count);
  for (stSxGroup& group : directory.groups) group.Read(bytes, pos);
  return directory;
}

inline Bytes SerializeDirectory(const Directory& directory) {
  Bytes bytes;
  PutSxU32(bytes, uint32_t(directory.entries.size()));
  for (const stSxEntry& entry : directory.entries) entry.Serialize(bytes);
  PutSxU32(bytes, uint32_t(directory.groups.size()));
  for (const stSxGroup& group : directory.groups) group.Serialize(bytes);
  return bytes;
}

// Lays the file out again from D on with `directory` as the directory's raw bytes, as the
// packer does.
inline void ReplaceDirectory(Bytes& file, const Trailer& trailer, const Bytes& directory) {
  file.resize(trailer.d);
  CGzipBuffer member(directory.data(), directory.size());
  PutSxU32(file, uint32_t(member.Size()));
  PutSxU32(file, uint32_t(directory.size()));
  file.insert(file.end(), member.Data(), member.Data() + member.Size());
  uint32_t r = uint32_t(file.size());
  file.resize(file.size() + kSxRecordSize);
  PutSxU32(file, r);
  PutSxU32(file, trailer.d);
  PutSxU32(file, trailer.m);
  file.insert(file.end(), kSxTag.begin(), kSxTag.end());
  file.resize(std::max<size_t>((file.size() + 1 + 7) / 8 * 8, kSxTagWindow));
}

}  // namespace sxfixture
