#include "updater/links/UpdateLinks.h"

#include <gtest/gtest.h>
#include <zmq.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/ClientCertificate.h"
#include "messaging/channel/MessageLimits.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/channel/ServiceKey.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/peers/PeerTable.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FakeUpdateService.h"
#include "messaging/tests/FrameTestSupport.h"
#include "messaging/tests/LocalLinkGate.h"
#include "messaging/tests/RawZmtp.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"
#include "updater/links/LinkSeams.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using frametest::Bytes;
using frametest::HexText;

constexpr char kPeer[] = VELMORA_SOURCE_DIR "/tests/peers/local_peer.py";
const Guid kSession = Guid::FromFields(0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8});

// Ends the links before the runtime's contexts go.
struct LinksDown {
  ~LinksDown() { ShutdownNetwork(); }
};

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A socket of the test, closed without lingering before the runtime's context ends, also when
// an assertion leaves the test early.
class TestSocket {
 public:
  TestSocket(void* context, int type) : socket_(zmq_socket(context, type)) {
    const int linger = 0;
    zmq_setsockopt(socket_, ZMQ_LINGER, &linger, sizeof linger);
  }
  ~TestSocket() { zmq_close(socket_); }
  TestSocket(const TestSocket&) = delete;
  TestSocket& operator=(const TestSocket&) = delete;
  void* get() const { return socket_; }

 private:
  void* socket_;
};

// Whether a listening socket could take `port` on 127.0.0.1 now.
bool PortIsFree(int port) {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool free = bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return free;
}

// Waits up to 20 s for `done`.
template <typename Done>
bool WaitFor(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class UpdateLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramCertificate());
    fs::copy_file(common_ / "QFCert" / "proxy.cert", allowed_ / "proxy.cert");
  }
  void TearDown() override {
    ShutdownNetwork();
    TheUpdateLinks().onLinkMessage = nullptr;
    TheUpdateLinks().onLinkLost = nullptr;
  }

  fs::path common_ = testsupport::MakeScratchFolder("common");
  testsupport::ScopedEnv env_{"VELMORA_COMMON_DIR", common_.string()};
  fs::path allowed_ = testsupport::MakeScratchFolder("allowed");
};

TEST_F(UpdateLinksTest, BothHellosReachTheirPeers) {
  frametest::FakeUpdateService service(allowed_.string(), 2, 20);
  const std::string certificate = FileText(common_ / "QFCert" / "proxy.cert");
  const std::string key = service.PublicKey();
  RegWriteString(kRegUpdateServiceKey, std::u16string(key.begin(), key.end()));
  const std::string port = std::to_string(service.Port());
  RegWriteString(kRegUpdateServicePort, std::u16string(port.begin(), port.end()));
  const std::string sessionHex = HexText(Bytes(kSession.bytes.begin(), kSession.bytes.end()));
  testsupport::BackgroundPeer main({"/usr/bin/python3", kPeer, "--as", "main", sessionHex});
  ASSERT_TRUE(main.Started());

  std::mutex mutex;
  std::vector<std::vector<Bytes>> received;
  TheUpdateLinks().onLinkMessage = [&](void* socket) {
    CTypedMessage m;
    if (!m.Receive(socket)) return;
    std::lock_guard lock(mutex);
    received.push_back(frametest::Parts(m));
  };
  MessagingRuntime runtime;
  LinksDown down;
  ASSERT_EQ(StartUpdateLinks(runtime, std::stoi(main.FirstLine()), "127.0.0.1", kSession), 0);
  EXPECT_TRUE(TheUpdateLinks().running);

  // The main program's peer: [our identity][session][hello]; its hello-ack comes back.
  const testsupport::PeerRun run = main.Finish(30);
  EXPECT_NE(run.output.find(" 2a" + sessionHex + " 170080e5ec"), std::string::npos) << run.output;
  // A keep-alive of a known peer is answered on the service link.
  const Guid peer = Guid::FromFields(0xABCD, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10});
  {
    PeerTableAccess access;
    access.Table()->Add(peer);
  }
  std::atomic<bool> passed{false};
  PostToLinks([&] {
    CTypedMessage keepAlive;
    keepAlive.AddGuid(peer);
    keepAlive.AddGuid(up::kServiceChannelId);
    keepAlive.AddCode(up::kCmdKeepAlive);
    passed = PassKeepAlive(keepAlive);
  });
  service.Wait();
  // The answer can reach the service before the links' thread has noted that it passed.
  EXPECT_TRUE(WaitFor([&] { return passed.load(); }));
  const auto log = service.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1][1], frametest::Join(frametest::Hex("2A"), Bytes(peer.bytes.begin(), peer.bytes.end())));
  EXPECT_EQ(log[1][2], frametest::Hex("17 00 B0 E9 EA"));
  // The main program's certificate was used as it is.
  EXPECT_EQ(FileText(common_ / "QFCert" / "proxy.cert"), certificate);
  EXPECT_EQ(log[0][1], frametest::Join(frametest::Hex("2A"), Bytes(up::kServiceChannelId.bytes.begin(),
                                                                  up::kServiceChannelId.bytes.end())));
  EXPECT_EQ(log[0][2], frametest::Hex("17 00 80 E5 EC"));
  // Both answers reach the handler: the hello-ack of the main program, the ready of the service.
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return received.size() == 2;
  }));
  std::lock_guard lock(mutex);
  bool ack = false, ready = false;
  for (const auto& parts : received) {
    CTypedMessage m = frametest::FromParts(parts);
    uint32_t command;
    ASSERT_TRUE(m.GetCommand(command));
    ack = ack || up::IsCommand(command, up::kCmdHelloAck);
    ready = ready || up::IsCommand(command, up::kCmdReady);
  }
  EXPECT_TRUE(ack);
  EXPECT_TRUE(ready);
}

TEST_F(UpdateLinksTest, BothLinksDropAPeerThatSendsTooLargeAFrame) {
  frametest::FakeUpdateService service(allowed_.string(), 100, 60);
  const std::string key = service.PublicKey();
  RegWriteString(kRegUpdateServiceKey, std::u16string(key.begin(), key.end()));
  const std::string servicePort = std::to_string(service.Port());
  RegWriteString(kRegUpdateServicePort, std::u16string(servicePort.begin(), servicePort.end()));
  std::mutex mutex;
  std::vector<size_t> largest;  // the largest part of each message the handler took
  TheUpdateLinks().onLinkMessage = [&](void* socket) {
    CTypedMessage m;
    if (!m.Receive(socket)) return;
    size_t bytes = 0;
    for (const Bytes& part : frametest::Parts(m)) bytes = std::max(bytes, part.size());
    std::lock_guard lock(mutex);
    largest.push_back(bytes);
  };
  const auto taken = [&] {
    std::lock_guard lock(mutex);
    return largest;
  };
  std::atomic<int> lost{0};  // disconnects the links heard
  TheUpdateLinks().onLinkLost = [&] { ++lost; };
  int port = 0;
  rawzmtp::Connection listener(rawzmtp::ListenLoopback(port));
  MessagingRuntime runtime;
  LinksDown down;
  ASSERT_EQ(StartUpdateLinks(runtime, port, "127.0.0.1", kSession), 0);
  // The main program's side announces a frame of 1 GiB: the updater hangs up at once. It logs
  // in with the session id.
  {
    rawzmtp::Connection main(rawzmtp::AcceptWithin(listener.fd(), 20000));
    ASSERT_GE(main.fd(), 0);
    std::string password;
    ASSERT_TRUE(rawzmtp::GreetAsPlainServer(main.fd(), "ROUTER", password));
    EXPECT_EQ(password, HexText(Bytes(kSession.bytes.begin(), kSession.bytes.end())));
    ASSERT_TRUE(rawzmtp::SendFrameHead(main.fd(), uint64_t(1) << 30));
    EXPECT_TRUE(rawzmtp::PeerClosesWithin(main.fd(), 5000));
  }
  ASSERT_TRUE(WaitFor([&] { return lost == 1; }));
  // The service sends a chunk of the largest size, then a frame past the limit: only the first
  // and its ready arrive.
  ASSERT_TRUE(WaitFor([&] { return taken().size() == 1; }));  // the service's ready
  const auto chunk = [](size_t bytes) {
    return frametest::FakeUpdateService::Message{frametest::Hex("2A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
                                                 frametest::Hex("17 F9 9A 8A B5"), Bytes(bytes, 0x5A)};
  };
  service.Push(chunk(kLargestChunkBytes + 5));  // code, tag and the largest chunk
  ASSERT_TRUE(WaitFor([&] { return taken().size() == 2; }));
  EXPECT_EQ(taken()[1], kLargestChunkBytes + 5);
  service.Push(chunk(size_t(kServiceFrameLimit) + 1));
  // The service link hangs up on it: nothing of it can come any more.
  ASSERT_TRUE(WaitFor([&] { return lost == 2; }));
  EXPECT_EQ(taken().size(), 2u);
}

TEST_F(UpdateLinksTest, WithoutAKeyOnlyTheLocalLinkOpens) {
  RegWriteString(kRegUpdateServiceKey, u"not a key");
  MessagingRuntime runtime;
  LinksDown down;
  // Nothing listens on the port yet: the connect still succeeds.
  // A free port below the ephemeral range: a connect attempt to a port inside it can take that
  // very port for a while (a connection to itself). The probe is a plain socket, whose close
  // frees the port at once (a closed ZeroMQ socket lets go of it later, in its own thread).
  std::string endpoint;
  for (int candidate = 20000 + int(getpid() % 10000); endpoint.empty(); ++candidate) {
    ASSERT_LT(candidate, 32768);
    if (PortIsFree(candidate)) endpoint = "tcp://127.0.0.1:" + std::to_string(candidate);
  }
  const int port = std::stoi(endpoint.substr(endpoint.rfind(':') + 1));
  ASSERT_EQ(StartUpdateLinks(runtime, port, "127.0.0.1", kSession), 0);
  EXPECT_EQ(TheUpdateLinks().serviceSocket, nullptr);
  EXPECT_NE(TheUpdateLinks().localSocket, nullptr);

  // The hello waits until a peer binds there.
  frametest::LocalLinkGate gate(runtime.LocalContext(), kSession);
  TestSocket late(runtime.LocalContext(), ZMQ_ROUTER);
  ASSERT_TRUE(GuardLocalLink(late.get()));
  const int timeout = 20000;
  zmq_setsockopt(late.get(), ZMQ_RCVTIMEO, &timeout, sizeof timeout);
  ASSERT_EQ(zmq_bind(late.get(), endpoint.c_str()), 0) << zmq_strerror(zmq_errno());
  CTypedMessage hello;
  ASSERT_TRUE(hello.Receive(late.get()));
  ASSERT_EQ(hello.Count(), 3u);
  Guid session;
  uint32_t tag;
  ASSERT_TRUE(hello.GetGuid(1, session, tag));
  EXPECT_EQ(session, kSession);
  EXPECT_EQ(frametest::Part(hello, 2), frametest::Hex("17 00 80 E5 EC"));

  // A bye queued from another thread goes out before the thread ends.
  std::thread([] { SendBye(); }).join();
  StopPollThread();
  TheUpdateLinks().pollThread.join();
  EXPECT_FALSE(TheUpdateLinks().polling);
  CTypedMessage bye;
  ASSERT_TRUE(bye.Receive(late.get()));
  EXPECT_EQ(frametest::Part(bye, 2), frametest::Hex("17 00 00 E5 CF"));
}

TEST_F(UpdateLinksTest, BroadcastsOtherThanOneAreIgnored) {
  RegWriteString(kRegUpdateServiceKey, u"not a key");
  MessagingRuntime runtime;
  LinksDown down;
  std::atomic<int> calls{0};
  TheUpdateLinks().onLinkMessage = [&](void* socket) {
    ++calls;
    CTypedMessage m;
    m.Receive(socket);
  };
  ASSERT_EQ(StartUpdateLinks(runtime, 1, "127.0.0.1", kSession), 0);
  for (int i = 0; i < 50; ++i) {
    runtime.Broadcast(9);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(TheUpdateLinks().polling);
  EXPECT_EQ(calls, 0);  // no channel socket was readable
  // The broadcast 1 alone ends it.
  EXPECT_TRUE(WaitFor([&] {
    runtime.Broadcast(1);
    return !TheUpdateLinks().polling;
  }));
  TheUpdateLinks().pollThread.join();
  // A bye after the run needs a running poll thread: nothing is queued.
  TheUpdateLinks().running = false;
  SendBye();
  EXPECT_TRUE(TheUpdateLinks().tasks.empty());
}

TEST_F(UpdateLinksTest, WithoutACertificateOneIsMadeThatTheProgramThenUses) {
  fs::remove_all(common_ / "QFCert");
  RegWriteString(kRegUpdateServiceKey, kDefaultServiceKey);
  {
    MessagingRuntime runtime;
    LinksDown down;
    ASSERT_EQ(StartUpdateLinks(runtime, 1, "127.0.0.1", kSession), 0);
    EXPECT_NE(TheUpdateLinks().serviceSocket, nullptr);
  }
  const std::string made = FileText(common_ / "QFCert" / "proxy.cert");
  ASSERT_FALSE(made.empty());
  MessagingRuntime program;
  ASSERT_EQ(program.StartSecureChannel(), 0);
  program.StopSecureChannel();
  EXPECT_EQ(FileText(common_ / "QFCert" / "proxy.cert"), made);
}

TEST_F(UpdateLinksTest, AnEndingContextEndsThePollThread) {
  RegWriteString(kRegUpdateServiceKey, u"not a key");
  MessagingRuntime runtime;
  LinksDown down;
  ASSERT_EQ(StartUpdateLinks(runtime, 1, "127.0.0.1", kSession), 0);
  zmq_ctx_shutdown(runtime.LocalContext());
  EXPECT_TRUE(WaitFor([] { return !TheUpdateLinks().polling; }));
  const auto start = std::chrono::steady_clock::now();
  ShutdownNetwork();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(TheUpdateLinks().localSocket, nullptr);
}

TEST_F(UpdateLinksTest, AFailingIdentityGivesTwo) {
  for (std::u16string_view key : {std::u16string_view(u"not a key"), kDefaultServiceKey}) {
    RegWriteString(kRegUpdateServiceKey, key);
    MessagingRuntime runtime;
    LinksDown down;
    ScopedIdentityFault fault;
    EXPECT_EQ(StartUpdateLinks(runtime, 1, "127.0.0.1", kSession), 2);
    EXPECT_FALSE(TheUpdateLinks().running);
    EXPECT_FALSE(TheUpdateLinks().pollThread.joinable());
    ShutdownNetwork();
  }
}

TEST_F(UpdateLinksTest, OtherMessagesAreNoKeepAlive) {
  CTypedMessage hello;
  hello.AddGuid(up::kServiceChannelId);
  hello.AddGuid(up::kServiceChannelId);
  hello.AddCode(up::kCmdHello);
  EXPECT_FALSE(PassKeepAlive(hello));
  CTypedMessage shortOne;
  shortOne.AddCode(up::kCmdKeepAlive);
  EXPECT_FALSE(PassKeepAlive(shortOne));
}

}  // namespace
