#pragma once

// Shared pieces of the record-base tests: scratch files in code page 1251, the iconv peer, the
// picture folder and a stand-in picture decoder.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "astro/records/CRecordBase.h"
#include "astro/records/CRecordPicture.h"
#include "core/settings/AppFolders.h"
#include "core/text/CodePage1251.h"
#include "core/tests/FileTestSupport.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "tests/support/ScopedGlobalBase.h"
#include "tests/support/TempHome.h"

namespace recordtest {

namespace fs = std::filesystem;

// The system's name of a path.
inline std::u16string Name(const fs::path& path) { return filetest::Name(path); }

// Writes `text` to `path` in code page 1251.
inline void WriteCp1251(const fs::path& path, std::u16string_view text) {
  filetest::WriteBytes(path, ToCp1251(text));
}

// The file's bytes read as text.
inline std::string FileText(const fs::path& path) {
  const filetest::Bytes bytes = filetest::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The file converted from code page 1251 to UTF-8 by iconv.
inline std::string Utf8ByIconv(const fs::path& path) {
  return filetest::ShellOutput("iconv -f CP1251 -t UTF-8 " + filetest::Quoted(path));
}

// A UTF-8 text of a UTF-16 one (for comparing with iconv's output).
inline std::string Utf8(std::u16string_view text) { return platform::Utf16ToUtf8(text); }

// The folder "DBase" of the data folder, made when missing.
inline fs::path PictureFolder() {
  std::u16string data;
  GetAppDataFolder(data, false);
  fs::path folder = fs::path(platform::ToOsPath(data)) / "DBase";
  fs::create_directories(folder);
  return folder;
}

// A decoded picture of the stand-in decoder: the bytes it was made from.
class FakePicture : public DecodedPicture {
 public:
  explicit FakePicture(std::span<const uint8_t> bytes) : bytes(bytes.begin(), bytes.end()) {}
  std::vector<uint8_t> bytes;
};

// Installs a decoder for its lifetime that accepts bytes starting with "PIC" and refuses others.
class ScopedFakeDecoder {
 public:
  ScopedFakeDecoder()
      : previous_(CRecordPicture::SetDecoder(
            [this](std::span<const uint8_t> bytes) -> std::unique_ptr<DecodedPicture> {
              ++calls;
              if (bytes.size() < 3 || bytes[0] != 'P' || bytes[1] != 'I' || bytes[2] != 'C') {
                return nullptr;
              }
              return std::make_unique<FakePicture>(bytes);
            })) {}
  ~ScopedFakeDecoder() { CRecordPicture::SetDecoder(std::move(previous_)); }
  ScopedFakeDecoder(const ScopedFakeDecoder&) = delete;
  ScopedFakeDecoder& operator=(const ScopedFakeDecoder&) = delete;

  int calls = 0;

 private:
  PictureDecoder previous_;
};

using testsupport::ScopedGlobalBase;

}  // namespace recordtest
