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

// `read()` of one file of many: when it throws, an empty result with its `damaged` flag set,
// so that the file is named as damaged and the others are read all the same.
template <class Read>
auto ReadMarkingDamaged(const Read& read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::exception&) {
    decltype(read()) failed{};
    failed.damaged = true;
    return failed;
  }
}
