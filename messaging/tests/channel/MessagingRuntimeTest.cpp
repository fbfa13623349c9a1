/*
 * Drives MessagingRuntime end to end over real ZeroMQ sockets: starting and stopping its listener
 * thread, broadcast commands, posted tasks, timers, and a CURVE link to a service running as a
 * separate process. ZeroMQ sockets must not be used from two threads at once, so the tests reach
 * the runtime's sockets through OnListener or Post, or inside the message handler. Results travel
 * back through a future or through state guarded by a mutex and a condition variable. The fixture
 * stores a service key that decodes before each test, because StartSecureChannel refuses to start
 * without one.
 */
#include "messaging/channel/MessagingRuntime.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <zmq.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/ClientCertificate.h"
#include "messaging/channel/LocalLinkAuth.h"
#include "messaging/channel/SocketIdentity.h"
#include "messaging/channel/ServiceKey.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/launch/UpdaterLaunch.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/TickClock.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using frametest::Bytes;

// Waits (at most a generous bound, so a fault shows as a failure and not a hang).
template <typename Predicate>
bool WaitFor(std::mutex& mutex, std::condition_variable& changed, Predicate done) {
  // The predicate runs with the mutex held, so it may read what the handler changes under the same
  // mutex. It is tested before the first wait, so a notification sent earlier is not missed; on
  // timeout its last value is returned.
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, std::chrono::seconds(20), done);
}

// Runs `work` on the listener thread and waits for it.
template <typename Work>
auto OnListener(MessagingRuntime& runtime, Work work) {
  // The task stays on this stack frame and the posted lambda only refers to it, so this function
  // has to wait for it. Calling it on the listener itself would wait for work that only that
  // thread can run. The future carries back the return value or rethrows an exception.
  std::packaged_task<decltype(work())()> task(work);
  auto result = task.get_future();
  runtime.Post([&task] { task(); });
  EXPECT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  return result.get();
}

class MessagingRuntimeTest : public ::testing::Test {
 protected:
  // Tests that need another key overwrite this one before they start the runtime.
  void SetUp() override { RegWriteString(kRegUpdateServiceKey, kDefaultServiceKey); }
  // Declared before env_, whose initializer reads this path; members are initialized in
  // declaration order.
  fs::path common_ = testsupport::MakeScratchFolder("common");
  testsupport::ScopedEnv env_{"VELMORA_COMMON_DIR", common_.string()};
};

TEST_F(MessagingRuntimeTest, StartMakesSocketsAndStopEndsTheListener) {
  MessagingRuntime runtime;
  ASSERT_EQ(runtime.StartSecureChannel(), 0);
  EXPECT_TRUE(runtime.ListenerRunning());
  EXPECT_TRUE(fs::exists(common_ / "QFCert" / "proxy.cert"));
  const Guid first = runtime.DealerId();
  // The third GUID field lies low byte first in bytes 6 and 7, so the version is the high half of
  // byte 7. A field of 0x11EE is stored as EE 11, and 0x11 >> 4 is 1.
  EXPECT_EQ(first.bytes[7] >> 4, 1);  // a time-based id
  const auto identities = OnListener(runtime, [&] {
    uint8_t dealer[32], router[32];
    // The sizes go in as buffer capacity and come back as the length written, 17 for both ids
    // here.
    size_t dealerSize = sizeof dealer, routerSize = sizeof router;
    zmq_getsockopt(runtime.Dealer(), ZMQ_ROUTING_ID, dealer, &dealerSize);
    zmq_getsockopt(runtime.Router(), ZMQ_ROUTING_ID, router, &routerSize);
    char endpoint[256] = {};
    size_t endpointSize = sizeof endpoint;
    zmq_getsockopt(runtime.Dealer(), ZMQ_LAST_ENDPOINT, endpoint, &endpointSize);
    return std::make_tuple(Bytes(dealer, dealer + dealerSize), Bytes(router, router + routerSize),
                           std::string(endpoint));
  });
  // A routing id has the form of a GUID part, the code byte 0x2A followed by the 16 id bytes. The
  // identity that a ROUTER puts before a message can therefore be read like any other GUID part.
  Bytes dealer = {0x2A};
  dealer.insert(dealer.end(), first.bytes.begin(), first.bytes.end());
  Bytes router = {0x2A};
  router.insert(router.end(), up::kLocalChannelId.bytes.begin(), up::kLocalChannelId.bytes.end());
  EXPECT_EQ(std::get<0>(identities), dealer);
  EXPECT_EQ(std::get<1>(identities), router);
  EXPECT_EQ(std::get<2>(identities), "");  // not connected
  runtime.StopSecureChannel();
  EXPECT_FALSE(runtime.ListenerRunning());
  // The same object must start again after a stop, and the new start has to take a fresh DEALER
  // id.
  ASSERT_EQ(runtime.StartSecureChannel(), 0);
  EXPECT_NE(runtime.DealerId(), first);
}

TEST_F(MessagingRuntimeTest, BroadcastsOfFourThreadsAtOnceArriveWhole) {
  MessagingRuntime runtime;
  // The socket has to come from the runtime's own context, since inproc endpoints are visible only
  // within one context. The secure channel is not started here: broadcasting works without a
  // listener.
  void* sub = zmq_socket(runtime.LocalContext(), ZMQ_SUB);
  ASSERT_EQ(zmq_connect(sub, "inproc://Broadcast"), 0);
  ASSERT_EQ(zmq_setsockopt(sub, ZMQ_SUBSCRIBE, "", 0), 0);
  const int timeout = 20000;
  zmq_setsockopt(sub, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
  // Commands sent before the subscription is in place are dropped: send 0 until one arrives.
  uint8_t bytes[8];
  for (;;) {
    runtime.Broadcast(0);
    if (zmq_recv(sub, bytes, sizeof bytes, ZMQ_DONTWAIT) == 4) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Takes out the zeros left over from probing, so that the count below begins with the threads'
  // own commands.
  while (zmq_recv(sub, bytes, sizeof bytes, ZMQ_DONTWAIT) >= 0) {
  }
  constexpr int kThreads = 4;
  // 4 * 200 = 800 commands stay below ZeroMQ's default receive limit of 1000 messages, which this
  // socket keeps.
  constexpr int kEach = 200;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&runtime, t] {
      // The top byte names the sender and both lower halves carry i, so a mixed-up command would
      // not match. Thread 2 at i = 3 sends 0x03000000 + 0x00030003 = 0x03030003. The largest i,
      // 199, adds 0x00C700C7 and never reaches the top byte.
      for (int i = 0; i < kEach; ++i) runtime.Broadcast(0x01000000u * (t + 1) + 0x00010001u * i);
    });
  }
  std::vector<int> next(kThreads, 0);
  for (int n = 0; n < kThreads * kEach; ++n) {
    zmq_msg_t part;
    zmq_msg_init(&part);
    ASSERT_EQ(zmq_msg_recv(&part, sub, 0), 4) << "message " << n;
    EXPECT_FALSE(zmq_msg_more(&part));
    uint32_t command;
    std::memcpy(&command, zmq_msg_data(&part), 4);
    zmq_msg_close(&part);
    // Undoes the sender's coding: 0x03030003 >> 24 is 3, so t is 2. A leftover zero would give -1,
    // which the range check stops before it can index next.
    const int t = static_cast<int>(command >> 24) - 1;
    ASSERT_TRUE(t >= 0 && t < kThreads) << std::hex << command;
    // Each thread's commands arrive in the order it sent them.
    EXPECT_EQ(command, 0x01000000u * (t + 1) + 0x00010001u * next[t]++);
  }
  for (std::thread& s : senders) s.join();
  EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
  EXPECT_LT(zmq_recv(sub, bytes, sizeof bytes, ZMQ_DONTWAIT), 0);
  // Closed while the runtime still exists, because ending a ZeroMQ context waits for sockets that
  // are open in it.
  zmq_close(sub);
}

TEST_F(MessagingRuntimeTest, StartRightAfterStopAgainEnds) {
  MessagingRuntime runtime;
  // The stop can come before the new listener has subscribed to commands, so each round tests that
  // the stop is still heard.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(runtime.StartSecureChannel(), 0);
    runtime.StopSecureChannel();
    ASSERT_FALSE(runtime.ListenerRunning());
  }
}

TEST_F(MessagingRuntimeTest, KeysThatDoNotDecodeStartNothing) {
  // Four characters fit neither form of the key, which is 40 characters of Z85 or 224 hex digits.
  RegWriteString(kRegUpdateServiceKey, u"0123");
  MessagingRuntime runtime;
  EXPECT_EQ(runtime.StartSecureChannel(), 2);
  EXPECT_FALSE(runtime.ListenerRunning());
  EXPECT_EQ(runtime.Dealer(), nullptr);
  EXPECT_EQ(runtime.Router(), nullptr);
  // The length is right and every character is a hex digit, so this key is refused only when the
  // sealed box inside fails to open.
  RegWriteString(kRegUpdateServiceKey, std::u16string(224, u'A'));
  EXPECT_EQ(runtime.StartSecureChannel(), 2);
}

TEST_F(MessagingRuntimeTest, PauseResumeAndOtherCommands) {
  MessagingRuntime runtime;
  std::mutex mutex;
  std::condition_variable changed;
  int handled = 0;
  // The handler runs on the listener and gets the socket with the message still waiting, so it has
  // to receive it. The count is guarded by the mutex because the test thread reads it.
  runtime.SetMessageHandler([&](MessagingRuntime::Channel channel, void* socket) {
    CTypedMessage m;
    m.Receive(socket);
    EXPECT_EQ(channel, MessagingRuntime::Channel::kLocal);
    std::lock_guard lock(mutex);
    ++handled;
    changed.notify_all();
  });
  ASSERT_EQ(runtime.StartSecureChannel(), 0);
  const std::string endpoint = OnListener(runtime, [&] {
    // The wildcard lets the system pick a free port; ZMQ_LAST_ENDPOINT then gives the address with
    // the real port for the client to connect to.
    zmq_bind(runtime.Router(), "tcp://127.0.0.1:*");
    char bound[256];
    size_t size = sizeof bound;
    zmq_getsockopt(runtime.Router(), ZMQ_LAST_ENDPOINT, bound, &size);
    return std::string(bound);
  });
  void* context = zmq_ctx_new();
  void* dealer = zmq_socket(context, ZMQ_DEALER);
  // Without this, zmq_ctx_term at the end could wait for messages that were never delivered.
  int linger = 0;
  zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
  // The local link admits only the updater of the last start.
  Guid session;
  // The same id is set as the session the runtime admits and as the credentials of the client
  // socket. Both must be in place before the connect, since the link is checked during the
  // handshake.
  NewSequentialGuid(session);
  SetLocalSessionId(session);
  ASSERT_TRUE(SetLocalLinkCredentials(dealer, session));
  ASSERT_EQ(zmq_connect(dealer, endpoint.c_str()), 0);
  // Only two parts are sent. The ROUTER puts the sender's identity in front, which makes the
  // command part 2 on the receiving side.
  auto send = [&] {
    CTypedMessage m;
    m.AddGuid(up::kLocalChannelId);
    m.AddCode(up::kCmdHello);
    m.Send(dealer);
  };
  send();
  ASSERT_TRUE(WaitFor(mutex, changed, [&] { return handled == 1; }));
  // 9 pauses message handling, and neither 0 nor 7 lifts the pause. A single 10 below resumes
  // after two 9s, so pauses are not counted.
  runtime.Broadcast(9);
  runtime.Broadcast(9);
  runtime.Broadcast(0);
  runtime.Broadcast(7);
  send();
  // Tasks still run while paused; the message waits.
  OnListener(runtime, [] { return 0; });
  OnListener(runtime, [] { return 0; });
  {
    // The lock is confined to this block because the handler needs the mutex to count the message
    // once handling resumes.
    std::lock_guard lock(mutex);
    EXPECT_EQ(handled, 1);
  }
  runtime.Broadcast(10);
  ASSERT_TRUE(WaitFor(mutex, changed, [&] { return handled == 2; }));
  // Outside a pause, 0 changes nothing either: the next message is handled as usual.
  runtime.Broadcast(0);
  send();
  ASSERT_TRUE(WaitFor(mutex, changed, [&] { return handled == 3; }));
  zmq_close(dealer);
  zmq_ctx_term(context);
}

TEST_F(MessagingRuntimeTest, ACommandBroadcastAtOnceAfterTheStartIsHeard) {
  // The start does not wait for the listener's subscription; the first broadcast does.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    MessagingRuntime runtime;
    ASSERT_EQ(runtime.StartSecureChannel(), 0);
    runtime.Broadcast(1);  // ends the listener, when heard
    // Command 1 ends the thread without a call to StopSecureChannel, so the test polls for the
    // end. The destructor then meets a listener that has already finished.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (runtime.ListenerRunning() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(runtime.ListenerRunning());
  }
}

TEST_F(MessagingRuntimeTest, TasksAndTimersRunOnTheListener) {
  uint32_t now = 1000;
  // Atomic because the listener may read the tick while this thread moves it.
  std::atomic<uint32_t>* clock = new std::atomic<uint32_t>(now);
  // Declared before tick and runtime and therefore destroyed after both, so the clock outlives
  // everything that reads it.
  std::unique_ptr<std::atomic<uint32_t>> owner(clock);
  platform::ScopedTickClock tick([clock] { return clock->load(); });
  MessagingRuntime runtime;
  ASSERT_EQ(runtime.StartSecureChannel(), 0);
  const std::thread::id listener = runtime.ListenerId();
  std::vector<std::thread> posters;
  std::mutex mutex;
  std::condition_variable changed;
  int ran = 0;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        runtime.Post([&] {
          EXPECT_EQ(std::this_thread::get_id(), listener);
          std::lock_guard lock(mutex);
          ++ran;
          changed.notify_all();
        });
        // Commands are mixed in with the tasks to show that the wake-ups of one do not lose the
        // other.
        runtime.Broadcast(0);
      }
    });
  }
  for (std::thread& t : posters) t.join();
  ASSERT_TRUE(WaitFor(mutex, changed, [&] { return ran == 100; }));

  std::atomic<int> fired{0};
  // The due time is an absolute tick, not a delay: the clock stands at 1000 and the timer fires at
  // 1500, not at 2500.
  runtime.AddTimer(1500, [&] {
    EXPECT_EQ(std::this_thread::get_id(), listener);
    ++fired;
  });
  // Adds 100 rather than 1, so that a cancelled timer that still fired would show up as 101 in the
  // checks below.
  const int cancelled = runtime.AddTimer(1600, [&] { fired += 100; });
  runtime.CancelTimer(cancelled);
  clock->store(1499);
  // A completed round trip shows that the listener has gone through its loop with the new tick.
  // The checks rely on due timers having run by the time the posted task is done.
  OnListener(runtime, [] { return 0; });
  EXPECT_EQ(fired, 0);
  clock->store(1500);
  OnListener(runtime, [] { return 0; });
  EXPECT_EQ(fired, 1);
  // Past both due times: the first timer fires only once, and the cancelled one stays silent.
  clock->store(1700);
  OnListener(runtime, [] { return 0; });
  EXPECT_EQ(fired, 1);

  // Tasks queued before the end still run.
  std::atomic<int> late{0};
  runtime.Post([&] { ++late; });
  runtime.StopSecureChannel();
  EXPECT_EQ(late, 1);
}

TEST_F(MessagingRuntimeTest, SignalsWhilePollingAreRetried) {
  struct sigaction action = {};
  // An empty handler rather than SIG_IGN, because an ignored signal does not interrupt a blocking
  // call. The handler makes the listener's wait return early with EINTR.
  action.sa_handler = [](int) {};
  struct sigaction previous;
  sigaction(SIGCHLD, &action, &previous);
  MessagingRuntime runtime;
  ASSERT_EQ(runtime.StartSecureChannel(), 0);
  // The id is taken on the listener so that pthread_kill reaches that thread and not just the
  // process.
  const pthread_t thread = OnListener(runtime, [] { return pthread_self(); });
  for (int i = 0; i < 20; ++i) {
    pthread_kill(thread, SIGCHLD);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(OnListener(runtime, [] { return 5; }), 5);
  EXPECT_TRUE(runtime.ListenerRunning());
  runtime.StopSecureChannel();
  // The old action comes back only after the listener has ended, so no signal sent above can meet
  // it there.
  sigaction(SIGCHLD, &previous, nullptr);
}

TEST_F(MessagingRuntimeTest, DestroyedPromptlyWithAHelloQueuedToNobody) {
  auto runtime = std::make_unique<MessagingRuntime>();
  ASSERT_EQ(runtime->StartSecureChannel(), 0);
  OnListener(*runtime, [&] {
    // zmq_connect succeeds even when nobody listens; the hello is then queued for a peer that
    // never answers.
    zmq_connect(runtime->Dealer(), "tcp://127.0.0.1:9");
    CTypedMessage hello;
    hello.AddGuid(up::kServiceChannelId);
    hello.AddCode(up::kCmdHello);
    const int noWait = 0;
    // A zero send timeout keeps the send from blocking the listener.
    zmq_setsockopt(runtime->Dealer(), ZMQ_SNDTIMEO, &noWait, sizeof noWait);
    hello.Send(runtime->Dealer());
    return 0;
  });
  const auto start = std::chrono::steady_clock::now();
  // A queued message can hold up the end of a ZeroMQ context, so the runtime must drop it to be
  // gone within five seconds.
  runtime.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// --- against a CURVE service on loopback ---

struct ServiceRun {
  std::vector<Bytes> reply;  // the parts that reached our handler
  std::string log;           // what the service printed after its first line
};

// The two stand-in services: the pyzmq script and the C++ stand-in as a program of its own.
enum class Service { kPython, kProgram };

// Both programs take the same arguments, which HelloAgainstService appends: the folder of allowed
// certificates, the number of messages and a time in seconds.
std::vector<std::string> ServiceCommand(Service service) {
  if (service == Service::kPython) return {"/usr/bin/python3", VELMORA_SOURCE_DIR "/tests/peers/update_service.py"};
  return {VELMORA_FAKE_UPDATE_SERVICE};
}

// Runs a hello against `kind` admitting the certificates of `allowed`; `key` is our setting of
// the service key (empty: the service's own).
ServiceRun HelloAgainstService(Service kind, const fs::path& allowed, int messages, const char* seconds,
                               const std::u16string& key = {}) {
  std::vector<std::string> command = ServiceCommand(kind);
  command.insert(command.end(), {allowed.string(), std::to_string(messages), seconds});
  testsupport::BackgroundPeer service(command);
  EXPECT_TRUE(service.Started());
  // The service's first line holds its port and its public key. The key must be in the settings
  // before StartSecureChannel reads them.
  std::istringstream first(service.FirstLine());
  std::string port, serverKey;
  first >> port >> serverKey;
  RegWriteString(kRegUpdateServiceKey, key.empty() ? std::u16string(serverKey.begin(), serverKey.end()) : key);
  ServiceRun run;
  std::mutex mutex;
  std::condition_variable changed;
  {
    // Declared after run, mutex and changed, which the handler refers to, and destroyed at the end
    // of this block, before run is returned.
    MessagingRuntime runtime;
    runtime.SetMessageHandler([&](MessagingRuntime::Channel channel, void* socket) {
      CTypedMessage m;
      m.Receive(socket);
      EXPECT_EQ(channel, MessagingRuntime::Channel::kService);
      std::lock_guard lock(mutex);
      run.reply = frametest::Parts(m);
      changed.notify_all();
    });
    EXPECT_EQ(runtime.StartSecureChannel(), 0);
    runtime.Post([&] {
      zmq_connect(runtime.Dealer(), ("tcp://127.0.0.1:" + port).c_str());
      CTypedMessage hello;
      hello.AddGuid(up::kServiceChannelId);
      hello.AddCode(up::kCmdHello);
      hello.Send(runtime.Dealer());
    });
    const testsupport::PeerRun finished = service.Finish();
    run.log = finished.output;
    // The service may finish before its answer reaches the listener. The wait is made only if the
    // log shows that the hello arrived; a refused client would otherwise cost the full 20 seconds.
    if (run.log.find("recv") != std::string::npos) WaitFor(mutex, changed, [&] { return !run.reply.empty(); });
  }
  return run;
}

class CurveServiceTest : public MessagingRuntimeTest, public ::testing::WithParamInterface<Service> {
 protected:
  void SetUp() override {
    // The base has to run first to store the key. ProgramCertificate then makes sure that the
    // certificate exists before it is copied to the folder the service admits.
    MessagingRuntimeTest::SetUp();
    ASSERT_TRUE(ProgramCertificate());
    fs::copy_file(common_ / "QFCert" / "proxy.cert", allowed_ / "client.key");
  }
  fs::path allowed_ = testsupport::MakeScratchFolder("allowed");
};

TEST_P(CurveServiceTest, HelloReachesTheServiceAndItsReadyComesBack) {
  const ServiceRun run = HelloAgainstService(GetParam(), allowed_, 1, "20");
  // [2A + DEALER id][ServiceChannelId][hello]
  std::istringstream log(run.log);
  std::string word, identity, channel, code;
  log >> word >> identity >> channel >> code;
  EXPECT_EQ(word, "recv");
  // The log is in hex: 17 bytes, the 0x2A and the 16 id bytes, make 34 digits.
  EXPECT_EQ(identity.size(), 34u);
  EXPECT_EQ(identity.substr(0, 2), "2a");
  EXPECT_EQ(channel, "2aad2bd7c38780" "0f41cccccccccccccccc");
  // Code byte 0x17, then the command low byte first: 0xECE58000 becomes 00 80 e5 ec.
  EXPECT_EQ(code, "170080e5ec");
  ASSERT_EQ(run.reply.size(), 3u);
  EXPECT_EQ(frametest::HexText(run.reply[2]), "170000" "88cc");
  EXPECT_EQ(run.reply[0][0], 0x2A);
}

TEST_P(CurveServiceTest, UnknownClientsAndOtherServiceKeysGetNothingThrough) {
  const fs::path empty = testsupport::MakeScratchFolder("empty");
  // Nothing gets through, so the service runs out its two seconds and reports zero messages.
  ServiceRun run = HelloAgainstService(GetParam(), empty, 1, "2");
  EXPECT_EQ(run.log, "done 0\n");
  EXPECT_TRUE(run.reply.empty());
  // 40 Z85 characters and the closing zero.
  char otherPublic[41], otherSecret[41];
  zmq_curve_keypair(otherPublic, otherSecret);
  const std::string other = otherPublic;
  // This key is well formed, so the runtime starts, but it is not the service's key and the CURVE
  // handshake fails.
  run = HelloAgainstService(GetParam(), allowed_, 1, "2", std::u16string(other.begin(), other.end()));
  EXPECT_EQ(run.log, "done 0\n");
  EXPECT_TRUE(run.reply.empty());
}

INSTANTIATE_TEST_SUITE_P(Services, CurveServiceTest, ::testing::Values(Service::kPython, Service::kProgram),
                         [](const auto& info) { return info.param == Service::kPython ? "Pyzmq" : "Program"; });

}  // namespace
