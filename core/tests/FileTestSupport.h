#pragma once

// Small helpers of the file, checksum and gzip tests: fixture files and peer programs.

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/files/GzipStatus.h"
#include "platform/OsPath.h"

// Names of the gzip results in test messages.
inline void PrintTo(GzipStatus status, std::ostream* out) {
  static const char* const kNames[] = {"ok",           "bad header",      "bad data",
                                       "CRC mismatch", "length mismatch", "truncated",
                                       "too large",    "zlib error"};
  *out << kNames[static_cast<int>(status)];
}

namespace filetest {

using Bytes = std::vector<uint8_t>;

// The system's name of a path.
inline std::u16string Name(const std::filesystem::path& path) {
  return platform::FromOsPath(path.string());
}

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view text) {
  WriteBytes(path, ToBytes(text));
}

inline Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// A path in single quotes for the shell (scratch paths hold no quote).
inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Runs a shell command; its exit status (-1 when it did not end normally).
inline int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The standard output of a shell command.
inline std::string ShellOutput(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, got);
    }
    ::pclose(pipe);
  }
  return output;
}

}  // namespace filetest
