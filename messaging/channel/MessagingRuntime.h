#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "messaging/frames/Guid.h"

// The messaging of one program: a local context (broadcast socket, the listener's SUB, the
// ROUTER of the local link) and a secure context (the CURVE DEALER of the service link), the
// listener thread that alone touches the channel sockets once started, its task queue and its
// timers, the message log and the peer table. Made at the start of main, destroyed before main
// returns.
class MessagingRuntime {
 public:
  // Which socket a message arrived on.
  enum class Channel { kService, kLocal };
  // Why the last StartSecureChannel failed.
  enum class StartFault {
    kNone,         // started, or never asked
    kContexts,     // a context or the socket could not be made
    kCertificate,  // the client certificate could not be loaded or made
    kServiceKey,   // the setting "Update Service Key" does not decode
  };
  // Reads one message from `socket`, on the listener thread.
  using MessageHandler = std::function<void(Channel channel, void* socket)>;
  // Work for the listener thread.
  using Task = std::function<void()>;

  // Starts libsodium, keeps freed heap memory for reuse (platform/HeapTuning.h), keeps CZMQ off
  // the signals, makes both contexts and binds the broadcast socket; makes the message log and
  // the peer table.
  MessagingRuntime();
  // Ends the listener, closes every socket, ends both contexts, releases the updater and joins
  // the reaper of child processes, ends the log and the peer table.
  ~MessagingRuntime();
  MessagingRuntime(const MessagingRuntime&) = delete;
  MessagingRuntime& operator=(const MessagingRuntime&) = delete;

  // Loads or makes the client certificate, makes the DEALER (CURVE client, pinned to the
  // service key of the settings, not connected) and the ROUTER (unbound, a PLAIN server that
  // admits only the updater of this run's last start, by the local context's ZAP handler that
  // the listener serves) and starts the
  // listener; returns once it is started, without waiting until it listens: the next broadcast
  // waits for that, so that no command sent after the start is lost. 0 on success, 2 on
  // failure (then no listener).
  int StartSecureChannel();
  // Ends the listener and returns after it has ended.
  void StopSecureChannel();
  // Why the last start failed (kNone after a start that succeeded). Read it on the thread that
  // starts the channel, or under the store lock.
  StartFault LastStartFault() const { return startFault_; }
  // Sends a 4-byte command to the listener: 1 ends it, 9 pauses the channel sockets, 10
  // resumes them. Callable from any thread.
  void Broadcast(uint32_t command);
  // Broadcast(9).
  void PauseListener() { Broadcast(9); }
  // Broadcast(10).
  void ResumeListener() { Broadcast(10); }

  // Sets the handler of channel messages; without one a message is read and dropped. Call it
  // while no listener runs.
  void SetMessageHandler(MessageHandler handler);
  // Queues `task` for the listener thread and wakes it. Callable from any thread.
  void Post(Task task);
  // Runs `task` once on the listener thread after the tick clock reaches `due` (milliseconds,
  // 32-bit, wrapping); returns its id for CancelTimer.
  int AddTimer(uint32_t due, Task task);
  // Drops a timer that has not run.
  void CancelTimer(int id);

  // The service DEALER (nullptr before a start); only on the listener thread.
  void* Dealer() const { return dealer_; }
  // The local ROUTER (nullptr before a start); only on the listener thread.
  void* Router() const { return router_; }
  // The context of the local link.
  void* LocalContext() const { return local_; }
  // The context of the service link.
  void* SecureContext() const { return secure_; }
  // The DEALER's 16-byte id of the current start.
  const Guid& DealerId() const { return dealerId_; }
  // True while the listener thread runs.
  bool ListenerRunning() const { return listening_; }
  // Set once a stop was asked, cleared by a start; long work of the listener gives up on it.
  const std::atomic<bool>& StopRequested() const { return stopRequested_; }
  // The listener thread's id (default when none was started); read it on the thread that
  // starts and stops the channel.
  std::thread::id ListenerId() const { return listener_.get_id(); }

 private:
  struct Timer {
    int id;
    uint32_t due;
    Task task;
  };

  void Listen();
  // Runs the queued tasks and the due timers; true when a timer is left (`wait` set to the ms
  // until the nearest).
  bool RunWork(long& wait);
  void CloseChannelSockets();
  void JoinListener();
  // Waits until a listener started last has subscribed to the broadcasts (or the socket's
  // receive time-out passed). Called with `broadcastMutex_` held.
  void AwaitListenerSubscription();

  void* local_ = nullptr;
  void* secure_ = nullptr;
  void* broadcast_ = nullptr;
  void* dealer_ = nullptr;
  void* router_ = nullptr;
  void* zap_ = nullptr;  // the ZAP handler of the local context (LocalLinkAuth.h)
  Guid dealerId_;
  int wake_ = -1;
  std::mutex broadcastMutex_;
  bool subscriptionPending_ = false;  // a started listener not yet heard subscribing; guarded
                                      // by broadcastMutex_
  std::mutex workMutex_;
  std::vector<Task> tasks_;
  std::vector<Timer> timers_;
  int nextTimer_ = 1;
  MessageHandler handler_;
  std::thread listener_;
  std::atomic<StartFault> startFault_{StartFault::kNone};
  std::atomic<bool> listening_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::mutex endMutex_;
  std::condition_variable ended_;
};
