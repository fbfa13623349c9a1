#pragma once

// The report of the child probe program (tests/support/ChildProbe.cpp).

#include <fstream>
#include <set>
#include <string>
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
    const std::string value = line.substr(kind.size() + 1 <= line.size() ? kind.size() + 1 : line.size());
    if (kind == "arg") report.arguments.push_back(value);
    if (kind == "env") report.environment.push_back(value);
    if (kind == "fd") report.descriptors.insert(std::stoi(value));
    if (kind == "pid") report.pid = std::stoi(value);
  }
  return report;
}

}  // namespace testsupport
