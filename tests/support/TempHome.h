#pragma once

#include <filesystem>

namespace testsupport {

// The fresh folder that stands in for the home folder of one test program.
// HOME and the XDG folders point inside it for the whole run.
class TempHome {
 public:
  // Whether TMPDIR, too, is pointed at a folder inside.
  enum class Temporary { kShared, kOwn };
  // Creates the folder and points the environment at it.
  explicit TempHome(Temporary temporary = Temporary::kShared);
  // Removes the folder and everything below it.
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  // The folder itself.
  const std::filesystem::path& Root() const { return root_; }

  // The instance made by the test main.
  static const TempHome& Current();

 private:
  std::filesystem::path root_;
};

// A new empty folder below the temporary home, unique within the run.
std::filesystem::path MakeScratchFolder(const char* prefix = "scratch");

}  // namespace testsupport
