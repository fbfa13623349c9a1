#include "core/store/NodeNotification.h"

#include "core/HookSlot.h"

namespace {

HookSlot<NodeNotificationSink*>& Sink() {
  static HookSlot<NodeNotificationSink*> sink;
  return sink;
}

}  // namespace

NodeNotificationSink* SetNodeNotificationSink(NodeNotificationSink* sink) {
  return Sink().Swap(sink);
}

int NodeNotificationMessage(int type) { return type >= 0 && type <= 3 ? 1032 + type : 0; }

void PostNodeNotification(uint64_t target, uint32_t handle, int type) {
  const int message = NodeNotificationMessage(type);
  if (message == 0) return;
  if (NodeNotificationSink* sink = Sink().Get()) sink->Post(target, handle, message);
}
