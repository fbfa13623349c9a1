#include "messaging/channel/SocketIdentity.h"

#include <zmq.h>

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
