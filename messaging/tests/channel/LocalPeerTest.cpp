#include <gtest/gtest.h>
#include <zmq.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>
#include <sstream>

#include "messaging/channel/MessageLimits.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "messaging/tests/RawZmtp.h"
#include "tests/support/ChildProbe.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace up = update_protocol;
using frametest::Bytes;

using frametest::HexText;

const std::string kChannelHex =
    HexText(Bytes(up::kLocalChannelId.bytes.begin(), up::kLocalChannelId.bytes.end()));
constexpr char kPeer[] = VELMORA_SOURCE_DIR "/tests/peers/local_peer.py";

// Binds the runtime's ROUTER to a free port of 127.0.0.1 on its listener; returns the port.
int BindRouter(MessagingRuntime& runtime) {
  std::promise<int> bound;
  runtime.Post([&] {
    zmq_bind(runtime.Router(), "tcp://127.0.0.1:*");
    char endpoint[256];
    size_t size = sizeof endpoint;
    zmq_getsockopt(runtime.Router(), ZMQ_LAST_ENDPOINT, endpoint, &size);
    bound.set_value(std::stoi(std::string(endpoint).substr(std::string(endpoint).rfind(':') + 1)));
  });
  return bound.get_future().get();
}

TEST(LocalPeerTest, UpdaterPeerTalksToOurRouter) {
  testsupport::ScopedEnv common("VELMORA_COMMON_DIR", testsupport::MakeScratchFolder("common").string());
  MessagingRuntime runtime;
  runtime.SetMessageHandler([&](MessagingRuntime::Channel, void* socket) {
    CTypedMessage m;
    if (!m.Receive(socket)) return;
    Guid peer, channel;
    uint32_t tag, command;
    if (!m.GetGuid(0, peer, tag) || !m.GetGuid(1, channel, tag) || channel != up::kLocalChannelId ||
        !m.GetCommand(command)) {
      return;
    }
    if (up::IsCommand(command, up::kCmdHello)) {
      m.SetCommand(up::kCmdHelloAck);
    } else if (up::IsCommand(command, up::kCmdConfirm)) {
      int64_t value;
      if (!m.GetInt64(3, value, tag) || value <= 0) return;
      m.CloseFrames(3);
      m.SetCommand(up::kCmdReady);
    } else {
      return;
    }
    m.SetPeer(peer);
    m.Send(socket);
  });
  ASSERT_EQ(runtime.StartSecureChannel(), 0);
  const int port = BindRouter(runtime);
  const testsupport::PeerRun run =
      testsupport::RunProgram("/usr/bin/python3", {kPeer, "--as", "updater", std::to_string(port), kChannelHex});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // What the updater's DEALER received: [its identity][channel][command].
  std::istringstream lines(run.output);
  std::string ack, ready;
  std::getline(lines, ack);
  std::getline(lines, ready);
  EXPECT_NE(ack.find(" 2a" + kChannelHex + " 17005cb5ed"), std::string::npos) << run.output;
  EXPECT_NE(ready.find(" 2a" + kChannelHex + " 170000" "88cc"), std::string::npos) << run.output;
}

TEST(LocalPeerTest, MainPeerAnswersOurHello) {
  testsupport::BackgroundPeer main({"/usr/bin/python3", kPeer, "--as", "main", kChannelHex});
  ASSERT_TRUE(main.Started());
  void* context = zmq_ctx_new();
  void* dealer = zmq_socket(context, ZMQ_DEALER);
  const int linger = 0;
  const int timeout = 20000;
  zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
  zmq_setsockopt(dealer, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
  const Bytes identity = {0x2A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  zmq_setsockopt(dealer, ZMQ_ROUTING_ID, identity.data(), identity.size());
  zmq_connect(dealer, ("tcp://127.0.0.1:" + main.FirstLine()).c_str());
  CTypedMessage hello;
  hello.AddGuid(up::kLocalChannelId);
  hello.AddCode(up::kCmdHello);
  ASSERT_TRUE(hello.Send(dealer));
  CTypedMessage ack;
  ASSERT_TRUE(ack.Receive(dealer));
  ASSERT_EQ(ack.Count(), 3u);
  EXPECT_EQ(frametest::Part(ack, 0), identity);
  uint32_t command;
  ASSERT_TRUE(ack.GetCommand(command));
  EXPECT_TRUE(up::IsCommand(command, up::kCmdHelloAck));
  const testsupport::PeerRun run = main.Finish();
  EXPECT_EQ(run.output, HexText(identity) + " 2a" + kChannelHex + " 170080e5ec\n");
  zmq_close(dealer);
  zmq_ctx_term(context);
}

TEST(LocalPeerTest, OurRouterDropsAPeerThatSendsTooLargeAFrame) {
  testsupport::ScopedEnv common("VELMORA_COMMON_DIR", testsupport::MakeScratchFolder("common").string());
  MessagingRuntime runtime;
  std::mutex mutex;
  std::vector<size_t> handled;  // byte counts of the messages the handler took
  runtime.SetMessageHandler([&](MessagingRuntime::Channel, void* socket) {
    CTypedMessage m;
    if (!m.Receive(socket)) return;
    size_t bytes = 0;
    for (const Bytes& part : frametest::Parts(m)) bytes += part.size();
    std::lock_guard lock(mutex);
    handled.push_back(bytes);
  });
  ASSERT_EQ(runtime.StartSecureChannel(), 0);
  const int port = BindRouter(runtime);
  // A frame head of 1 GiB: the connection is closed at once, nothing is taken for it.
  {
    rawzmtp::Connection raw(rawzmtp::ConnectLoopback(port));
    ASSERT_GE(raw.fd(), 0);
    ASSERT_TRUE(rawzmtp::Greet(raw.fd(), "DEALER"));
    ASSERT_TRUE(rawzmtp::SendFrameHead(raw.fd(), uint64_t(1) << 30));
    EXPECT_TRUE(rawzmtp::PeerClosesWithin(raw.fd(), 5000));
  }
  // A whole message of 200 kB is dropped; one at the limit and a small one are taken.
  void* context = zmq_ctx_new();
  const auto sendFrom = [&](size_t payload) {
    void* dealer = zmq_socket(context, ZMQ_DEALER);
    const int linger = 1000;
    zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
    zmq_connect(dealer, ("tcp://127.0.0.1:" + std::to_string(port)).c_str());
    CTypedMessage m;
    m.AddGuid(up::kLocalChannelId);
    m.AddCode(up::kCmdHello);
    m.AddBytes(Bytes(payload, 0x55).data(), payload);
    EXPECT_TRUE(m.Send(dealer));
    zmq_close(dealer);
  };
  sendFrom(200000);
  sendFrom(size_t(kLocalFrameLimit) - 1);  // the frame's code byte makes it the limit
  sendFrom(10);
  const auto handledCount = [&] {
    std::lock_guard lock(mutex);
    return handled.size();
  };
  EXPECT_TRUE(testsupport::Eventually([&] { return handledCount() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::lock_guard lock(mutex);
  ASSERT_EQ(handled.size(), 2u);
  for (const size_t bytes : handled) EXPECT_LT(bytes, size_t(kLocalFrameLimit) + 100);
  runtime.StopSecureChannel();
  zmq_ctx_term(context);
}

}  // namespace
