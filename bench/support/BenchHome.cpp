#include "support/BenchHome.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path& Home() {
  static std::filesystem::path home;
  return home;
}

}  // namespace

void EnsureBenchHome() {
  if (!Home().empty()) return;
  char pattern[] = "/tmp/velmora-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (made == nullptr) return;
  Home() = made;
  for (const char* name : {"config", "data", "state"}) {
    std::filesystem::create_directories(Home() / name);
  }
  setenv("HOME", made, 1);
  setenv("XDG_CONFIG_HOME", (Home() / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (Home() / "data").c_str(), 1);
  setenv("XDG_STATE_HOME", (Home() / "state").c_str(), 1);
  std::atexit([] {
    std::error_code error;
    std::filesystem::remove_all(Home(), error);
  });
}
