// Fuzz target for the body of the service address file: the input's first byte picks the status
// and the fault whose text is made, the rest is the body (at most the 4096 bytes a fetch keeps),
// also taken as the address asked. The address is the body up to its first zero byte; one taken
// as usable is a host name, an IPv4 address or a bracketed IPv6 address, with nothing that could
// end the host part of an endpoint; every fault but none and an abandoned fetch has its text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "messaging/update/ServiceAddress.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

constexpr size_t kKeptBytes = 4096;

// Faults whose text needs no setting.
constexpr AddressFault kTextFaults[] = {
    AddressFault::kNone,       AddressFault::kNoConnection, AddressFault::kCertificate,
    AddressFault::kHttpStatus, AddressFault::kEmpty,        AddressFault::kMalformed,
    AddressFault::kAbandoned,
};

bool UsableAsHost(std::string_view address) {
  const bool bracketed = address.size() >= 3 && address.front() == '[' && address.back() == ']';
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7F || c == '/' || c == '@' || c == '?' || c == '#') return false;
    if (c == ':' && !bracketed) return false;
    if ((c == '[' || c == ']') && !bracketed) return false;
  }
  return !address.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  const std::string_view body(reinterpret_cast<const char*>(data) + 1,
                              size - 1 < kKeptBytes ? size - 1 : kKeptBytes);
  const std::string address = ServiceAddressOfBody(body);
  Require(address.find('\0') == std::string::npos && body.starts_with(address) &&
              (address.size() == body.size() || body[address.size()] == '\0'),
          "the address is not the body up to its first zero byte");
  const AddressFault fault = ServiceAddressFault(address);
  Require((fault == AddressFault::kEmpty) == address.empty(), "an empty address not told");
  if (fault == AddressFault::kNone) {
    Require(UsableAsHost(address), "a usable address that is no host");
  }

  ServiceAddressFetch fetch;
  fetch.address = address;
  fetch.url = std::string(body);
  fetch.status = (pick & 1) ? int(pick) * 3 : 200;
  fetch.fault = kTextFaults[pick % std::size(kTextFaults)];
  const std::u16string text = AddressFaultText(fetch);
  const bool silent = fetch.fault == AddressFault::kNone || fetch.fault == AddressFault::kAbandoned;
  Require(text.empty() == silent, "a fault without its text, or a text without a fault");
  return 0;
}
