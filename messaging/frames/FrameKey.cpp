#include "messaging/frames/FrameKey.h"

#include <atomic>

namespace {
std::atomic<NodeKeyResolver*> g_resolver{nullptr};
}

NodeKeyResolver* SetNodeKeyResolver(NodeKeyResolver* resolver) { return g_resolver.exchange(resolver); }

NodeKeyResolver* CurrentNodeKeyResolver() { return g_resolver.load(); }
