/*
 * Makes a new folder, points the home and XDG variables of the process into it, and deletes it
 * with the object. The constructor registers the object in a file-wide pointer as its last step;
 * Current reads that pointer and throws while it is null, and so does MakeScratchFolder, which
 * goes through Current.
 */
#include "tests/support/TempHome.h"

#include <stdlib.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

const TempHome* g_current = nullptr;

void SetEnv(const char* name, const std::filesystem::path& value) {
  std::filesystem::create_directories(value);
  setenv(name, value.c_str(), 1);
}

}  // namespace

TempHome::TempHome(Temporary temporary) {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-test-XXXXXX";
  // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary home");
  root_ = pattern;
  SetEnv("HOME", root_ / "home");
  SetEnv("XDG_CONFIG_HOME", root_ / "home/.config");
  SetEnv("XDG_DATA_HOME", root_ / "home/.local/share");
  SetEnv("XDG_STATE_HOME", root_ / "home/.local/state");
  SetEnv("XDG_CACHE_HOME", root_ / "home/.cache");
  SetEnv("XDG_RUNTIME_DIR", root_ / "runtime");
  // The XDG base directory specification asks for a runtime folder open to its owner alone.
  std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  if (temporary == Temporary::kOwn) SetEnv("TMPDIR", root_ / "tmp");
  unsetenv("VELMORA_COMMON_DIR");
  g_current = this;
}

TempHome::~TempHome() {
  g_current = nullptr;
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ignored);
}

const TempHome& TempHome::Current() {
  if (!g_current) throw std::logic_error("no temporary home in this program");
  return *g_current;
}

std::filesystem::path MakeScratchFolder(const char* prefix) {
  static std::atomic<int> counter{0};
  auto folder = TempHome::Current().Root() / (std::string(prefix) + "-" + std::to_string(++counter));
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace testsupport
