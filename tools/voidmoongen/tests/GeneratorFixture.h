#pragma once

// Where the generator tests find their inputs.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace voidmoontest {

// The ephemeris files of the system.
inline constexpr const char* kEpheDir = "/usr/share/libswe/ephe";
// The committed data files.
inline const std::filesystem::path kData = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";

// The bytes of a file; empty when it cannot be read.
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when the ephemeris files are there.
inline bool HasEphemeris() {
  return std::filesystem::exists(std::filesystem::path(kEpheDir) / "sepl_18.se1");
}

}  // namespace voidmoontest
