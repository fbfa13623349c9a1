/*
 * Drives an update check and the hand-over to the updater as steps on the runtime's listener.
 * ConnectUpdateService posts RunCheck, which finds the service address and says hello; the Ready
 * reply brings the version query, and its answer either ends the exchange or queues a question for
 * the user. A yes opens the local port and starts the updater, whose messages OnLocalMessage
 * answers while a timer watches that it confirms in time. Steps under the store lock only queue
 * their boxes, and the outermost caller posts them with ShowBoxes after letting the lock go.
 */
#include "messaging/update/CUpdateClient.h"

#include <zmq.h>

#include <cstdlib>

#include "core/memory/StoreLock.h"
#include "core/settings/AppFolders.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "core/text/PathText.h"
#include "messaging/channel/MessageLimits.h"
#include "messaging/channel/ServicePort.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/launch/UpdaterLaunch.h"
#include "messaging/peers/PeerTable.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/update/EndpointPort.h"
#include "messaging/update/LogReply.h"
#include "messaging/update/ServiceAddress.h"
#include "messaging/update/UpdateHost.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/PostedMessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/TickClock.h"
#include "platform/Utf.h"

namespace up = update_protocol;

namespace {

// Milliseconds the updater has to confirm after its hello.
uint32_t ConfirmTime() {
#ifdef VELMORA_TEST_SEAMS
  // The end-to-end test gives a sanitised updater on a loaded machine longer to start.
  if (const char* text = std::getenv("VELMORA_CONFIRM_TIME_MS")) {
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  }
#endif
  return CUpdateClient::kConfirmTime;
}

constexpr char16_t kCaption[] = u"Загрузка обновлений Velmora";
constexpr char16_t kNoNewerVersion[] = u"Новой версии Velmora не обнаружено!";
constexpr char16_t kNoLocalPort[] = u"Невозможно подключить локальный порт!";
constexpr char16_t kNoAnswer[] = u"Не удалось проверить наличие обновлений!";
constexpr char16_t kUpdaterFailed[] = u"Ошибка программы обновления.\r\nПереустановите Velmora!";
// Milliseconds a send on the service socket may wait for room.
constexpr int kServiceSendTimeout = 1000;

// Sends `message` on the service socket.
void SendTo(void* socket, CTypedMessage& message) {
  // The outcome of the send is not passed on: a hello that got lost shows only when the check
  // times out.
  if (socket != nullptr) message.Send(socket);
}

// The command `code` to the service channel: [ServiceChannelId][code].
void SendServiceCommand(void* socket, uint32_t code) {
  CTypedMessage message;
  message.AddGuid(up::kServiceChannelId);
  message.AddCode(code);
  SendTo(socket, message);
}

// Parts 0 and 1 as ids and part 2 as the command; false when any does not read so.
bool ReadHead(const CTypedMessage& message, Guid& peer, Guid& channel, uint32_t& command) {
  // The getters also hand back a tag for each part, which is not looked at here.
  uint32_t tag;
  return message.GetGuid(up::kPartPeer, peer, tag) &&
         message.GetGuid(up::kPartChannel, channel, tag) && message.GetCommand(command);
}

}  // namespace

CUpdateClient::CUpdateClient(MessagingRuntime& runtime, UpdateHost& host)
    : runtime_(runtime), host_(host) {
  // The handler captures this, as do the posted tasks and the timers, so the client must stay at
  // its address and outlive the channel.
  runtime_.SetMessageHandler([this](MessagingRuntime::Channel channel, void* socket) {
    OnMessage(channel, socket);
  });
}

CUpdateClient::~CUpdateClient() {
  // The channel stops first, because its messages, tasks and timers call into this object; only
  // then is the handler taken away.
  runtime_.StopSecureChannel();
  runtime_.SetMessageHandler({});
}

bool CUpdateClient::ConnectUpdateService() {
  {
    StoreLockGuard lock;
    // queued_ covers the time from the post until RunCheck, state_ the time from the hello on;
    // together they keep a second check from starting beside the first.
    if (runtime_.ListenerRunning() && state_ == kIdle && !queued_) {
      queued_ = true;
      runtime_.Post([this] { RunCheck(); });
      return true;
    }
    host_.SetCheckPending(false);
    // A channel that could not start is told; a check under way says nothing.
    if (!runtime_.ListenerRunning()) FailCheck(StartFaultText(runtime_.LastStartFault()));
  }
  ShowBoxes();
  return false;
}

void CUpdateClient::RunCheck() {
  bool fetch;
  {
    StoreLockGuard lock;
    // The address is fetched once per run: after a success, later checks go straight to the
    // connection.
    fetch = serviceAddress_.empty();
  }
  // The network is asked without the lock, so that the other threads go on meanwhile.
  ServiceAddressFetch fetched;
  if (fetch) fetched = FetchServiceAddressFile(&runtime_.StopRequested());
  {
    StoreLockGuard lock;
    // Cleared under the same lock hold in which ConnectService sets kHelloSent, so another thread
    // cannot find both marks down while a check is starting.
    queued_ = false;
    if (fetch && fetched.fault == AddressFault::kNone) TakeServiceAddress(fetched.address);
    if (!ConnectService(fetch ? AddressFaultText(fetched) : std::u16string())) {
      // After a good start the flag stays set; OnVersionAnswer or OnTimeout clears it later.
      host_.SetCheckPending(false);
    }
  }
  ShowBoxes();
}

std::u16string CUpdateClient::StartFaultText(MessagingRuntime::StartFault fault) {
  using Fault = MessagingRuntime::StartFault;
  switch (fault) {
    case Fault::kServiceKey:
      return FormatText(
          u"Ключ службы обновлений не читается: проверьте настройку \"%s\" файла настроек\n%s",
          kRegUpdateServiceKey, platform::SettingsStore().FilePath());
    case Fault::kCertificate:
      return u"Не удалось прочитать или создать сертификат клиента службы обновлений.";
    case Fault::kContexts:
      return u"Не удалось открыть канал связи со службой обновлений.";
    case Fault::kNone:
      break;
  }
  // An empty text makes FailCheck queue nothing.
  return {};
}

void CUpdateClient::FailCheck(std::u16string reason) {
  // The check at start-up, while Auto Update is on, stays silent.
  if (reason.empty() || host_.AutoUpdate()) return;
  Box(std::u16string(kNoAnswer) + u"\n" + reason, platform::MB_ICONERROR);
}

bool CUpdateClient::ConnectService(std::u16string fetchFault) {
  if (serviceAddress_.empty()) {
    FailCheck(std::move(fetchFault));
    return false;
  }
  void* dealer = runtime_.Dealer();
  if (dealer == nullptr) return false;
  // zmq_connect returns before any link is up, so success here only means that the endpoint was
  // accepted. A service that is away is noticed by the time-out armed below.
  if (zmq_connect(dealer, serviceEndpoint_.c_str()) != 0) {
    FailCheck(FormatText(u"Адрес службы обновлений \"%s\" не подходит для соединения.",
                         platform::Utf8ToUtf16(serviceEndpoint_)));
    return false;
  }
  // By default a blocking send waits without end when the queue is full, which here would hold the
  // store lock and the listener; this bounds it to one second.
  zmq_setsockopt(dealer, ZMQ_SNDTIMEO, &kServiceSendTimeout, sizeof kServiceSendTimeout);
  SendServiceCommand(dealer, up::kCmdHello);
  state_ = kHelloSent;
  // The timer keeps the number it was armed with. The first check arms with 1 and its answer
  // raises the count to 2, so a time-out that still fires compares 1 with 2 and does nothing.
  const uint32_t generation = ++generation_;
  if (timeoutTimer_ != 0) runtime_.CancelTimer(timeoutTimer_);
  // One wait of 180 s covers both the hello and the version query; Ready does not extend it.
  timeoutTimer_ = runtime_.AddTimer(platform::TickMilliseconds() + kCheckTimeout,
                                    [this, generation] { OnTimeout(generation); });
  return true;
}

void CUpdateClient::TakeServiceAddress(const std::string& address) {
  serviceAddress_ = address;
  // Kept as a member because zmq_disconnect must be given the same endpoint text that zmq_connect
  // took.
  serviceEndpoint_ = "tcp://" + serviceAddress_ + ":" + UpdateServicePortText();
}

void CUpdateClient::OnTimeout(uint32_t generation) {
  {
    StoreLockGuard lock;
    if (generation != generation_) return;
    // This timer has fired, so its id must not be cancelled later.
    timeoutTimer_ = 0;
    // A connection that never became ready is dropped too, with its queued hello.
    if (state_ != kIdle) EndExchange(state_ == kReady);
    // A further ConnectUpdateService call during the check clears the flag; the time-out then ends
    // the exchange without a box.
    if (host_.CheckPending()) {
      // Silence looks the same whether the service is away or holds another key.
      FailCheck(FormatText(u"Служба обновлений %s не ответила за %d с.\n"
                           u"Возможно, ключ службы в настройке \"%s\" не подходит к ней.",
                           platform::Utf8ToUtf16(serviceEndpoint_), int(kCheckTimeout / 1000),
                           kRegUpdateServiceKey));
      host_.SetCheckPending(false);
    }
  }
  ShowBoxes();
}

bool CUpdateClient::DisconnectService() {
  // OnServiceMessage and OnVersionAnswer come here with the lock already held, so it has to nest
  // on one thread.
  StoreLockGuard lock;
  if (state_ == kIdle) return false;
  return EndExchange(true);
}

bool CUpdateClient::EndExchange(bool bye) {
  void* dealer = runtime_.Dealer();
  if (dealer == nullptr) return false;
  if (bye) SendServiceCommand(dealer, up::kCmdBye);
  // state_ returns to kIdle only when the disconnect succeeded; until then ConnectUpdateService
  // refuses to open another exchange.
  if (zmq_disconnect(dealer, serviceEndpoint_.c_str()) != 0) return false;
  state_ = kIdle;
  return true;
}

bool CUpdateClient::OpenLocalPort() {
  StoreLockGuard lock;
  void* router = runtime_.Router();
  if (router == nullptr || bound_) return false;
  localPort_ = 0;
  if (zmq_bind(router, localBind_.c_str()) != 0) return false;
  // The longest IPv4 endpoint has 6 + 15 + 1 + 5 = 27 characters, 28 with its terminator, and so
  // fits.
  char endpoint[32] = {};
  size_t size = sizeof endpoint;
  // Port 0 in the bind endpoint lets the system choose, so the real port, say 50123, is known only
  // by asking the socket afterwards.
  if (zmq_getsockopt(router, ZMQ_LAST_ENDPOINT, endpoint, &size) != 0) endpoint[0] = '\0';
  endpoint[sizeof endpoint - 1] = '\0';
  localEndpoint_ = endpoint;
  const int port = EndpointPort(localEndpoint_);
  if (port == 0) {
    // The port cannot be handed on: the socket is not left bound.
    if (!localEndpoint_.empty()) zmq_unbind(router, localEndpoint_.c_str());
    localEndpoint_.clear();
    return false;
  }
  localPort_ = port;
  bound_ = true;
  return true;
}

bool CUpdateClient::CloseLocalPort() {
  StoreLockGuard lock;
  void* router = runtime_.Router();
  if (router == nullptr || !bound_) return false;
  // Takes the endpoint read back after the bind, not localBind_, whose port 0 names no bound
  // endpoint.
  if (zmq_unbind(router, localEndpoint_.c_str()) != 0) return false;
  bound_ = false;
  localPort_ = 0;
  return true;
}

bool CUpdateClient::OnMessage(MessagingRuntime::Channel channel, void* socket) {
  CTypedMessage message;
  const bool local = channel == MessagingRuntime::Channel::kLocal;
  // Received before the lock is taken, with a size limit that depends on the channel.
  if (!message.Receive(socket, local ? kLocalMessageBytes : kServiceMessageBytes)) return false;
  bool handled = false;
  {
    StoreLockGuard lock;
    // Socket and channel must agree; a message for which they do not is dropped unhandled.
    if (socket == runtime_.Router() && channel == MessagingRuntime::Channel::kLocal) {
      handled = OnLocalMessage(message, socket);
    } else if (socket == runtime_.Dealer() && channel == MessagingRuntime::Channel::kService) {
      handled = OnServiceMessage(message, socket);
    }
  }
  ShowBoxes();
  return handled;
}

bool CUpdateClient::OnLocalMessage(CTypedMessage& message, void* socket) {
  Guid identity;
  Guid session;
  uint32_t command;
  if (!ReadHead(message, identity, session, command)) return false;
  // Only the updater this run started speaks on the local link.
  const Guid current = LocalSessionId();
  // A default Guid is refused even when the message carries the same one.
  if (current == Guid{} || session != current) return false;
  uint32_t answer;
  if (up::IsCommand(command, up::kCmdHello)) {
    answer = up::kCmdHelloAck;
    StartWatch();
    // Must follow StartWatch, which clears the flag; the other way round the updater would keep
    // the longer wait meant for the time before its hello.
    helloHeard_ = true;
  } else if (up::IsCommand(command, up::kCmdConfirm)) {
    int64_t value = 0;
    uint32_t tag;
    // A confirm without a positive value leaves the watch running, so an updater that sends
    // nothing better is ended when its time is up.
    if (!message.GetInt64(up::kConfirmValue, value, tag) || value <= 0) return false;
    ReleaseUpdater();
    StopWatch();
    answer = up::kCmdReady;
  } else if (up::IsCommand(command, up::kCmdJobRequest)) {
    answer = up::kCmdStartDownload;
  } else if (up::IsCommand(command, up::kCmdRestartNow)) {
    answer = up::kCmdFinish;
  } else if (up::IsCommand(command, up::kCmdBye)) {
    CloseLocalPort();
    return true;
  } else {
    return false;
  }
  // The received message itself is turned into the answer.
  message.SetCommand(answer);
  if (answer == up::kCmdStartDownload) {
    message.AddProgramFileId();
    message.AddProgramPath(up::kTagTargetPath);
  }
  // A ROUTER socket chooses the receiver by the identity in front, so the answer goes back to the
  // sender's.
  message.SetPeer(identity);
  message.Send(socket);
  if (answer == up::kCmdFinish) {
    runtime_.Broadcast(1);
    host_.CloseFrame();
  }
  return true;
}

bool CUpdateClient::OnServiceMessage(CTypedMessage& message, void* socket) {
  Guid peer;
  Guid channel;
  uint32_t command;
  if (!ReadHead(message, peer, channel, command)) return false;
  if (up::IsCommand(command, up::kCmdReady)) {
    // Ready counts only for the hello of a running exchange; a late one finds no connection.
    if (state_ != kHelloSent) return false;
    // Leaving kHelloSent also makes a repeated Ready fail the test above, so the version is asked
    // once per hello.
    state_ = kReady;
    CTypedMessage query;
    query.AddGuid(up::kUpdateServiceId);
    query.AddCode(up::kCmdVersionQuery);
    query.AddProgramFileId();
    SendTo(socket, query);
    return true;
  }
  if (up::IsCommand(command, up::kCmdBye)) return DisconnectService();
  if (up::IsCommand(command, up::kCmdVersionAnswer)) return OnVersionAnswer(message);
  if (up::IsCommand(command, up::kCmdKeepAlive)) {
    KeepAlivePeer(peer, [socket](CTypedMessage& answer) { SendTo(socket, answer); });
    return true;
  }
  if (up::IsCommand(command, up::kCmdLogRequest)) return OnLogRequest(message, socket);
  return false;
}

bool CUpdateClient::OnVersionAnswer(const CTypedMessage& message) {
  Guid file;
  int32_t version = 0;
  uint32_t tag;
  // An answer for another file or with a version of 0 or less changes nothing: the flag and the
  // time-out stay, and the check goes on waiting.
  if (!message.GetGuid(up::kVersionAnswerFile, file, tag) || file != up::kProgramFileId ||
      !message.GetInt32(up::kVersionAnswerVersion, version, tag) || version <= 0) {
    return false;
  }
  host_.SetCheckPending(false);
  // The check has its answer: its time-out is void.
  ++generation_;
  if (timeoutTimer_ != 0) runtime_.CancelTimer(timeoutTimer_);
  timeoutTimer_ = 0;
  if (up::IsNewerVersion(version)) {
    // The exchange ends once the user has answered.
    Box(u"Доступна новая версия Velmora (" + up::VersionText(version) + u")\nУстановить ее?",
        platform::MB_ICONINFORMATION | platform::MB_YESNO, true);
    // state_ is left as it is, so while the exchange is open a new check is refused even with the
    // question still on screen.
    return true;
  }
  if (!host_.AutoUpdate()) Box(kNoNewerVersion, platform::MB_ICONINFORMATION);
  DisconnectService();
  return true;
}

bool CUpdateClient::OnLogRequest(const CTypedMessage& message, void* socket) {
  CTypedMessage reply;
  if (!MakeLogReply(message, reply)) return false;
  SendTo(socket, reply);
  return true;
}

void CUpdateClient::OnNewerVersionAnswer(bool yes) {
  {
    StoreLockGuard lock;
    if (yes) {
      // A port still open from an earlier start is used again.
      if (localPort_ == 0) OpenLocalPort();
      if (localPort_ <= 0) {
        Box(kNoLocalPort, platform::MB_ICONERROR);
      } else {
        StartUpdater();
      }
    }
    // Yes and no both end the exchange, which makes room for the next check.
    DisconnectService();
  }
  ShowBoxes();
}

// The tick and the delayed restart share one timer slot. Without the cancel, an old tick would go
// on re-arming itself beside the new one.
void CUpdateClient::ArmWatch(uint32_t due, void (CUpdateClient::*step)()) {
  if (watchTimer_ != 0) runtime_.CancelTimer(watchTimer_);
  watchTimer_ = runtime_.AddTimer(due, [this, step] { (this->*step)(); });
}

void CUpdateClient::StartUpdater() {
  if (LaunchUpdater(static_cast<uint16_t>(localPort_), serviceAddress_)) {
    StartWatch();
    return;
  }
  // Nothing to watch: the updater cannot serve this run.
  GiveUpUpdater();
}

void CUpdateClient::GiveUpUpdater() {
  Box(kUpdaterFailed, platform::MB_ICONERROR);
  // With the port back at 0, a later yes binds afresh.
  CloseLocalPort();
}

void CUpdateClient::StartWatch() {
  // One watch from the start: the hello starts its wait again.
  watching_ = true;
  helloHeard_ = false;
  watchStart_ = platform::TickMilliseconds();
  ArmWatch(watchStart_ + kWatchTick, &CUpdateClient::WatchTick);
}

void CUpdateClient::StopWatch() {
  if (watchTimer_ != 0) runtime_.CancelTimer(watchTimer_);
  watchTimer_ = 0;
  watching_ = false;
}

void CUpdateClient::WatchTick() {
  StoreLockGuard lock;
  watchTimer_ = 0;
  const uint32_t now = platform::TickMilliseconds();
  // A clock below the start (the count wrapped) starts the wait again from there.
  if (now < watchStart_) watchStart_ = now;
  // That is 3000 ms after the hello and 3000 + 33000 = 36000 ms before it. A look at exactly 3000
  // ms still passes; the next, about a second later, does not.
  const uint32_t allowed = helloHeard_ ? ConfirmTime() : ConfirmTime() + kHelloTime;
  // Before its hello an updater that ended is taken at once; after it, as one that hangs.
  if (now - watchStart_ <= allowed && (helloHeard_ || UpdaterRunning())) {
    ArmWatch(now + kWatchTick, &CUpdateClient::WatchTick);
    return;
  }
  // With no updater held there is nothing to kill or restart, so the watch ends without a box.
  if (!UpdaterHeld()) {
    watching_ = false;
    return;
  }
  // An updater that ended by itself counts as killed.
  TerminateUpdater();
  // The pause is a timer, not a sleep, so the listener keeps serving messages; watching_ stays
  // true through it.
  ArmWatch(now + kKillWait, &CUpdateClient::RestartUpdater);
}

void CUpdateClient::RestartUpdater() {
  {
    StoreLockGuard lock;
    watchTimer_ = 0;
    watching_ = false;
    // One restart per run: the first failure makes the count 1 and starts the updater again, the
    // second makes it 2 and gives up. The count is not reset by a later check.
    if (++restarts_ == 1) {
      // A fresh copy: the data-folder copy is written again, one in the program folder never.
      const std::u16string path = UpdaterPath();
      if (!path.empty() && path != FileInFolder(platform::ProgramFolder(), kUpdaterFileName)) {
        WriteUpdaterCopy(path);
      }
      StartUpdater();
    } else {
      GiveUpUpdater();
    }
  }
  ShowBoxes();
}

void CUpdateClient::Box(std::u16string text, unsigned flags, bool question) {
  boxes_.push_back({std::move(text), flags, question});
}

void CUpdateClient::ShowBoxes() {
  std::vector<PendingBox> boxes;
  {
    StoreLockGuard lock;
    // The guard above counts as 1 itself, so a greater depth means that a caller holds the lock
    // too.
    if (StoreLock::Depth() > 1) return;  // an outer caller holds the lock: it shows them
    // Taking the whole list under the lock keeps two threads from posting the same box.
    boxes.swap(boxes_);
  }
  for (PendingBox& box : boxes) {
    platform::MessageBoxCompletion completion;
    if (box.question) {
      // An answer other than IDYES counts as no, which still ends the exchange.
      completion = [this](int answer) {
        runtime_.Post([this, answer] { OnNewerVersionAnswer(answer == platform::IDYES); });
      };
    }
    platform::PostMessageBox(std::move(box.text), kCaption, box.flags, std::move(completion));
  }
}

int32_t CUpdateClient::ExchangeState() const {
  StoreLockGuard lock;
  return state_;
}

int CUpdateClient::LocalPort() const {
  StoreLockGuard lock;
  return localPort_;
}

std::string CUpdateClient::ServiceAddress() const {
  StoreLockGuard lock;
  // Returned as a copy made under the lock, since the listener may replace the string.
  return serviceAddress_;
}

std::string CUpdateClient::ServiceEndpoint() const {
  StoreLockGuard lock;
  return serviceEndpoint_;
}

bool CUpdateClient::Watching() const {
  StoreLockGuard lock;
  return watching_;
}

void CUpdateClient::SetLocalBindEndpoint(std::string endpoint) {
  StoreLockGuard lock;
  // Read at the next OpenLocalPort; a port already bound stays where it is.
  localBind_ = std::move(endpoint);
}

void CUpdateClient::SetServiceAddress(std::string address) {
  StoreLockGuard lock;
  // A non-empty address set here makes RunCheck skip the fetch.
  TakeServiceAddress(address);
}
