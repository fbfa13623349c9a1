#include "messaging/frames/FrameKey.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<NodeKeyResolver*> g_resolver{nullptr};
}

NodeKeyResolver* SetNodeKeyResolver(NodeKeyResolver* resolver) { return g_resolver.exchange(resolver); }

NodeKeyResolver* CurrentNodeKeyResolver() { return g_resolver.load(); }

int frame_key::WriteTag(uint8_t* out, uint32_t key) {
  const int size = IdSize(key);
  if (size == 4) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(key >> (8 * i));
  } else if (size == 16) {
    Guid id;
    if (NodeKeyResolver* resolver = CurrentNodeKeyResolver()) id = resolver->IdOfKey(key);
    std::memcpy(out, id.bytes.data(), id.bytes.size());
  }
  return size;
}
