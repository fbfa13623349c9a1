#pragma once

// A ZMTP 3.0 peer over a plain TCP socket, written byte by byte here (not by ZeroMQ), for the
// tests of what a socket takes in: it greets with the NULL mechanism (or serves PLAIN as the
// main program's local link does), then sends frame heads of any size without the bytes behind
// them.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rawzmtp {

// A TCP socket, closed on destruction.
class Connection {
 public:
  explicit Connection(int fd = -1) : fd_(fd) {}
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

inline sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A connection to 127.0.0.1:`port` (fd -1 when refused).
inline int ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A listening socket on 127.0.0.1 with a free port, which goes to `port`.
inline int ListenLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  listen(fd, 4);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

// The next connection to `listener` within `ms` (-1 when none came).
inline int AcceptWithin(int listener, int ms) {
  pollfd item{listener, POLLIN, 0};
  if (poll(&item, 1, ms) != 1) return -1;
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

inline bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// Reads exactly `count` bytes within 10 s into `bytes`.
inline bool ReadInto(int fd, std::vector<uint8_t>& bytes, size_t count) {
  bytes.assign(count, 0);
  size_t got = 0;
  while (got < count) {
    pollfd item{fd, POLLIN, 0};
    if (poll(&item, 1, 10000) != 1) return false;
    const ssize_t n = recv(fd, bytes.data() + got, count - got, 0);
    if (n <= 0) return false;
    got += size_t(n);
  }
  return true;
}

// Reads exactly `count` bytes within 10 s.
inline bool ReadExactly(int fd, size_t count) {
  std::vector<uint8_t> bytes;
  return ReadInto(fd, bytes, count);
}

// Reads one command (its body into `body`); false for a data frame or a failed read.
inline bool ReadCommand(int fd, std::vector<uint8_t>& body) {
  std::vector<uint8_t> head;
  if (!ReadInto(fd, head, 1) || (head[0] & 0x04) == 0) return false;
  uint64_t size = 0;
  std::vector<uint8_t> length;
  if (!ReadInto(fd, length, (head[0] & 0x02) != 0 ? 8 : 1)) return false;
  for (const uint8_t byte : length) size = size << 8 | byte;
  return ReadInto(fd, body, size_t(size));
}

// The ZMTP greeting with `mechanism`, as server when `server`.
inline std::vector<uint8_t> Greeting(const std::string& mechanism, bool server) {
  std::vector<uint8_t> greeting(64, 0);
  greeting[0] = 0xFF;
  greeting[9] = 0x7F;
  greeting[10] = 3;
  std::copy(mechanism.begin(), mechanism.end(), greeting.begin() + 12);
  greeting[32] = server ? 1 : 0;
  return greeting;
}

// The READY command naming `socketType`.
inline std::vector<uint8_t> ReadyCommand(const std::string& socketType) {
  std::vector<uint8_t> body = {5, 'R', 'E', 'A', 'D', 'Y', 11};
  const std::string name = "Socket-Type";
  body.insert(body.end(), name.begin(), name.end());
  body.insert(body.end(), {0, 0, 0, uint8_t(socketType.size())});
  body.insert(body.end(), socketType.begin(), socketType.end());
  std::vector<uint8_t> ready = {0x04, uint8_t(body.size())};
  ready.insert(ready.end(), body.begin(), body.end());
  return ready;
}

// The greeting (version 3.0, mechanism NULL, not as server), then the READY command naming
// `socketType`; the peer's greeting is read. False when the peer does not answer.
inline bool Greet(int fd, const std::string& socketType) {
  if (!SendAll(fd, Greeting("NULL", false)) || !ReadExactly(fd, 64)) return false;
  return SendAll(fd, ReadyCommand(socketType));
}

// The server's side of a PLAIN handshake that welcomes any user (ZMTP-PLAIN: greeting, HELLO,
// WELCOME, INITIATE, READY naming `socketType`); the password of the peer's HELLO goes to
// `password`. False when the peer does not greet with PLAIN or breaks off.
inline bool GreetAsPlainServer(int fd, const std::string& socketType, std::string& password) {
  std::vector<uint8_t> peer;
  if (!SendAll(fd, Greeting("PLAIN", true)) || !ReadInto(fd, peer, 64)) return false;
  if (std::string(peer.begin() + 12, peer.begin() + 17) != "PLAIN") return false;
  std::vector<uint8_t> hello;
  if (!ReadCommand(fd, hello) || hello.size() < 8 || std::string(hello.begin() + 1, hello.begin() + 6) != "HELLO") {
    return false;
  }
  const size_t user = hello[6];
  if (hello.size() < 8 + user || hello.size() < 8 + user + hello[7 + user]) return false;
  password.assign(hello.begin() + long(8 + user), hello.begin() + long(8 + user + hello[7 + user]));
  if (!SendAll(fd, {0x04, 8, 7, 'W', 'E', 'L', 'C', 'O', 'M', 'E'})) return false;
  std::vector<uint8_t> initiate;
  if (!ReadCommand(fd, initiate)) return false;
  return SendAll(fd, ReadyCommand(socketType));
}

// The head of one last data frame of `size` bytes in the long form, and none of its bytes.
inline bool SendFrameHead(int fd, uint64_t size) {
  std::vector<uint8_t> head = {0x02};
  for (int i = 7; i >= 0; --i) head.push_back(uint8_t(size >> (8 * i)));
  return SendAll(fd, head);
}

// True when the peer closes the connection within `ms` (what it sends meanwhile is read).
inline bool PeerClosesWithin(int fd, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  uint8_t bytes[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd item{fd, POLLIN, 0};
    if (poll(&item, 1, int(left.count())) != 1) return false;
    const ssize_t n = recv(fd, bytes, sizeof bytes, 0);
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
    if (n < 0) return false;
  }
}

}  // namespace rawzmtp
