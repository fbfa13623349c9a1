#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "messaging/frames/CTypedMessage.h"
#include "messaging/frames/Guid.h"
#include "messaging/peers/stMsgItem.h"

// One known peer of the update service.
struct PeerRecord {
  Guid id;                    // the peer's 16-byte id
  std::u16string texts[3];    // three texts kept with the record
  uint32_t lastKeepAlive = 0; // tick milliseconds of the last keep-alive answer
  MsgItemQueue queue;         // stored items

  // Drains the queue and releases the texts.
  void Destroy();
};

// The peers of the update service, searched by id.
class PeerTable {
 public:
  // The peer with `id`, nullptr when none.
  PeerRecord* FindPeer(const Guid& id);
  // The peer at `index`; throws std::invalid_argument outside 0..Count()-1.
  PeerRecord& At(int index);
  // Peers in the table.
  int Count() const { return static_cast<int>(peers_.size()); }
  // Adds a peer at the end; returns it.
  PeerRecord& Add(const Guid& id);
  // Destroys every peer.
  void Clear();

 private:
  std::vector<PeerRecord> peers_;
};

// Makes the process-wide peer table (empty).
void InitPeerTable();
// Destroys it with its peers.
void ClosePeerTable();

// The process-wide peer table under its lock.
class PeerTableAccess {
 public:
  PeerTableAccess();
  PeerTableAccess(const PeerTableAccess&) = delete;
  PeerTableAccess& operator=(const PeerTableAccess&) = delete;

  // The table, nullptr outside InitPeerTable..ClosePeerTable.
  PeerTable* Table();

 private:
  std::unique_lock<std::mutex> lock_;
};

// Sends one message on the service socket; empty when that socket does not exist.
using ServiceSend = std::function<void(CTypedMessage&)>;

// Answers a keep-alive of peer `id`: nothing for an unknown peer or one answered at most
// 30000 ms ago (by the 32-bit tick clock, unsigned); else notes the time and sends
// [id][CmdKeepAlive] through `send` when there is one.
void KeepAlivePeer(const Guid& id, const ServiceSend& send);
