/*
 * Builds and sets socket identities, and wraps the subscription and the non-blocking read of
 * broadcasts.
 */
#include "messaging/channel/SocketIdentity.h"

#include <zmq.h>

#include <cerrno>
#include <cstring>

#include "core/store/NodeIds.h"

void MakeIdentity(SocketIdentity& identity, const Guid& id) {
  identity.bytes[0] = 0x2A;
  std::memcpy(identity.bytes + 1, id.bytes.data(), id.bytes.size());
  identity.size = sizeof identity.bytes;
}

bool SetSocketIdentity(void* socket, const Guid& id) {
  if (!socket) return false;
  SocketIdentity identity;
  MakeIdentity(identity, id);
  return zmq_setsockopt(socket, ZMQ_ROUTING_ID, identity.bytes, identity.size) == 0;
}

int NewSequentialGuid(Guid& id) {
  NewGuid(id.bytes);
  return 0;
}

bool SubscribeAll(void* socket) { return zmq_setsockopt(socket, ZMQ_SUBSCRIBE, "", 0) == 0; }

int ReceiveBroadcast(void* sub, uint32_t& command) {
  // Zeroed so that a short message still gives a defined command: the single byte 09 reads as 9. A
  // result above 4 means a longer message was cut.
  uint8_t bytes[4] = {};
  int n;
  do {
    n = zmq_recv(sub, bytes, sizeof bytes, ZMQ_DONTWAIT);
  } while (n < 0 && zmq_errno() == EINTR);
  command = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return n;
}
