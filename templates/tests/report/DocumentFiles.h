#pragma once

// Files of the template and document tests: names, whole reads and writes, the full-folder box.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/OsPath.h"

namespace documenttest {

// The UTF-16 form of a path.
inline std::u16string U16(const std::filesystem::path& path) {
  return platform::FromOsPath(path.string());
}

// The whole file; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `bytes` as the file, its folders made.
inline void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The text of the full-folder warning for `directory` and the last name `lastName`.
inline std::u16string FullFolderText(const std::u16string& directory,
                                     const std::u16string& lastName) {
  return u"Directory " + directory +
         u" is full. Please, clean it up!\rSaving under the last name: " + lastName;
}

}  // namespace documenttest
