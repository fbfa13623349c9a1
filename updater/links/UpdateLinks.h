#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "messaging/frames/Guid.h"

class MessagingRuntime;

// The updater's two links: a CURVE DEALER to the update service and a plain DEALER to the
// main program over local TCP, and the poll thread that alone uses both once they are open.
// Other threads hand their sends to it through its queue.
struct UpdateLinks {
  // Reads one message from `socket`, on the poll thread.
  using MessageHandler = std::function<void(void* socket)>;
  // Work for the poll thread.
  using Task = std::function<void()>;

  MessagingRuntime* runtime = nullptr;  // contexts and broadcast socket of the process
  void* serviceSocket = nullptr;        // DEALER to the service, none without key or certificate
  void* localSocket = nullptr;          // DEALER to the main program
  Guid sessionId;                       // part 0 of every local message
  std::atomic<bool> running{false};     // both links open; bye only while set
  std::thread pollThread;
  std::atomic<bool> polling{false};     // the poll thread runs
  std::atomic<bool> stopRequested{false};  // StopPollThread was called
  MessageHandler onLinkMessage;         // none: messages are read and dropped
  Task onLinkLost;                      // a link dropped its peer; none: nothing is done
  void* localMonitor = nullptr;         // PAIRs that hear the links' disconnects
  void* serviceMonitor = nullptr;
  std::mutex taskMutex;
  std::vector<Task> tasks;
  bool subscribed = false;              // the poll thread hears the broadcast (under taskMutex)
  std::condition_variable listening;
  int wake = -1;                        // eventfd that wakes the poll thread for tasks
};

// The process's links.
UpdateLinks& TheUpdateLinks();

// Opens both links on `runtime`'s contexts, sends the two hellos ([ServiceChannelId][CmdHello]
// to the service on "tcp://<address>:<Update Service Port>", [sessionId][CmdHello] to
// "tcp://localhost:<port>", port as 4 digits at least, the session id its password) and starts
// the poll thread. 0 when it runs; 2 when an identity or the credentials cannot be set or the
// local connect fails. Without a certificate or a decodable service key the service link stays
// closed.
int StartUpdateLinks(MessagingRuntime& runtime, int port, std::string_view address,
                     const Guid& sessionId);
// Sends the broadcast 1 that ends the poll thread, and wakes it with a stop request in case
// its subscription is not yet in place; 0 when there is no runtime.
int StopPollThread();
// Queues [sessionId][CmdBye] for the local link when it is open and running; nothing else.
void SendBye();
// Queues `task` for the poll thread; false (not run) when no poll thread runs.
bool PostToLinks(UpdateLinks::Task task);
// Ends the poll thread (broadcast, then the contexts if it does not hear it) and closes both
// sockets.
void ShutdownNetwork();
class CTypedMessage;
// On the poll thread: a CmdKeepAlive of the service goes to the peer table's keep-alive answer
// with the sender's id of part 0, answers going out on the service socket. False, nothing
// done, for any other message.
bool PassKeepAlive(const CTypedMessage& message);
// The poll thread: waits on the broadcast, the local and the service socket and their
// monitors; 1 on the broadcast ends it, other values are ignored; runs the queued tasks; passes
// each readable channel socket, local first, to the handler, and each disconnect to
// onLinkLost. Ends with ETERM too, and closes both links.
void LinkPollThread(UpdateLinks& links);
