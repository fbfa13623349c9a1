#include "tests/support/HttpTestServer.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/TempHome.h"

extern char** environ;

namespace testsupport {

namespace {

constexpr auto kStartBound = std::chrono::seconds(30);

}  // namespace

int ClosedLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

HttpTestServer::HttpTestServer(const std::filesystem::path& folder)
    : state_(MakeScratchFolder("http-server")) {
  const std::string script = std::string(VELMORA_SOURCE_DIR) + "/tests/peers/http_server.py";
  const std::string served = folder.string(), state = state_.string();
  std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"),
                             const_cast<char*>(script.c_str()), const_cast<char*>(served.c_str()),
                             const_cast<char*>(state.c_str()), nullptr};
  if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    return;
  }
  const auto until = std::chrono::steady_clock::now() + kStartBound;
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream portFile(state_ / "port.txt");
    if (portFile >> port_ && port_ > 0) return;
    port_ = 0;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {  // it gave up
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

HttpTestServer::~HttpTestServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

std::string HttpTestServer::Base(std::string_view mode) const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/" + std::string(mode) + "/";
}

std::vector<std::string> HttpTestServer::Requests() const {
  std::vector<std::string> lines;
  std::ifstream log(state_ / "requests.log");
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

}  // namespace testsupport
