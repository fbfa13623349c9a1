#pragma once

#include <cstdint>

#include "messaging/frames/Guid.h"

// The 17-byte identity of a channel socket: the byte 0x2A ('*') followed by a 16-byte id.
struct SocketIdentity {
  uint8_t bytes[17] = {};  // 0x2A, then the id
  int size = 0;            // bytes in use: 17 once made
};

// The identity of `id` into `identity`.
void MakeIdentity(SocketIdentity& identity, const Guid& id);
// Sets ZMQ_ROUTING_ID of `socket` to the identity of `id`; false when there is no socket or the
// option fails.
bool SetSocketIdentity(void* socket, const Guid& id);
// A fresh id for a socket identity (time-based, random as fallback); 0 when it was made.
int NewSequentialGuid(Guid& id);
// Subscribes `socket` (a SUB) to every message; false when the option fails.
bool SubscribeAll(void* socket);
// Reads one waiting broadcast from `sub` without blocking: its bytes as a 4-byte little-endian
// command into `command`, the byte count as the result (-1 with zmq_errno set on failure).
int ReceiveBroadcast(void* sub, uint32_t& command);
