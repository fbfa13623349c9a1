// Typed messages: a chunk message built, sent, received and read over inproc (target at least
// 10,000 messages/s); 10,000 small frames added (target under 2 ms in all); a hello turned
// into its hello-ack over loopback TCP (target at least 10,000 round trips/s, in wall time; the
// same bytes through bare libzmq calls give the floor of the sockets on this machine).

#include <benchmark/benchmark.h>
#include <zmq.h>

#include <string>
#include <vector>

#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"

namespace {

namespace up = update_protocol;

struct Pair {
  explicit Pair(const char* endpoint) {
    context = zmq_ctx_new();
    router = zmq_socket(context, ZMQ_ROUTER);
    dealer = zmq_socket(context, ZMQ_DEALER);
    uint8_t identity[17] = {0x2A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    zmq_setsockopt(dealer, ZMQ_ROUTING_ID, identity, sizeof identity);
    zmq_bind(router, endpoint);
    char bound[256];
    size_t size = sizeof bound;
    zmq_getsockopt(router, ZMQ_LAST_ENDPOINT, bound, &size);
    zmq_connect(dealer, bound);
  }
  ~Pair() {
    int linger = 0;
    zmq_setsockopt(router, ZMQ_LINGER, &linger, sizeof linger);
    zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
    zmq_close(dealer);
    zmq_close(router);
    zmq_ctx_term(context);
  }
  void* context;
  void* router;
  void* dealer;
};

void BM_ChunkMessageInproc(benchmark::State& state) {
  Pair pair("inproc://bench");
  std::vector<uint8_t> payload(64 * 1024, 0x5A);
  for (auto _ : state) {
    CTypedMessage m = frametest::ChunkMessage(up::kProgramFileId, 3, 0x30000, payload, 0x12345678);
    m.Send(pair.dealer);
    CTypedMessage in;
    in.Receive(pair.router);
    int64_t value;
    uint32_t tag;
    std::span<const uint8_t> bytes;
    uint8_t code;
    in.GetInt64(5, value, tag);
    in.GetRaw(9, bytes, tag, code);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChunkMessageInproc);

void BM_TenThousandSmallFrames(benchmark::State& state) {
  for (auto _ : state) {
    CTypedMessage m;
    for (uint32_t i = 0; i < 10000; ++i) m.AddCode(i);
    benchmark::DoNotOptimize(m.Count());
  }
}
BENCHMARK(BM_TenThousandSmallFrames)->Unit(benchmark::kMillisecond);

void BM_HelloAckRoundTripTcp(benchmark::State& state) {
  Pair pair("tcp://127.0.0.1:*");
  for (auto _ : state) {
    CTypedMessage hello;
    hello.AddGuid(up::kLocalChannelId);
    hello.AddCode(up::kCmdHello);
    hello.Send(pair.dealer);
    CTypedMessage in;
    in.Receive(pair.router);
    Guid peer;
    uint32_t tag;
    in.GetGuid(0, peer, tag);
    in.SetCommand(up::kCmdHelloAck);
    in.SetPeer(peer);
    in.Send(pair.router);
    CTypedMessage ack;
    ack.Receive(pair.dealer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HelloAckRoundTripTcp);

// Sends the parts as one message; true when every part went.
bool SendParts(void* socket, const std::vector<std::vector<uint8_t>>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    const int flags = i + 1 < parts.size() ? ZMQ_SNDMORE : 0;
    if (zmq_send(socket, parts[i].data(), parts[i].size(), flags) < 0) return false;
  }
  return true;
}

// Receives one whole message into `parts`.
void ReceiveParts(void* socket, std::vector<std::vector<uint8_t>>& parts) {
  parts.clear();
  int more = 1;
  while (more) {
    zmq_msg_t part;
    zmq_msg_init(&part);
    zmq_msg_recv(&part, socket, 0);
    const auto* data = static_cast<const uint8_t*>(zmq_msg_data(&part));
    parts.emplace_back(data, data + zmq_msg_size(&part));
    more = zmq_msg_more(&part);
    zmq_msg_close(&part);
  }
}

// The bytes of the hello round trip with bare libzmq calls: what the sockets cost at least.
void BM_FloorRawRoundTripTcp(benchmark::State& state) {
  Pair pair("tcp://127.0.0.1:*");
  CTypedMessage hello;
  hello.AddGuid(up::kLocalChannelId);
  hello.AddCode(up::kCmdHello);
  const std::vector<std::vector<uint8_t>> request = {
      {hello.FrameBytes(0).begin(), hello.FrameBytes(0).end()},
      {hello.FrameBytes(1).begin(), hello.FrameBytes(1).end()}};
  std::vector<std::vector<uint8_t>> in, ack;
  for (auto _ : state) {
    SendParts(pair.dealer, request);
    ReceiveParts(pair.router, in);
    in.insert(in.begin(), in[0]);
    SendParts(pair.router, in);
    ReceiveParts(pair.dealer, ack);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloorRawRoundTripTcp);

}  // namespace
