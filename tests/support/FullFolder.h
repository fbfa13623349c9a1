#pragma once

#include <cstddef>
#include <filesystem>

namespace testsupport {

// A small tmpfs mounted on a fresh scratch folder, for saves that meet a full disk; it can be
// made only where the tests run as root (elsewhere Mounted() is false and the test is skipped).
// Unmounted on destruction.
class FullFolder {
 public:
  // A tmpfs of `bytes` bytes (rounded up to whole pages by the kernel).
  explicit FullFolder(size_t bytes);
  ~FullFolder();
  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

  // Whether the tmpfs is mounted.
  bool Mounted() const { return mounted_; }
  // The mounted folder.
  const std::filesystem::path& Path() const { return path_; }
  // Fills the free space with a padding file, so that the next write of any size fails.
  void Fill() const;

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
};

}  // namespace testsupport

// Skips the test where no tmpfs can be mounted.
#define SKIP_UNLESS_MOUNTED(folder) \
  if (!(folder).Mounted()) GTEST_SKIP() << "a tmpfs needs root"
