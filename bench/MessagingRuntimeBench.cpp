// The messaging runtime: chunk messages (9 frames, 64 KiB of file bytes) streamed over loopback
// TCP with CURVE from a service ROUTER to our DEALER (target at least 150 MB/s), beside the same
// frames sent and received with bare libzmq calls as the floor of what the link gives; and tasks
// posted from another thread run on the listener (target at least 200,000 tasks/s).

#include <benchmark/benchmark.h>
#include <zmq.h>

#include <atomic>
#include <string>
#include <vector>

#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/HeapTuning.h"

namespace {

namespace up = update_protocol;

constexpr size_t kChunkBytes = 64 * 1024;

// A CURVE link on loopback: the service's ROUTER and our DEALER, each on a context of its own,
// as in two processes. The DEALER has said hello, so the ROUTER knows its identity.
class CurveLink {
 public:
  CurveLink() {
    // As the messaging runtime does when it is made.
    platform::KeepFreedHeapForReuse();
    char serverPublic[41], serverSecret[41], clientPublic[41], clientSecret[41];
    zmq_curve_keypair(serverPublic, serverSecret);
    zmq_curve_keypair(clientPublic, clientSecret);
    const int on = 1;
    const int linger = 0;
    router_ = zmq_socket(service_, ZMQ_ROUTER);
    zmq_setsockopt(router_, ZMQ_LINGER, &linger, sizeof linger);
    zmq_setsockopt(router_, ZMQ_CURVE_SERVER, &on, sizeof on);
    zmq_setsockopt(router_, ZMQ_CURVE_SECRETKEY, serverSecret, 40);
    zmq_bind(router_, "tcp://127.0.0.1:*");
    char endpoint[256];
    size_t size = sizeof endpoint;
    zmq_getsockopt(router_, ZMQ_LAST_ENDPOINT, endpoint, &size);
    dealer_ = zmq_socket(client_, ZMQ_DEALER);
    zmq_setsockopt(dealer_, ZMQ_LINGER, &linger, sizeof linger);
    zmq_setsockopt(dealer_, ZMQ_ROUTING_ID, "*client", 7);
    zmq_setsockopt(dealer_, ZMQ_CURVE_SERVERKEY, serverPublic, 40);
    zmq_setsockopt(dealer_, ZMQ_CURVE_PUBLICKEY, clientPublic, 40);
    zmq_setsockopt(dealer_, ZMQ_CURVE_SECRETKEY, clientSecret, 40);
    zmq_connect(dealer_, endpoint);
    zmq_send(dealer_, "hello", 5, 0);
    char peer[64];
    const int n = zmq_recv(router_, peer, sizeof peer, 0);
    peer_.assign(peer, peer + (n > 0 ? n : 0));
    char hello[16];
    zmq_recv(router_, hello, sizeof hello, 0);
  }
  ~CurveLink() {
    zmq_close(dealer_);
    zmq_close(router_);
    zmq_ctx_term(client_);
    zmq_ctx_term(service_);
  }
  CurveLink(const CurveLink&) = delete;
  CurveLink& operator=(const CurveLink&) = delete;

  void* Router() const { return router_; }
  void* Dealer() const { return dealer_; }
  // Sends the DEALER's identity as the first part of a message from the ROUTER.
  void SendPeer() { zmq_send(router_, peer_.data(), peer_.size(), ZMQ_SNDMORE); }

 private:
  void* service_ = zmq_ctx_new();
  void* client_ = zmq_ctx_new();
  void* router_ = nullptr;
  void* dealer_ = nullptr;
  std::string peer_;
};

// Streams chunks with `window` of them in flight: each iteration the service sends one and we
// receive one. `send` and `receive` do one message each.
template <typename Send, typename Receive>
void StreamChunks(benchmark::State& state, Send send, Receive receive) {
  const int window = static_cast<int>(state.range(0));
  for (int i = 0; i < window; ++i) send();
  for (auto _ : state) {
    send();
    receive();
  }
  for (int i = 0; i < window; ++i) receive();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kChunkBytes));
}

// The chunk built and sent as a CTypedMessage and received into one.
void BM_ChunkOverCurveTcp(benchmark::State& state) {
  CurveLink link;
  const std::vector<uint8_t> payload(kChunkBytes, 0x5A);
  int64_t index = 0;
  CTypedMessage in;
  StreamChunks(
      state,
      [&] {
        CTypedMessage m = frametest::ChunkMessage(up::kProgramFileId, index, index * kChunkBytes,
                                                  payload, 0x12345678);
        ++index;
        link.SendPeer();
        m.Send(link.Router());
      },
      [&] {
        in.Receive(link.Dealer());
        benchmark::DoNotOptimize(in.FrameBytes(8).data());
      });
}
BENCHMARK(BM_ChunkOverCurveTcp)->Arg(1)->Arg(16)->UseRealTime();

// The same frame bytes with bare libzmq calls: zmq_send from fixed buffers, zmq_msg_recv into
// reused parts. The floor the typed chunk is measured against.
void BM_BareChunkOverCurveTcp(benchmark::State& state) {
  CurveLink link;
  const std::vector<uint8_t> payload(kChunkBytes, 0x5A);
  const std::vector<frametest::Bytes> frames =
      frametest::Parts(frametest::ChunkMessage(up::kProgramFileId, 0, 0, payload, 0x12345678));
  std::vector<zmq_msg_t> parts(frames.size());
  for (zmq_msg_t& part : parts) zmq_msg_init(&part);
  StreamChunks(
      state,
      [&] {
        link.SendPeer();
        for (size_t i = 0; i < frames.size(); ++i) {
          zmq_send(link.Router(), frames[i].data(), frames[i].size(),
                   i + 1 < frames.size() ? ZMQ_SNDMORE : 0);
        }
      },
      [&] {
        for (zmq_msg_t& part : parts) zmq_msg_recv(&part, link.Dealer(), 0);
        benchmark::DoNotOptimize(zmq_msg_data(&parts.back()));
      });
  for (zmq_msg_t& part : parts) zmq_msg_close(&part);
}
BENCHMARK(BM_BareChunkOverCurveTcp)->Arg(1)->Arg(16)->UseRealTime();

void BM_PostedTasks(benchmark::State& state) {
  MessagingRuntime runtime;
  if (runtime.StartSecureChannel() != 0) {
    state.SkipWithError("no channel");
    return;
  }
  std::atomic<int64_t> ran{0};
  int64_t posted = 0;
  for (auto _ : state) {
    runtime.Post([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
    ++posted;
  }
  while (ran.load() < posted) {
  }
  state.SetItemsProcessed(posted);
  runtime.StopSecureChannel();
}
BENCHMARK(BM_PostedTasks)->UseRealTime();

}  // namespace
