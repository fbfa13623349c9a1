/*
 * Runs one listener thread that serves the service link, the local link, posted tasks and timers.
 * Other threads reach it in two ways: commands go over an inproc broadcast socket, and work is
 * queued under a mutex and announced through an eventfd. Starting prepares certificate, keys and
 * sockets before the thread begins; stopping broadcasts an end command and joins the thread. The
 * handler, tasks and timers all run on the listener thread, so they must not stop the channel
 * themselves.
 */
#include "messaging/channel/MessagingRuntime.h"

#include <czmq.h>
#include <sodium.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <zmq.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <optional>

#include "messaging/channel/ClientCertificate.h"
#include "messaging/channel/LocalLinkAuth.h"
#include "messaging/channel/MessageLimits.h"
#include "messaging/channel/ServiceKey.h"
#include "messaging/channel/SocketIdentity.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/launch/UpdaterLaunch.h"
#include "messaging/frames/PollItemArray.h"
#include "messaging/log/MessageLog.h"
#include "messaging/peers/PeerTable.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "platform/HeapTuning.h"
#include "platform/Process.h"
#include "platform/TickClock.h"

namespace {

constexpr char kBroadcastEndpoint[] = "inproc://Broadcast";
constexpr uint32_t kCmdEnd = 1;
constexpr uint32_t kCmdPause = 9;
constexpr uint32_t kCmdResume = 10;

void* NewContext() {
  void* context = zmq_ctx_new();
  // New sockets then default to no linger, so unsent messages do not hold up the end of the
  // context.
  if (context) zmq_ctx_set(context, ZMQ_BLOCKY, 0);
  return context;
}

void CloseSocket(void*& socket) {
  if (socket) zmq_close(socket);
  socket = nullptr;
}

}  // namespace

MessagingRuntime::MessagingRuntime() {
  if (sodium_init() < 0) abort();
  platform::KeepFreedHeapForReuse();
  // Keeps CZMQ from installing its own handlers for SIGINT and SIGTERM.
  zsys_handler_set(nullptr);
  local_ = NewContext();
  secure_ = NewContext();
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (local_) {
    broadcast_ = NewLimitedSocket(local_, ZMQ_XPUB, 0);
    int verbose = 1;
    int timeout = 5000;
    if (broadcast_) {
      zmq_setsockopt(broadcast_, ZMQ_XPUB_VERBOSE, &verbose, sizeof verbose);
      // Bounds each wait for a subscription notice in AwaitListenerSubscription to five seconds.
      zmq_setsockopt(broadcast_, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
      if (zmq_bind(broadcast_, kBroadcastEndpoint) != 0) CloseSocket(broadcast_);
    }
  }
  InitMessageLog();
  InitPeerTable();
}

// The order matters: the listener polls the sockets, so it is joined before they are closed, and
// zmq_ctx_term blocks until every socket of its context is closed. The eventfd goes only after the
// thread that reads it.
MessagingRuntime::~MessagingRuntime() {
  running_ = false;
  stopRequested_ = true;
  Broadcast(kCmdEnd);
  JoinListener();
  CloseChannelSockets();
  CloseSocket(broadcast_);
  CloseSocket(zap_);
  if (secure_) zmq_ctx_term(secure_);
  if (local_) zmq_ctx_term(local_);
  if (wake_ >= 0) close(wake_);
  EndUpdaterLaunch();
  platform::StopProcessReaper();
  CloseMessageLog();
  ClosePeerTable();
}

void MessagingRuntime::Broadcast(uint32_t command) {
  // ZeroMQ sockets may not be used by two threads at once; the lock also covers the wait for the
  // subscription, which reads from the same socket.
  std::lock_guard lock(broadcastMutex_);
  if (!broadcast_) return;
  AwaitListenerSubscription();
  uint8_t bytes[4];
  // Lowest byte first, so kCmdEnd travels as 01 00 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(command >> (8 * i));
  while (zmq_send(broadcast_, bytes, sizeof bytes, 0) < 0 && zmq_errno() == EINTR) {
  }
}

void MessagingRuntime::SetMessageHandler(MessageHandler handler) { handler_ = std::move(handler); }

void MessagingRuntime::Post(Task task) {
  {
    std::lock_guard lock(workMutex_);
    tasks_.push_back(std::move(task));
  }
  // The eventfd adds up its writes, so several posts before the listener wakes cost one read,
  // which is enough because RunWork takes the whole queue.
  const uint64_t one = 1;
  if (wake_ >= 0) (void)!write(wake_, &one, sizeof one);
}

int MessagingRuntime::AddTimer(uint32_t due, Task task) {
  int id;
  {
    std::lock_guard lock(workMutex_);
    id = nextTimer_++;
    timers_.push_back({id, due, std::move(task)});
  }
  // Wakes the listener so that it works out its poll time again; it may be sleeping towards a
  // later timer or without limit.
  const uint64_t one = 1;
  if (wake_ >= 0) (void)!write(wake_, &one, sizeof one);
  return id;
}

// Stops only a timer still in the list. One that RunWork has already taken out as due runs all the
// same.
void MessagingRuntime::CancelTimer(int id) {
  std::lock_guard lock(workMutex_);
  std::erase_if(timers_, [id](const Timer& timer) { return timer.id == id; });
}

int MessagingRuntime::StartSecureChannel() {
  if (listening_) return 0;
  startFault_ = StartFault::kContexts;
  if (!local_ || !secure_) return 2;
  // A stop leaves these sockets open, so those of an earlier run are closed here, when no listener
  // uses them.
  CloseChannelSockets();
  running_ = false;
  std::optional<CurveKeyPair> certificate = ProgramCertificate();
  if (!certificate) {
    startFault_ = StartFault::kCertificate;
    return 2;
  }
  std::array<uint8_t, 32> serverKey;
  if (!ReadServerKey(serverKey)) {
    startFault_ = StartFault::kServiceKey;
    return 2;
  }
  NewSequentialGuid(dealerId_);
  dealer_ = NewLimitedSocket(secure_, ZMQ_DEALER, 0, kServiceFrameLimit);
  bool ok = SetSocketIdentity(dealer_, dealerId_) &&
            zmq_setsockopt(dealer_, ZMQ_CURVE_PUBLICKEY, certificate->publicKey.data(), 32) == 0 &&
            zmq_setsockopt(dealer_, ZMQ_CURVE_SECRETKEY, certificate->secretKey.data(), 32) == 0 &&
            zmq_setsockopt(dealer_, ZMQ_CURVE_SERVERKEY, serverKey.data(), 32) == 0;
  sodium_memzero(serverKey.data(), serverKey.size());
  if (ok) {
    // The local link's gate, made once and kept (an inproc name is let go of only later):
    // without it no peer gets past the handshake.
    if (!zap_) {
      zap_ = NewLimitedSocket(local_, ZMQ_REP, 0);
      if (zap_ && zmq_bind(zap_, kZapEndpoint) != 0) CloseSocket(zap_);
    }
    // Unlike the other sockets this one lingers, giving replies already queued up to two seconds
    // to leave after the close.
    router_ = NewLimitedSocket(local_, ZMQ_ROUTER, 2000);
    ok = zap_ != nullptr && GuardLocalLink(router_) &&
         SetSocketIdentity(router_, update_protocol::kLocalChannelId);
  }
  if (!ok) {
    CloseChannelSockets();
    return 2;
  }
  running_ = true;
  stopRequested_ = false;
  startFault_ = StartFault::kNone;
  // Set before the thread exists, so that a stop right after the start really waits for the
  // listener instead of finding it ended.
  listening_ = true;
  std::unique_lock lock(broadcastMutex_);
  listener_ = std::thread([this] { Listen(); });
  // The next broadcast goes out only once the listener's subscription has reached the
  // broadcast socket, so that no command sent after the start is lost; the start itself does
  // not wait for it.
  subscriptionPending_ = broadcast_ != nullptr;
  return 0;
}

void MessagingRuntime::AwaitListenerSubscription() {
  if (!subscriptionPending_) return;
  // Cleared before waiting, so a listener that never subscribes delays one broadcast and not each
  // later one.
  subscriptionPending_ = false;
  for (;;) {
    uint8_t notice[8];
    const int n = zmq_recv(broadcast_, notice, sizeof notice, 0);
    if (n < 0 && zmq_errno() == EINTR) continue;
    // The first byte is 1 for a subscription and 0 for its end, so a late notice from an earlier
    // listener is passed over. A timeout ends the wait as well.
    if (n <= 0 || notice[0] == 1) break;
  }
}

void MessagingRuntime::StopSecureChannel() {
  running_ = false;
  stopRequested_ = true;
  Broadcast(kCmdEnd);
  JoinListener();
}

void MessagingRuntime::JoinListener() {
  if (!listener_.joinable()) return;
  {
    std::unique_lock lock(endMutex_);
    // After ten seconds the contexts are shut down, which makes blocked ZeroMQ calls fail with
    // ETERM and so ends the loop in Listen.
    if (!ended_.wait_for(lock, std::chrono::seconds(10), [this] { return !listening_; })) {
      // The listener does not hear its commands: end its blocked calls.
      if (local_) zmq_ctx_shutdown(local_);
      if (secure_) zmq_ctx_shutdown(secure_);
    }
  }
  listener_.join();
}

void MessagingRuntime::CloseChannelSockets() {
  CloseSocket(dealer_);
  CloseSocket(router_);
}

bool MessagingRuntime::RunWork(long& wait) {
  std::vector<Task> tasks;
  std::vector<Task> due;
  {
    std::lock_guard lock(workMutex_);
    // Work is moved out under the lock but run without it, so a task may itself call Post,
    // AddTimer or CancelTimer without a deadlock.
    tasks.swap(tasks_);
    const uint32_t now = platform::TickMilliseconds();
    for (auto it = timers_.begin(); it != timers_.end();) {
      // The signed difference survives the wrap of the tick counter: due 0xFFFFFFF0 and now 0x10
      // give 32, which is due. It holds for distances below 2^31 ms, about 24 days.
      if (static_cast<int32_t>(now - it->due) >= 0) {
        due.push_back(std::move(it->task));
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Due timers first, so that a task posted after the clock moved sees them done.
  for (Task& task : due) task();
  for (Task& task : tasks) task();
  std::lock_guard lock(workMutex_);
  // A task may have posted another one, so the next poll must not sleep.
  if (!tasks_.empty()) {
    wait = 0;
    return true;
  }
  if (timers_.empty()) return false;
  const uint32_t now = platform::TickMilliseconds();
  long nearest = -1;
  for (const Timer& timer : timers_) {
    const long left = std::max<long>(0, static_cast<int32_t>(timer.due - now));
    if (nearest < 0 || left < nearest) nearest = left;
  }
  wait = nearest;
  return true;
}

void MessagingRuntime::Listen() {
  void* sub = NewLimitedSocket(local_, ZMQ_SUB, 0);
  if (sub && zmq_connect(sub, kBroadcastEndpoint) == 0) SubscribeAll(sub);
  PollItemArray items;
  // The loop relies on this order: the broadcast is item 0, the eventfd item 1, and the channels
  // come last so that a pause can leave them out by a shorter count.
  items.AddSocket(sub);
  items.AddDescriptor(wake_);
  // Served while the channel sockets are paused too: a handshake does not wait for a resume.
  const int zapIndex = zap_ ? items.Count() : -1;
  if (zap_) items.AddSocket(zap_);
  const int firstChannel = items.Count();
  if (dealer_) items.AddSocket(dealer_);
  if (router_) items.AddSocket(router_);
  bool paused = false;
  for (;;) {
    long wait = -1;
    if (!RunWork(wait)) wait = -1;
    const int rc = zmq_poll(items.Items(), paused ? firstChannel : items.Count(), wait);
    if (rc < 0) {
      if (zmq_errno() == EINTR) continue;
      break;
    }
    if (items.Readable(1)) {
      uint64_t count;
      (void)!read(wake_, &count, sizeof count);
    }
    if (zapIndex >= 0 && items.Readable(zapIndex)) AnswerLocalLinkAuth(zap_, LocalSessionId());
    if (items.Readable(0)) {
      uint32_t command = 0;
      const int n = ReceiveBroadcast(sub, command);
      if (n < 0 && zmq_errno() == ETERM) break;
      if (n == 4 && command == kCmdEnd) break;
      if (n == 4 && command == kCmdPause) paused = true;
      if (n == 4 && command == kCmdResume) paused = false;
      // Polls again before any channel is read, so a pause takes effect at once. Waiting messages
      // are not lost, as the next poll that includes their socket reports them again.
      continue;
    }
    // While paused the channel items were not polled, so their flags are left from an earlier
    // round.
    if (paused) continue;
    for (int i = firstChannel; i < items.Count(); ++i) {
      if (!items.Readable(i)) continue;
      void* socket = items.Items()[i].socket;
      const Channel channel = socket == dealer_ ? Channel::kService : Channel::kLocal;
      if (handler_) {
        handler_(channel, socket);
      } else {
        // Without a handler messages are still taken in and dropped, or the socket would stay
        // readable and the loop would spin.
        CTypedMessage dropped;
        dropped.Receive(socket);
      }
    }
  }
  // Work queued before the end still runs.
  long wait;
  RunWork(wait);
  if (sub) zmq_close(sub);
  {
    // Changed under the mutex that JoinListener waits with, so the notice cannot fall between its
    // check and its sleep.
    std::lock_guard lock(endMutex_);
    listening_ = false;
  }
  ended_.notify_all();
}
