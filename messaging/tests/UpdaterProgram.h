#pragma once

// Pieces of the updater's tests, fuzz target and benchmark: a program whose archive holds a
// script as the updater, and the identity of a file on disk.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/OsPath.h"
#include "tools/packer/SxPacker.h"

namespace frametest {

// Packs folder/program.bin, a stand-in program whose archive holds `script` as the updater;
// its path, empty on failure.
inline std::filesystem::path PackUpdaterProgram(const std::filesystem::path& folder,
                                                const std::string& script) {
  const std::filesystem::path stub = folder / "stub.bin";
  const std::filesystem::path source = folder / "updater.sh";
  std::ofstream(stub, std::ios::binary) << std::string(1000, 'x');
  std::ofstream(source, std::ios::binary) << script;
  const std::filesystem::path output = folder / "program.bin";
  std::string error;
  const std::vector<SxPackItem> items = {
      {"UPDATE\\marloupdate", platform::FromOsPath(source.string()), true}};
  if (!PackSxProgram(platform::FromOsPath(stub.string()), items,
                     platform::FromOsPath(output.string()), error)) {
    return {};
  }
  return output;
}

// The identity of a file: its inode and its modification time.
struct FileStamp {
  ino_t inode = 0;
  timespec modified{};
  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
  }
};

inline FileStamp Stamp(const std::filesystem::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return {info.st_ino, info.st_mtim};
}

}  // namespace frametest
