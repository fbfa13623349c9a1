#pragma once

#include <cstdint>

// Notifications that a merge of a value stream posts about changed nodes. A higher layer may
// install a sink; without one nothing is posted.
class NodeNotificationSink {
 public:
  virtual ~NodeNotificationSink() = default;
  // Called inside the store lock: must only enqueue (never block, never call the store).
  // message is 1032 … 1035.
  virtual void Post(uint64_t target, uint32_t handle, int message) = 0;
};

// Installs the sink (none: nothing is posted); the previous one.
NodeNotificationSink* SetNodeNotificationSink(NodeNotificationSink* sink);

// The message of a notification type: 1032 + type for the types 0 … 3, 0 for others.
int NodeNotificationMessage(int type);

// Posts the message of type about the node to target through the installed sink.
void PostNodeNotification(uint64_t target, uint32_t handle, int type);
