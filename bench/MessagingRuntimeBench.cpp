// The messaging runtime: a chunk message (9 frames, 64 KiB) over loopback TCP with CURVE
// (target at least 150 MB/s), and tasks posted from another thread run on the listener
// (target at least 200,000 tasks/s).

#include <benchmark/benchmark.h>
#include <sodium.h>
#include <zmq.h>

#include <atomic>
#include <vector>

#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"

namespace {

namespace up = update_protocol;

void BM_ChunkOverCurveTcp(benchmark::State& state) {
  void* context = zmq_ctx_new();
  char serverPublic[41], serverSecret[41], clientPublic[41], clientSecret[41];
  zmq_curve_keypair(serverPublic, serverSecret);
  zmq_curve_keypair(clientPublic, clientSecret);
  void* router = zmq_socket(context, ZMQ_ROUTER);
  const int server = 1;
  zmq_setsockopt(router, ZMQ_CURVE_SERVER, &server, sizeof server);
  zmq_setsockopt(router, ZMQ_CURVE_SECRETKEY, serverSecret, 40);
  zmq_bind(router, "tcp://127.0.0.1:*");
  char endpoint[256];
  size_t size = sizeof endpoint;
  zmq_getsockopt(router, ZMQ_LAST_ENDPOINT, endpoint, &size);
  void* dealer = zmq_socket(context, ZMQ_DEALER);
  zmq_setsockopt(dealer, ZMQ_CURVE_SERVERKEY, serverPublic, 40);
  zmq_setsockopt(dealer, ZMQ_CURVE_PUBLICKEY, clientPublic, 40);
  zmq_setsockopt(dealer, ZMQ_CURVE_SECRETKEY, clientSecret, 40);
  zmq_connect(dealer, endpoint);
  std::vector<uint8_t> payload(64 * 1024, 0x5A);
  for (auto _ : state) {
    CTypedMessage m = frametest::ChunkMessage(up::kProgramFileId, 3, 0x30000, payload, 0x12345678);
    m.Send(dealer);
    CTypedMessage in;
    in.Receive(router);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
  const int linger = 0;
  zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
  zmq_setsockopt(router, ZMQ_LINGER, &linger, sizeof linger);
  zmq_close(dealer);
  zmq_close(router);
  zmq_ctx_term(context);
}
BENCHMARK(BM_ChunkOverCurveTcp);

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
