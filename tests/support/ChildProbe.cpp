// A child program for the tests of process starts: writes its arguments, its environment, its
// open descriptors and its process id to the file that VELMORA_PROBE_REPORT names, one "arg",
// "env", "fd" or "pid" line each, then sleeps VELMORA_PROBE_SLEEP milliseconds (when set) and
// exits with 0.

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  // The descriptors first, before this program opens any of its own.
  std::vector<std::string> fds;
  if (DIR* folder = opendir("/proc/self/fd")) {
    const int own = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
      fds.emplace_back(entry->d_name);
    }
    closedir(folder);
  }
  if (const char* report = std::getenv("VELMORA_PROBE_REPORT")) {
    std::ofstream out(report);
    for (int i = 0; i < argc; ++i) out << "arg " << argv[i] << '\n';
    for (char** entry = environ; *entry; ++entry) out << "env " << *entry << '\n';
    for (const std::string& fd : fds) out << "fd " << fd << '\n';
    out << "pid " << getpid() << '\n';
  }
  if (const char* sleep = std::getenv("VELMORA_PROBE_SLEEP")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
  }
  return 0;
}
