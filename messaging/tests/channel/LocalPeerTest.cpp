#include <gtest/gtest.h>
#include <zmq.h>

#include <filesystem>
#include <future>
#include <sstream>

#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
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
  std::promise<int> bound;
  runtime.Post([&] {
    zmq_bind(runtime.Router(), "tcp://127.0.0.1:*");
    char endpoint[256];
    size_t size = sizeof endpoint;
    zmq_getsockopt(runtime.Router(), ZMQ_LAST_ENDPOINT, endpoint, &size);
    bound.set_value(std::stoi(std::string(endpoint).substr(std::string(endpoint).rfind(':') + 1)));
  });
  const int port = bound.get_future().get();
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

}  // namespace
