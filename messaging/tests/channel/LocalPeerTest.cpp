#include <gtest/gtest.h>
#include <zmq.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>
#include <sstream>

#include "messaging/channel/LocalLinkAuth.h"
#include "messaging/channel/MessageLimits.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/launch/UpdaterLaunch.h"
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

// The local link's session for the tests that start no updater: the peer's channel id.
struct Session {
  Session() { SetLocalSessionId(up::kLocalChannelId); }
  ~Session() { EndUpdaterLaunch(); }
};

// What a DEALER's monitor reports of a connection that is refused or dropped.
constexpr int kRefusals = ZMQ_EVENT_DISCONNECTED | ZMQ_EVENT_HANDSHAKE_FAILED_NO_DETAIL |
                          ZMQ_EVENT_HANDSHAKE_FAILED_PROTOCOL | ZMQ_EVENT_HANDSHAKE_FAILED_AUTH;

// A DEALER of `context` that logs in as the updater of `session` (or as no one) and connects
// to 127.0.0.1:`port`, with its monitor's disconnects at `monitor` when given.
void* UpdaterDealer(void* context, int port, const Guid* session, const char* monitor = nullptr) {
  void* dealer = zmq_socket(context, ZMQ_DEALER);
  const int linger = 1000;
  zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
  if (session) SetLocalLinkCredentials(dealer, *session);
  if (monitor) zmq_socket_monitor(dealer, monitor, kRefusals);
  zmq_connect(dealer, ("tcp://127.0.0.1:" + std::to_string(port)).c_str());
  return dealer;
}

// The next event of the monitor PAIR `pair` within 20 s; 0 when none came.
int NextEvent(void* pair) {
  const int timeout = 20000;
  zmq_setsockopt(pair, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
  CTypedMessage event;
  if (!event.Receive(pair) || event.Count() != 2) return 0;
  const Bytes head = frametest::Part(event, 0);
  return head.size() >= 2 ? head[0] | head[1] << 8 : 0;
}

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
  Session session;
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
  ASSERT_TRUE(SetLocalLinkCredentials(dealer, up::kLocalChannelId));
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
  Session session;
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
  // A peer that does not log in is closed at once, before it can send a frame.
  {
    rawzmtp::Connection raw(rawzmtp::ConnectLoopback(port));
    ASSERT_GE(raw.fd(), 0);
    rawzmtp::Greet(raw.fd(), "DEALER");
    rawzmtp::SendFrameHead(raw.fd(), uint64_t(1) << 30);
    EXPECT_TRUE(rawzmtp::PeerClosesWithin(raw.fd(), 5000));
  }
  void* context = zmq_ctx_new();
  const auto message = [](size_t payload) {
    CTypedMessage m;
    m.AddGuid(up::kLocalChannelId);
    m.AddCode(up::kCmdHello);
    m.AddBytes(Bytes(payload, 0x55).data(), payload);
    return m;
  };
  // A whole message of 200 kB from the updater: the router hangs up on it, so nothing of it
  // can come any more.
  {
    void* dealer = UpdaterDealer(context, port, &up::kLocalChannelId, "inproc://dealer-events");
    void* events = zmq_socket(context, ZMQ_PAIR);
    ASSERT_EQ(zmq_connect(events, "inproc://dealer-events"), 0);
    CTypedMessage large = message(200000);
    EXPECT_TRUE(large.Send(dealer));
    EXPECT_EQ(NextEvent(events), ZMQ_EVENT_DISCONNECTED);
    zmq_close(dealer);
    zmq_close(events);
  }
  // One at the limit and a small one are taken.
  for (const size_t payload : {size_t(kLocalFrameLimit) - 1, size_t(10)}) {  // the frame's code byte makes the first the limit
    void* dealer = UpdaterDealer(context, port, &up::kLocalChannelId);
    CTypedMessage m = message(payload);
    EXPECT_TRUE(m.Send(dealer));
    zmq_close(dealer);
  }
  EXPECT_TRUE(testsupport::Eventually([&] {
    std::lock_guard lock(mutex);
    return handled.size() == 2;
  }));
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(handled.size(), 2u);
    for (const size_t bytes : handled) EXPECT_LT(bytes, size_t(kLocalFrameLimit) + 100);
  }
  runtime.StopSecureChannel();
  zmq_ctx_term(context);
}

TEST(LocalPeerTest, OurRouterTakesNothingFromAPeerThatIsNotTheUpdater) {
  testsupport::ScopedEnv common("VELMORA_COMMON_DIR", testsupport::MakeScratchFolder("common").string());
  Session session;
  MessagingRuntime runtime;
  std::atomic<int> handled{0};
  runtime.SetMessageHandler([&](MessagingRuntime::Channel, void* socket) {
    CTypedMessage m;
    if (m.Receive(socket)) ++handled;
  });
  ASSERT_EQ(runtime.StartSecureChannel(), 0);
  const int port = BindRouter(runtime);
  void* context = zmq_ctx_new();
  Guid other = up::kLocalChannelId;
  other.bytes[15] ^= 1;
  // Without credentials, or with another session's: refused at the handshake.
  for (const Guid* session : std::initializer_list<const Guid*>{nullptr, &other}) {
    const std::string monitor = session ? "inproc://wrong-password" : "inproc://no-password";
    void* dealer = UpdaterDealer(context, port, session, monitor.c_str());
    void* events = zmq_socket(context, ZMQ_PAIR);
    ASSERT_EQ(zmq_connect(events, monitor.c_str()), 0);
    CTypedMessage hello;
    hello.AddGuid(up::kLocalChannelId);
    hello.AddCode(up::kCmdHello);
    EXPECT_TRUE(hello.Send(dealer));
    const int event = NextEvent(events);
    EXPECT_TRUE(event != 0 && (event & kRefusals) == event) << event;
    zmq_socket_monitor(dealer, nullptr, 0);
    zmq_close(events);
    zmq_close(dealer);
  }
  // The updater of the session gets through: its message is the first the handler sees.
  void* dealer = UpdaterDealer(context, port, &up::kLocalChannelId);
  CTypedMessage hello;
  hello.AddGuid(up::kLocalChannelId);
  hello.AddCode(up::kCmdHello);
  EXPECT_TRUE(hello.Send(dealer));
  EXPECT_TRUE(testsupport::Eventually([&] { return handled == 1; }));
  zmq_close(dealer);
  runtime.StopSecureChannel();
  zmq_ctx_term(context);
}

}  // namespace
