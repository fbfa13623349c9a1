#include "messaging/peers/PeerTable.h"

#include <memory>
#include <stdexcept>

#include "messaging/protocol/UpdateProtocol.h"
#include "platform/TickClock.h"

void PeerRecord::Destroy() {
  DrainItems(queue);
  for (std::u16string& text : texts) {
    text.clear();
    text.shrink_to_fit();
  }
}

PeerRecord* PeerTable::FindPeer(const Guid& id) {
  for (PeerRecord& peer : peers_) {
    if (peer.id == id) return &peer;
  }
  return nullptr;
}

PeerRecord& PeerTable::At(int index) {
  if (index < 0 || index >= Count()) throw std::invalid_argument("peer index out of range");
  return peers_[index];
}

PeerRecord& PeerTable::Add(const Guid& id) {
  peers_.emplace_back();
  peers_.back().id = id;
  return peers_.back();
}

void PeerTable::Clear() {
  for (PeerRecord& peer : peers_) peer.Destroy();
  peers_.clear();
}

namespace {
std::mutex g_mutex;
std::unique_ptr<PeerTable> g_table;
}  // namespace

void InitPeerTable() {
  std::lock_guard lock(g_mutex);
  g_table = std::make_unique<PeerTable>();
}

void ClosePeerTable() {
  std::lock_guard lock(g_mutex);
  if (g_table) g_table->Clear();
  g_table.reset();
}

PeerTableAccess::PeerTableAccess() : lock_(g_mutex) {}

PeerTable* PeerTableAccess::Table() { return g_table.get(); }

void KeepAlivePeer(const Guid& id, const ServiceSend& send) {
  CTypedMessage answer;
  {
    PeerTableAccess access;
    PeerRecord* peer = access.Table() ? access.Table()->FindPeer(id) : nullptr;
    if (!peer) return;
    const uint32_t now = platform::TickMilliseconds();
    if (peer->lastKeepAlive < now && now - peer->lastKeepAlive <= 30000) return;
    peer->lastKeepAlive = now;
    if (!send) return;
    answer.AddGuid(id);
    answer.AddCode(update_protocol::kCmdKeepAlive);
  }
  send(answer);
}
