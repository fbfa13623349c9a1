/*
 * Caps the frame size a socket accepts. NewLimitedSocket does this before handing the socket out,
 * so the limit is in place before any bind or connect.
 */
#include "messaging/channel/MessageLimits.h"

#include <zmq.h>

bool LimitInboundFrames(void* socket, int64_t bytes) {
  return socket != nullptr && zmq_setsockopt(socket, ZMQ_MAXMSGSIZE, &bytes, sizeof bytes) == 0;
}

void* NewLimitedSocket(void* context, int type, int linger, int64_t limit) {
  void* socket = context != nullptr ? zmq_socket(context, type) : nullptr;
  if (socket == nullptr) return nullptr;
  zmq_setsockopt(socket, ZMQ_LINGER, &linger, sizeof linger);
  LimitInboundFrames(socket, limit);
  return socket;
}
