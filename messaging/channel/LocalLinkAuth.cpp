/*
 * Admits peers to the local link by a PLAIN user name and a password derived from the session id.
 * One side sets the ROUTER up as a server, the other gives the DEALER matching credentials, and
 * the ZAP answer compares the two. Domain and user name are shared constants, so all three steps
 * must keep using the same ones.
 */
#include "messaging/channel/LocalLinkAuth.h"

#include <sodium.h>
#include <zmq.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/NodeIds.h"

namespace {

constexpr char kDomain[] = "velmora-local";
constexpr char kUser[] = "marloupdate";
// Parts of a PLAIN request: version, request id, domain, address, identity, mechanism, user and
// password. A longer request is refused.
constexpr size_t kRequestParts = 8;
// Parts are cut one byte above this limit, so an overlong part keeps 257 bytes and cannot equal a
// shorter expected value.
constexpr size_t kLargestPart = 256;

// The session id as the password: its 32 hex digits.
std::string Password(const Guid& session) {
  std::string text;
  IdToHexA(session.bytes, text);
  return text;
}

bool SendPart(void* socket, std::string_view bytes, bool more) {
  return zmq_send(socket, bytes.data(), bytes.size(), more ? ZMQ_SNDMORE : 0) >= 0;
}

}  // namespace

bool GuardLocalLink(void* router) {
  // ZeroMQ applies these options only to later binds, so the guard must be set before the router
  // is bound.
  const int on = 1;
  return router != nullptr && zmq_setsockopt(router, ZMQ_PLAIN_SERVER, &on, sizeof on) == 0 &&
         zmq_setsockopt(router, ZMQ_ZAP_DOMAIN, kDomain, sizeof kDomain - 1) == 0;
}

bool SetLocalLinkCredentials(void* dealer, const Guid& session) {
  std::string password = Password(session);
  const bool set = dealer != nullptr &&
                   zmq_setsockopt(dealer, ZMQ_PLAIN_USERNAME, kUser, sizeof kUser - 1) == 0 &&
                   zmq_setsockopt(dealer, ZMQ_PLAIN_PASSWORD, password.data(), password.size()) == 0;
  // Wiped whether or not the options were set, as ZeroMQ keeps its own copy.
  sodium_memzero(password.data(), password.size());
  return set;
}

bool AnswerLocalLinkAuth(void* zap, const Guid& session) {
  std::vector<std::string> parts;
  bool more = true;
  while (more) {
    zmq_msg_t part;
    zmq_msg_init(&part);
    int rc;
    do {
      rc = zmq_msg_recv(&part, zap, ZMQ_DONTWAIT);
    } while (rc < 0 && zmq_errno() == EINTR);
    if (rc < 0) {
      zmq_msg_close(&part);
      // A request cut short cannot be answered; the REP waits for its rest.
      if (parts.empty()) return false;
      break;
    }
    more = zmq_msg_more(&part) != 0;
    // All parts are received, but at most nine are kept: the ninth is enough to make the count
    // wrong and refuse the request.
    if (parts.size() < kRequestParts + 1) {
      const auto* bytes = static_cast<const char*>(zmq_msg_data(&part));
      parts.emplace_back(bytes, std::min(zmq_msg_size(&part), kLargestPart + 1));
    }
    zmq_msg_close(&part);
  }
  std::string expected = Password(session);
  // The sizes are compared before sodium_memcmp, which reads the same number of bytes from both
  // sides.
  const bool accepted =
      parts.size() == kRequestParts && parts[0] == "1.0" && parts[2] == kDomain &&
      parts[5] == "PLAIN" && parts[6] == kUser && session != Guid{} &&
      parts[7].size() == expected.size() &&
      sodium_memcmp(parts[7].data(), expected.data(), expected.size()) == 0;
  // Copied before the parts are wiped, because the reply must repeat the id for ZeroMQ to match it
  // to its request.
  const std::string requestId = parts.size() > 1 ? parts[1] : std::string();
  for (std::string& part : parts) sodium_memzero(part.data(), part.size());
  sodium_memzero(expected.data(), expected.size());
  return SendPart(zap, "1.0", true) && SendPart(zap, requestId, true) &&
         SendPart(zap, accepted ? "200" : "400", true) &&
         SendPart(zap, accepted ? "OK" : "Not the updater of this run", true) &&
         SendPart(zap, accepted ? kUser : "", true) && SendPart(zap, "", false);
}
