#pragma once

// The report of the child probe program (tests/support/ChildProbe.cpp) and what the tests of
// child processes share.

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ProbeReport {
  std::vector<std::string> arguments;    // argv, argv[0] first
  std::vector<std::string> environment;  // "NAME=value" entries
  std::set<int> descriptors;             // open descriptors
  int pid = -1;                          // its process id
  bool read = false;                     // true when the report file was read
};

// Reads the report the probe wrote to `path`.
inline ProbeReport ReadProbeReport(const std::string& path) {
  ProbeReport report;
  std::ifstream in(path);
  report.read = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    const std::string kind = line.substr(0, line.find(' '));
    const std::string value =
        line.substr(kind.size() + 1 <= line.size() ? kind.size() + 1 : line.size());
    if (kind == "arg") report.arguments.push_back(value);
    if (kind == "env") report.environment.push_back(value);
    if (kind == "fd") report.descriptors.insert(std::stoi(value));
    if (kind == "pid") report.pid = std::stoi(value);
  }
  return report;
}

// The state letter of process `pid` in /proc ('Z' for a zombie), '-' when it is gone.
inline char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return '-';
  const size_t close = text.rfind(')');
  return close + 2 < text.size() ? text[close + 2] : '?';
}

// Waits until `done` gives true; false after a generous bound, so that a fault shows as a
// failure and not as a hang.
template <typename Predicate>
bool Eventually(Predicate done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace testsupport
