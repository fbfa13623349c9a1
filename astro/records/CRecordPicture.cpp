/*
 * Loads, copies and lazily decodes picture bytes. One decoder serves the whole process and is
 * guarded by a mutex, while a picture's own decoded image has no lock, so calls to Image on one
 * picture must not overlap.
 */
#include "astro/records/CRecordPicture.h"

#include <mutex>
#include <utility>

#include "core/settings/AppFolders.h"
#include "core/files/CBinaryFile.h"

namespace {

std::mutex& DecoderMutex() {
  static std::mutex mutex;
  return mutex;
}

PictureDecoder& InstalledDecoder() {
  static PictureDecoder decoder;
  return decoder;
}

}  // namespace

CRecordPicture::CRecordPicture(std::u16string sourceName, std::vector<uint8_t> bytes)
    : sourceName_(std::move(sourceName)), bytes_(std::move(bytes)) {}

CRecordPicture::CRecordPicture(const CRecordPicture& other)
    : sourceName_(other.sourceName_), bytes_(other.bytes_) {}

CRecordPicture& CRecordPicture::operator=(const CRecordPicture& other) {
  if (this != &other) {
    sourceName_ = other.sourceName_;
    bytes_ = other.bytes_;
    // The old image was made from the old bytes.
    image_.reset();
  }
  return *this;
}

CRecordPicture::~CRecordPicture() = default;

const DecodedPicture* CRecordPicture::Image() {
  if (image_ || bytes_.empty()) return image_.get();
  PictureDecoder decoder;
  {
    std::lock_guard lock(DecoderMutex());
    // Copied under the lock and run outside it, so a slow decoding holds up no other caller and
    // may itself call SetDecoder.
    decoder = InstalledDecoder();
  }
  if (!decoder) return nullptr;
  image_ = decoder(bytes_);
  if (!image_) {
    // Without bytes the next call returns null at once and does not decode again; Size becomes 0.
    bytes_.clear();
    bytes_.shrink_to_fit();
  }
  return image_.get();
}

PictureDecoder CRecordPicture::SetDecoder(PictureDecoder decoder) {
  std::lock_guard lock(DecoderMutex());
  std::swap(InstalledDecoder(), decoder);
  return decoder;
}

bool CRecordPicture::IsBareFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  // A separator or drive colon would let the name point outside the folder.
  return name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

bool CRecordPicture::LoadFromDataFolder(std::u16string_view name, CRecordPicture& picture) {
  if (!IsBareFileName(name)) return false;
  const std::u16string path = DataBaseFilePath(name);
  if (path.empty()) return false;
  CBinaryFile file;
  if (!file.Open(path, true, false)) return false;
  size_t size = 0;
  std::vector<uint8_t> bytes = file.ReadAll(size);
  if (size == 0) return false;
  // Assigned last, so each failure above leaves `picture` untouched.
  picture = CRecordPicture(std::u16string(name), std::move(bytes));
  return true;
}
