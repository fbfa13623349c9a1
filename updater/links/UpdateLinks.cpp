/*
 * Opens the links to the service and the main program, then gives them to one poll thread, because
 * a ZeroMQ socket must not be used by two threads at once. StartUpdateLinks ends an earlier run,
 * connects, greets and starts LinkPollThread, which passes messages to the handler until a
 * broadcast, a stop request or ETERM. Other threads reach the sockets by PostToLinks, which queues
 * a task under taskMutex and writes the eventfd. ShutdownNetwork joins the thread before it closes
 * anything, so it must not be called on the poll thread.
 */
#include "updater/links/UpdateLinks.h"

#include <sodium.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <zmq.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <span>
#include <optional>
#include <string>

#include "messaging/channel/ClientCertificate.h"
#include "messaging/channel/LocalLinkAuth.h"
#include "messaging/channel/MessageLimits.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/channel/ServiceKey.h"
#include "messaging/channel/ServicePort.h"
#include "messaging/channel/SocketIdentity.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/frames/PollItemArray.h"
#include "messaging/peers/PeerTable.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "updater/links/LinkSeams.h"

namespace up = update_protocol;

namespace {

constexpr char kBroadcastEndpoint[] = "inproc://Broadcast";
constexpr uint32_t kCmdEnd = 1;

void CloseSocket(void*& socket) {
  if (socket) zmq_close(socket);
  // Nulling the caller's pointer makes a second close a no-op: the poll thread closes the links at
  // its end and ShutdownNetwork goes through them again.
  socket = nullptr;
}

// The identity of `id` on `socket`; false when it cannot be set.
bool SetLinkIdentity(void* socket, const Guid& id) {
  return !link_seams::IdentityFails() && SetSocketIdentity(socket, id);
}

// [id][code] with empty tags.
bool SendGreeting(void* socket, const Guid& id, uint32_t code) {
  CTypedMessage message;
  message.AddGuid(id);
  message.AddCode(code);
  return message.Send(socket);
}

// The CURVE DEALER to the service, connected and greeted; none without a certificate or a key.
void* OpenServiceLink(void* context, std::string_view address, bool& identityFailed) {
  std::optional<CurveKeyPair> certificate = ProgramCertificate();
  std::array<uint8_t, 32> serverKey;
  const bool keyOk = ReadServerKey(serverKey);
  void* socket = nullptr;
  if (certificate && keyOk) {
    Guid id;
    NewSequentialGuid(id);
    socket = NewLimitedSocket(context, ZMQ_DEALER, 0, kServiceFrameLimit);
    // Identity and keys go in before the connect, since ZeroMQ applies them only to later
    // connections. A failed identity is reported apart from a missing key: the first makes the
    // start return 2, the second only leaves the service link closed.
    if (!SetLinkIdentity(socket, id)) {
      identityFailed = true;
      CloseSocket(socket);
    } else if (zmq_setsockopt(socket, ZMQ_CURVE_PUBLICKEY, certificate->publicKey.data(), 32) != 0 ||
               zmq_setsockopt(socket, ZMQ_CURVE_SECRETKEY, certificate->secretKey.data(), 32) != 0 ||
               zmq_setsockopt(socket, ZMQ_CURVE_SERVERKEY, serverKey.data(), 32) != 0) {
      CloseSocket(socket);
    }
  }
  sodium_memzero(serverKey.data(), serverKey.size());
  if (!socket) return nullptr;
  const std::string endpoint = "tcp://" + std::string(address) + ":" + UpdateServicePortText();
  // A failed connect is not reported: ZeroMQ keeps the hello until the link is up.
  zmq_connect(socket, endpoint.c_str());
  SendGreeting(socket, up::kServiceChannelId, up::kCmdHello);
  return socket;
}

// Closes both links and their monitors.
void CloseLinks(UpdateLinks& links) {
  CloseSocket(links.localMonitor);
  CloseSocket(links.serviceMonitor);
  CloseSocket(links.localSocket);
  CloseSocket(links.serviceSocket);
}

// A PAIR that hears the disconnects of `socket` (of `context`); none when it cannot be had.
void* MonitorDisconnects(void* context, void* socket) {
  if (!socket) return nullptr;
  static std::atomic<int> serial{0};
  // Two monitors may not bind the same inproc name, so each takes a new number. The PAIR has to
  // come from the context of the watched socket, as inproc does not cross contexts.
  const std::string endpoint = "inproc://link-monitor-" + std::to_string(++serial);
  if (zmq_socket_monitor(socket, endpoint.c_str(), ZMQ_EVENT_DISCONNECTED) != 0) return nullptr;
  void* pair = NewLimitedSocket(context, ZMQ_PAIR, 0);
  if (pair && zmq_connect(pair, endpoint.c_str()) != 0) CloseSocket(pair);
  return pair;
}

// Reads one event of a monitor; true for a disconnect.
bool ReadDisconnect(void* monitor) {
  CTypedMessage event;
  if (!event.Receive(monitor, 4096) || event.Count() < 1) return false;
  const std::span<const uint8_t> head = event.FrameBytes(0);
  uint16_t code = 0;
  // The event number is the first two bytes, low byte first: 0x00 0x02 gives 0 | 2 << 8 = 512,
  // which is ZMQ_EVENT_DISCONNECTED.
  if (head.size() >= 2) code = uint16_t(head[0] | head[1] << 8);
  return code == ZMQ_EVENT_DISCONNECTED;
}

// True when `socket` holds a message to read.
bool HasMessage(void* socket) {
  int events = 0;
  size_t size = sizeof events;
  return zmq_getsockopt(socket, ZMQ_EVENTS, &events, &size) == 0 && (events & ZMQ_POLLIN) != 0;
}

// Hands one message of `socket` to the handler, or drops it without one.
void PassMessage(UpdateLinks& links, void* socket) {
  if (links.onLinkMessage) {
    links.onLinkMessage(socket);
  } else {
    // The message must be read even without a handler; left in place it would keep the socket
    // readable and the poll loop spinning.
    CTypedMessage dropped;
    dropped.Receive(socket);
  }
}

void RunTasks(UpdateLinks& links) {
  std::vector<UpdateLinks::Task> tasks;
  {
    std::lock_guard lock(links.taskMutex);
    // Swapped out so that the tasks run without the mutex: a task may itself call PostToLinks, and
    // what it adds waits for the next round.
    tasks.swap(links.tasks);
  }
  for (UpdateLinks::Task& task : tasks) task();
}

}  // namespace

UpdateLinks& TheUpdateLinks() {
  static UpdateLinks links;
  return links;
}

int StartUpdateLinks(MessagingRuntime& runtime, int port, std::string_view address,
                     const Guid& sessionId) {
  UpdateLinks& links = TheUpdateLinks();
  ShutdownNetwork();
  links.runtime = &runtime;
  links.sessionId = sessionId;
  if (links.wake < 0) links.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  bool identityFailed = false;
  links.serviceSocket = OpenServiceLink(runtime.SecureContext(), address, identityFailed);
  if (identityFailed) return 2;
  Guid localId;
  NewSequentialGuid(localId);
  links.localSocket = NewLimitedSocket(runtime.LocalContext(), ZMQ_DEALER, 1000);
  if (!SetLinkIdentity(links.localSocket, localId) ||
      !SetLocalLinkCredentials(links.localSocket, sessionId)) {
    CloseSocket(links.localSocket);
    return 2;
  }
  char endpoint[64];
  std::snprintf(endpoint, sizeof endpoint, "tcp://localhost:%04d", port);
  if (zmq_connect(links.localSocket, endpoint) != 0) {
    CloseSocket(links.localSocket);
    return 2;
  }
  links.localMonitor = MonitorDisconnects(runtime.LocalContext(), links.localSocket);
  links.serviceMonitor = MonitorDisconnects(runtime.SecureContext(), links.serviceSocket);
  SendGreeting(links.localSocket, sessionId, up::kCmdHello);
  links.running = true;
  // Cleared before the thread starts, or the flag of the last stop would end the new thread in its
  // first round.
  links.stopRequested = false;
  links.polling = true;
  links.pollThread = std::thread([&links] { LinkPollThread(links); });
  // Return once the poll thread hears the broadcast, so that no stop sent later is lost.
  std::unique_lock lock(links.taskMutex);
  links.listening.wait(lock, [&links] { return links.subscribed; });
  return 0;
}

int StopPollThread() {
  UpdateLinks& links = TheUpdateLinks();
  if (!links.runtime) return 0;
  links.runtime->Broadcast(kCmdEnd);
  // Set before the eventfd is written, so that the woken thread finds it.
  links.stopRequested = true;
  const uint64_t one = 1;
  if (links.wake >= 0) (void)!write(links.wake, &one, sizeof one);
  return 0;
}

bool PostToLinks(UpdateLinks::Task task) {
  UpdateLinks& links = TheUpdateLinks();
  if (!links.pollThread.joinable() || links.wake < 0) return false;
  {
    std::lock_guard lock(links.taskMutex);
    links.tasks.push_back(std::move(task));
  }
  const uint64_t one = 1;
  (void)!write(links.wake, &one, sizeof one);
  return true;
}

void SendBye() {
  UpdateLinks& links = TheUpdateLinks();
  // Decided now: a bye queued while running goes out even when the run ends meanwhile.
  if (!links.running) return;
  PostToLinks([&links] {
    if (links.localSocket) SendGreeting(links.localSocket, links.sessionId, up::kCmdBye);
  });
}

void ShutdownNetwork() {
  UpdateLinks& links = TheUpdateLinks();
  // Cleared first, so that SendBye queues nothing more while the thread ends.
  links.running = false;
  if (links.pollThread.joinable()) {
    StopPollThread();
    links.pollThread.join();
  }
  CloseLinks(links);
  std::lock_guard lock(links.taskMutex);
  links.tasks.clear();
  // Reset for the next start, which would otherwise not wait for its own thread's subscription.
  links.subscribed = false;
}

bool PassKeepAlive(const CTypedMessage& message) {
  uint32_t command = 0;
  if (!message.GetCommand(command) || !up::IsCommand(command, up::kCmdKeepAlive)) return false;
  Guid sender;
  uint32_t tag;
  if (!message.GetGuid(0, sender, tag)) return false;
  UpdateLinks& links = TheUpdateLinks();
  ServiceSend send;
  // Without a service link `send` stays empty, but the keep-alive still reaches the peer table.
  if (links.serviceSocket) send = [&links](CTypedMessage& reply) { reply.Send(links.serviceSocket); };
  KeepAlivePeer(sender, send);
  return true;
}

void LinkPollThread(UpdateLinks& links) {
  void* sub = NewLimitedSocket(links.runtime->LocalContext(), ZMQ_SUB, 0);
  if (sub && zmq_connect(sub, kBroadcastEndpoint) == 0) SubscribeAll(sub);
  {
    std::lock_guard lock(links.taskMutex);
    // Set even when the subscription failed, since StartUpdateLinks would otherwise wait forever;
    // a stop then arrives through the eventfd.
    links.subscribed = true;
  }
  links.listening.notify_all();
  PollItemArray items;
  items.AddSocket(sub);
  items.AddDescriptor(links.wake);
  // Items 0 and 1 are the broadcast and the eventfd. With everything open the links take 2 and 3
  // and the monitors 4 and 5; a closed link shifts the rest down.
  const int firstChannel = items.Count();
  if (links.localSocket) items.AddSocket(links.localSocket);
  if (links.serviceSocket) items.AddSocket(links.serviceSocket);
  const int firstMonitor = items.Count();
  if (links.localMonitor) items.AddSocket(links.localMonitor);
  if (links.serviceMonitor) items.AddSocket(links.serviceMonitor);
  for (;;) {
    RunTasks(links);
    // Tested after the tasks, so work queued before the stop request has been run.
    if (links.stopRequested) break;
    const int rc = zmq_poll(items.Items(), items.Count(), -1);
    if (rc < 0) {
      if (zmq_errno() == ETERM) break;
      continue;
    }
    if (items.Readable(1)) {
      // The read sets the counter back to 0, however many posts it holds; unread, it would make
      // every later poll return at once.
      uint64_t count;
      (void)!read(links.wake, &count, sizeof count);
    }
    if (items.Readable(0)) {
      uint32_t command = 0;
      const int n = ReceiveBroadcast(sub, command);
      if (n < 0 && zmq_errno() == ETERM) break;
      if (n == 4 && command == kCmdEnd) break;
    }
    for (int i = firstChannel; i < firstMonitor; ++i) {
      // One message a round for each link, so that tasks and a stop get their turn during a long
      // transfer.
      if (items.Readable(i)) PassMessage(links, items.Items()[i].socket);
    }
    for (int i = firstMonitor; i < items.Count(); ++i) {
      void* monitor = items.Items()[i].socket;
      if (!items.Readable(i) || !ReadDisconnect(monitor)) continue;
      // What the link took in before it hung up is handled first.
      void* link = monitor == links.localMonitor ? links.localSocket : links.serviceSocket;
      while (HasMessage(link)) PassMessage(links, link);
      if (links.onLinkLost) links.onLinkLost();
    }
  }
  // Sends queued before the end still go out.
  RunTasks(links);
  if (sub) zmq_close(sub);
  // The thread alone used the links; closing them lets the contexts end (the linger of the
  // local link still delivers a last bye).
  CloseLinks(links);
  links.polling = false;
}
