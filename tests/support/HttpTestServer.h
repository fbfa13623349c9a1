#pragma once

// The HTTPS test server of tests/peers/http_server.py on 127.0.0.1, serving one folder, with its
// own test authority made by openssl. Test programs only.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A port of 127.0.0.1 that nothing listens on now (bound once, then let go).
int ClosedLoopbackPort();

class HttpTestServer {
 public:
  // Starts the server on `folder`; its certificates, port and request log go to a fresh scratch
  // folder. Running() tells whether it came up.
  explicit HttpTestServer(const std::filesystem::path& folder);
  // Stops the server.
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // True once the server listens.
  bool Running() const { return port_ > 0; }
  // "https://127.0.0.1:<port>/<mode>/": the base address of one of the server's modes.
  std::string Base(std::string_view mode) const;
  // The test authority's certificate (PEM).
  std::filesystem::path CaFile() const { return state_ / "ca.pem"; }
  // The request lines received so far ("GET /normal/QF.qfb HTTP/1.1"), in order.
  std::vector<std::string> Requests() const;

 private:
  std::filesystem::path state_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testsupport
