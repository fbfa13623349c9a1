#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>

#include "astro/records/CRecordPicture.h"

// The record pictures as the windows draw them: decoded by Qt's image readers.

// A decoded record picture.
class QtDecodedPicture : public DecodedPicture {
 public:
  explicit QtDecodedPicture(QImage image) : image_(std::move(image)) {}
  // The picture's pixels.
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

// Reads picture file bytes (format from the content); null for bytes no reader takes, cut
// bytes, and a picture whose announced size needs more than kMaxPictureBytes of pixels, which
// is refused before any pixel is allocated.
std::unique_ptr<DecodedPicture> DecodeRecordPicture(std::span<const uint8_t> bytes);

// Installs DecodeRecordPicture as the process's record-picture decoder.
void InstallRecordPictureDecoder();

// The pixels of `picture` (decoded on first use); null when it has none.
const QImage* RecordPictureImage(CRecordPicture& picture);
