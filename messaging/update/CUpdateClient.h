#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "messaging/channel/MessagingRuntime.h"

class CTypedMessage;
class UpdateHost;

// The program's side of the update protocol: asks the update service for a newer version,
// asks the user, opens the local port for the updater, starts it and serves it until it
// replaces the program; answers the service's keep-alive and log requests. Its state is guarded
// by the store lock; sockets are touched only on the runtime's listener thread, where its
// messages, tasks and timers run. Boxes are posted once the lock is released.
class CUpdateClient {
 public:
  // The exchange with the service.
  enum State : int32_t {
    kIdle = 0,       // no exchange
    kHelloSent = 1,  // connected, hello sent
    kReady = 2,      // the service answered, the version asked
  };
  // Milliseconds a check waits for its answer.
  static constexpr uint32_t kCheckTimeout = 180000;
  // Milliseconds the updater has to confirm after its hello.
  static constexpr uint32_t kConfirmTime = 3000;
  // Milliseconds the updater has from its start to its hello: its fetch of the service's
  // address (30 s at most) and its start; one that ends before is taken at the watch's next look.
  static constexpr uint32_t kHelloTime = 33000;
  // Milliseconds between the watch's looks at the clock.
  static constexpr uint32_t kWatchTick = 1000;
  // Milliseconds the watch waits after killing the updater.
  static constexpr uint32_t kKillWait = 300;

  // Becomes the message handler of `runtime` (call it while no listener runs).
  CUpdateClient(MessagingRuntime& runtime, UpdateHost& host);
  // Stops the runtime's channel and removes the handler.
  ~CUpdateClient();
  CUpdateClient(const CUpdateClient&) = delete;
  CUpdateClient& operator=(const CUpdateClient&) = delete;

  // Starts a check (GUI thread): false, clearing the host's check flag, without a listener
  // (telling why the channel did not start, unless Auto Update is on) or while a check is
  // queued or under way; else queues it for the listener and returns true. A queued check that
  // fails clears the flag and, unless Auto Update is on, tells why in one box.
  bool ConnectUpdateService();
  // Ends the service exchange (listener thread): bye, then the endpoint disconnected; false
  // when there is none or the disconnect fails.
  bool DisconnectService();
  // Binds the local ROUTER on 127.0.0.1 and reads its port back (listener thread); false when
  // already bound or the port cannot be had.
  bool OpenLocalPort();
  // Unbinds the local ROUTER (listener thread); false when it is not bound or the unbind fails.
  bool CloseLocalPort();
  // Receives and handles one message of `socket` (listener thread); false when it was dropped.
  bool OnMessage(MessagingRuntime::Channel channel, void* socket);

  // The service exchange's state (State).
  int32_t ExchangeState() const;
  // The local port, 0 while unbound.
  int LocalPort() const;
  // The address the check read from the web host (empty before).
  std::string ServiceAddress() const;
  // "tcp://<address>:<port>" of the service (empty before the first fetched address).
  std::string ServiceEndpoint() const;
  // True while the updater watch runs (from the updater's start until it confirms or fails).
  bool Watching() const;
  // Binds the local port to `endpoint` instead of "tcp://127.0.0.1:0" (tests).
  void SetLocalBindEndpoint(std::string endpoint);
  // Takes `address` as the fetched address of the service (tests that have no web host).
  void SetServiceAddress(std::string address);

 private:
  struct PendingBox {
    std::u16string text;
    unsigned flags;
    bool question;  // the newer-version question: its answer comes back to the listener
  };

  void RunCheck();
  // Connects the service endpoint and says hello, with the time-out armed; false when there is
  // no address (`fetchFault` told) or the endpoint is refused (told). Store lock held.
  bool ConnectService(std::u16string fetchFault);
  // Queues the failed check's box with `reason`, unless the reason is empty or Auto Update is on.
  void FailCheck(std::u16string reason);
  // The lines that say why the channel did not start; empty for kNone.
  static std::u16string StartFaultText(MessagingRuntime::StartFault fault);
  // The address and the endpoint "tcp://<address>:<Update Service Port>" for the rest of the run.
  void TakeServiceAddress(const std::string& address);
  void OnTimeout(uint32_t generation);
  // Disconnects the service endpoint, with a bye first when `bye`; false on a failed disconnect.
  bool EndExchange(bool bye);
  bool OnLocalMessage(CTypedMessage& message, void* socket);
  bool OnServiceMessage(CTypedMessage& message, void* socket);
  bool OnVersionAnswer(const CTypedMessage& message);
  bool OnLogRequest(const CTypedMessage& message, void* socket);
  void OnNewerVersionAnswer(bool yes);
  // Starts the updater on the local port with the watch over it; one that cannot be started
  // gives up at once.
  void StartUpdater();
  // The updater error box, and the local port closed.
  void GiveUpUpdater();
  void StartWatch();
  void StopWatch();
  void WatchTick();
  void RestartUpdater();
  void ArmWatch(uint32_t due, void (CUpdateClient::*step)());
  // Queues a box for the next ShowBoxes.
  void Box(std::u16string text, unsigned flags, bool question = false);
  // Posts the queued boxes; call it with the store lock released.
  void ShowBoxes();

  MessagingRuntime& runtime_;
  UpdateHost& host_;
  int32_t state_ = kIdle;
  bool queued_ = false;
  uint32_t generation_ = 0;  // of the current check; a time-out of another does nothing
  int timeoutTimer_ = 0;
  std::string serviceAddress_;
  std::string serviceEndpoint_;
  std::string localBind_ = "tcp://127.0.0.1:0";
  std::string localEndpoint_;
  bool bound_ = false;
  int localPort_ = 0;
  bool watching_ = false;
  bool helloHeard_ = false;  // the watched updater has said hello
  uint32_t watchStart_ = 0;  // tick milliseconds
  int watchTimer_ = 0;
  int restarts_ = 0;  // updater restarts of this run
  std::vector<PendingBox> boxes_;
};
