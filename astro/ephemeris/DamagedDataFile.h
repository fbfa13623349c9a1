#pragma once

#include <stdexcept>
#include <string>

// A data file whose reading failed: thrown by a load, with the file's relative path as it was
// opened through the data-file streams ("QFC\10000.qfc").
class DamagedDataFile : public std::runtime_error {
 public:
  // The failure of `path`, for the reason in `what`.
  DamagedDataFile(std::string path, const std::string& what);

  // The relative path, as opened.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// `read()`; an exception it throws comes out as the DamagedDataFile of `path`.
template <class Read>
auto ReadNamingTheFile(const std::string& path, const Read& read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::exception& error) {
    throw DamagedDataFile(path, error.what());
  }
}
