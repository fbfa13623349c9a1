#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A decoded picture; the decoder the UI installs makes its own kind of it.
class DecodedPicture {
 public:
  virtual ~DecodedPicture() = default;
};

// Decodes picture file bytes; null when they are no picture it can read.
using PictureDecoder =
    std::function<std::unique_ptr<DecodedPicture>(std::span<const uint8_t> bytes)>;

// The picture of a record: the bytes of its file, the file's name, and the decoded picture made
// on first use.
class CRecordPicture {
 public:
  // No bytes, no name.
  CRecordPicture() = default;
  // The picture of `bytes`, read from the file `sourceName`.
  CRecordPicture(std::u16string sourceName, std::vector<uint8_t> bytes);
  // Copies name and bytes; the copy decodes on its own first use.
  CRecordPicture(const CRecordPicture& other);
  CRecordPicture& operator=(const CRecordPicture& other);
  CRecordPicture(CRecordPicture&&) noexcept = default;
  CRecordPicture& operator=(CRecordPicture&&) noexcept = default;
  ~CRecordPicture();

  // Size of the picture file, bytes.
  uint32_t Size() const { return uint32_t(bytes_.size()); }
  // The picture file's bytes.
  std::span<const uint8_t> Bytes() const { return bytes_; }
  // Name of the file the picture came from (empty when unknown).
  const std::u16string& SourceName() const { return sourceName_; }

  // The decoded picture, made by the installed decoder on first use. Null when there are no
  // bytes or no decoder; when the decoder fails the bytes are dropped (the name stays).
  const DecodedPicture* Image();

  // Whether `name` is a bare file name: no "\", "/" or ":" in it, and not "." or "..".
  static bool IsBareFileName(std::u16string_view name);
  // Reads the picture file `name` of the folder "DBase" in the data folder into `picture`; false
  // (nothing read) for a name that is not bare and for a missing or empty file.
  static bool LoadFromDataFolder(std::u16string_view name, CRecordPicture& picture);

  // Installs the process's decoder (none: pictures are not decoded); gives the previous one.
  static PictureDecoder SetDecoder(PictureDecoder decoder);

 private:
  std::u16string sourceName_;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<DecodedPicture> image_;
};
