#include "ui/drawing/RecordPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "ui/drawing/BmpFiles.h"

std::unique_ptr<DecodedPicture> DecodeRecordPicture(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  qsizetype(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  if (!buffer.open(QIODevice::ReadOnly)) return nullptr;
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  reader.setAllocationLimit(int(kMaxPictureBytes >> 20));
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return nullptr;
  if (uint64_t(size.width()) * uint64_t(size.height()) * 4u > kMaxPictureBytes) return nullptr;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return nullptr;
  return std::make_unique<QtDecodedPicture>(std::move(image));
}

void InstallRecordPictureDecoder() { CRecordPicture::SetDecoder(&DecodeRecordPicture); }

const QImage* RecordPictureImage(CRecordPicture& picture) {
  const auto* decoded = dynamic_cast<const QtDecodedPicture*>(picture.Image());
  return decoded != nullptr ? &decoded->Image() : nullptr;
}
