// Fuzz target for what starts the updater: its command line and the session id in its
// environment. The input is the argument tokens, split at 0 bytes; the last token is also put
// in the environment as the local link's session id and read from there. No token stops the
// walk, and a session id is read exactly when the variable holds 32 hex digits, which it gives
// back byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "messaging/launch/UpdaterLaunch.h"
#include "tests/support/FuzzSupport.h"
#include "updater/app/UpdaterArguments.h"

namespace {

using testsupport::Require;

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> tokens(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      tokens.emplace_back();
    } else {
      tokens.back().push_back(static_cast<char>(data[i]));
    }
  }
  const UpdaterArguments arguments = WalkArguments(tokens);
  Require(arguments.port == 0 || tokens.size() >= 2, "a port without its token");
  Require(arguments.address.empty() || tokens.size() >= 2, "an address without its token");

  const std::string& variable = tokens.back();
  Require(setenv(kLocalChannelVariable, variable.c_str(), 1) == 0, "setenv");
  const std::optional<Guid> session = ReadSessionId(std::getenv(kLocalChannelVariable));
  bool hex = variable.size() == 32;
  for (char c : variable) hex = hex && IsHex(c);
  Require(session.has_value() == hex, "a session id read from a text of another form");
  if (session) {
    for (size_t i = 0; i < 16; ++i) {
      const int byte = HexValue(variable[2 * i]) * 16 + HexValue(variable[2 * i + 1]);
      Require(session->bytes[i] == byte, "a session id byte unlike its digits");
    }
  }
  Require(!ReadSessionId(nullptr), "a session id without the variable");
  return 0;
}
