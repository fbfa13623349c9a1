// Random multipart messages to the update client on both of its sockets: no crash, and no answer
// to a message whose command the client does not serve on that socket.
//
// The first input byte picks the socket (even: the local link, as the started updater's DEALER;
// odd: the service, as a CURVE ROUTER the client checked with); the rest are parts, each a length
// byte and that many bytes. Each message is followed by a marker request on the same connection
// whose answer ends the wait; whatever came before the marker's answer answered the message.

#include <zmq.h>

#include <cstdint>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/time/CDateTime.h"
#include "messaging/channel/LocalLinkAuth.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/launch/UpdaterLaunch.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "messaging/tests/UpdaterProgram.h"
#include "messaging/update/CUpdateClient.h"
#include "messaging/update/UpdateHost.h"
#include "platform/OsPath.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/TickClock.h"
#include "tests/support/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using frametest::Bytes;
using Parts = std::vector<Bytes>;

class Host : public UpdateHost {
 public:
  bool FramePresent() const override { return true; }
  bool CheckPending() const override { return pending; }
  void SetCheckPending(bool on) override { pending = on; }
  bool AutoUpdate() const override { return false; }
  void CloseFrame() override {}
  std::atomic<bool> pending{false};
};

// Every box is declined.
class Decline : public platform::MessagePresenter {
 public:
  int Show(std::u16string_view, std::u16string_view, unsigned) override { return platform::IDNO; }
};

Bytes IdPart(const Guid& id) {
  Bytes part = {0x2A};
  part.insert(part.end(), id.bytes.begin(), id.bytes.end());
  return part;
}

Bytes CommandPart(uint32_t code) {
  Bytes part = {0x17};
  for (int i = 0; i < 4; ++i) part.push_back(static_cast<uint8_t>(code >> (8 * i)));
  return part;
}

uint32_t CommandOf(const Parts& parts) {
  CTypedMessage message = frametest::FromParts(parts);
  uint32_t command = 0;
  message.GetCommand(command);
  return up::Masked(command);
}

// Through the message's own send and receive, which go on after a signal: libFuzzer's time-out
// alarm interrupts blocking calls.
void SendParts(void* socket, const Parts& parts) {
  CTypedMessage message = frametest::FromParts(parts);
  testsupport::Require(message.Send(socket), "a message not sent");
}

Parts ReceiveParts(void* socket) {
  CTypedMessage message;
  testsupport::Require(message.Receive(socket), "no answer to the marker");
  return frametest::Parts(message);
}

// The client with a bound local port, a started updater, a connected service.
struct Harness {
  Harness() {
    const fs::path root = testsupport::FuzzScratchFolder();
    setenv("VELMORA_COMMON_DIR", (root / "common").c_str(), 1);
    program = root / "program";
    fs::create_directories(program / "Logs");
    std::ofstream(program / "Logs" / "2026-12-15.txt") << "marker";
    platform::SetProgramFolder(platform::FromOsPath(program.string()) + u"/");
    const fs::path packed = frametest::PackUpdaterProgram(root, "#!/bin/sh\nexit 0\n");
    testsupport::Require(CSxArr::OpenOwnImage(platform::FromOsPath(packed.string())) == CSxArr::kOk,
                         "archive");

    context = zmq_ctx_new();
    char publicKey[41], secretKey[41];
    zmq_curve_keypair(publicKey, secretKey);
    service = zmq_socket(context, ZMQ_ROUTER);
    const int on = 1;
    const int timeout = 10000;
    zmq_setsockopt(service, ZMQ_CURVE_SERVER, &on, sizeof on);
    zmq_setsockopt(service, ZMQ_CURVE_SECRETKEY, secretKey, 40);
    zmq_setsockopt(service, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    zmq_bind(service, "tcp://127.0.0.1:*");
    char endpoint[64];
    size_t size = sizeof endpoint;
    zmq_getsockopt(service, ZMQ_LAST_ENDPOINT, endpoint, &size);
    const std::string port = std::string(endpoint).substr(std::string(endpoint).rfind(':') + 1);
    RegWriteString(kRegUpdateServiceKey, std::u16string(publicKey, publicKey + 40));
    RegWriteString(kRegUpdateServicePort, std::u16string(port.begin(), port.end()));

    client = std::make_unique<CUpdateClient>(runtime, host);
    client->SetServiceAddress("127.0.0.1");
    testsupport::Require(runtime.StartSecureChannel() == 0, "channel");
    runtime.Post([this] { client->OpenLocalPort(); });
    Connect();
    for (int i = 0; i < 2000 && client->LocalPort() == 0; ++i) usleep(5000);
    testsupport::Require(client->LocalPort() > 0, "local port");
    testsupport::Require(LaunchUpdater(static_cast<uint16_t>(client->LocalPort()), "127.0.0.1"),
                         "updater");
    updater = zmq_socket(context, ZMQ_DEALER);
    SetLocalLinkCredentials(updater, LocalSessionId());
    identity = IdPart(Guid::FromFields(0x0BADF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}));
    zmq_setsockopt(updater, ZMQ_ROUTING_ID, identity.data(), identity.size());
    zmq_setsockopt(updater, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    zmq_connect(updater, ("tcp://127.0.0.1:" + std::to_string(client->LocalPort())).c_str());
    // Both links answer what they serve, so that a silent client cannot pass.
    testsupport::Require(
        Local({IdPart(LocalSessionId()), CommandPart(up::kCmdHello)}).size() == 1, "local link");
    testsupport::Require(
        Service({IdPart(up::kUpdateServiceId), IdPart(up::kServiceChannelId),
                 CommandPart(up::kCmdReady)}).size() == 1,
        "service link");
  }

  // A check: the service takes the client's hello and keeps its routing id.
  void Connect() {
    host.pending = true;
    testsupport::Require(client->ConnectUpdateService(), "check");
    const Parts hello = ReceiveParts(service);
    dealer = hello[0];
  }

  // Sends `parts` on the local link and returns the answers before the marker's, a job request
  // whose answer carries its own extra part.
  std::vector<Parts> Local(const Parts& parts) {
    SendParts(updater, parts);
    SendParts(updater, {IdPart(LocalSessionId()), CommandPart(up::kCmdJobRequest), kMarker});
    std::vector<Parts> answers;
    for (;;) {
      Parts answer = ReceiveParts(updater);
      if (answer.size() > 3 && answer[3] == kMarker) return answers;
      answers.push_back(std::move(answer));
    }
  }

  // Sends `parts` to the client from the service and returns the answers before the marker's, a
  // log request of a peer of its own.
  std::vector<Parts> Service(Parts parts) {
    parts.insert(parts.begin(), dealer);
    SendParts(service, parts);
    CDateTime day(0);
    day.Set(2026, 12, 15, 0, 0, 0, true, false);
    Bytes date = {32};
    for (int i = 0; i < 8; ++i) date.push_back(static_cast<uint8_t>(day.GetRaw() >> (8 * i)));
    SendParts(service, {dealer, IdPart(marker), IdPart(up::kServiceChannelId),
                        CommandPart(up::kCmdLogRequest), date});
    std::vector<Parts> answers;
    for (;;) {
      Parts answer = ReceiveParts(service);
      if (answer.size() == 4 && answer[1] == IdPart(marker)) return answers;
      answers.push_back(std::move(answer));
    }
  }

  inline static const Bytes kMarker = {0x2F, 'f', 'u', 'z', 'z', '-', 'm', 'a', 'r', 'k', 'e', 'r'};
  // The clock stands still: no time-out and no watch step interferes.
  platform::ScopedTickClock clock{[] { return 1000u; }};
  fs::path program;
  Decline decline;
  platform::ScopedMessagePresenter presenter{decline};
  Host host;
  MessagingRuntime runtime;
  std::unique_ptr<CUpdateClient> client;
  void* context = nullptr;
  void* service = nullptr;
  void* updater = nullptr;
  Bytes dealer;
  Bytes identity;
  Guid marker = Guid::FromFields(0x5EA1ED00, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7});
};

Harness& TheHarness() {
  static Harness* harness = new Harness();  // lives to the end of the run
  return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Harness& h = TheHarness();
  const bool local = (data[0] & 1) == 0;
  Parts parts;
  for (size_t at = 1; at < size && parts.size() < 10;) {
    const size_t length = std::min<size_t>(data[at], size - at - 1);
    parts.emplace_back(data + at + 1, data + at + 1 + length);
    at += 1 + length;
  }
  // A first part of 0x2A and 16 zero bytes stands for the current session: inputs can reach it.
  if (local && !parts.empty() && parts[0] == IdPart(Guid{})) parts[0] = IdPart(LocalSessionId());
  Parts seen = parts;
  if (local) seen.insert(seen.begin(), h.identity);
  const uint32_t command = CommandOf(seen);
  if (local) {
    // The restart and the bye would end the link the run needs.
    if (command == up::Masked(up::kCmdRestartNow) || command == up::Masked(up::kCmdBye)) return 0;
    const std::vector<Parts> answers = h.Local(parts);
    const bool served = command == up::Masked(up::kCmdHello) ||
                        command == up::Masked(up::kCmdConfirm) ||
                        command == up::Masked(up::kCmdJobRequest);
    testsupport::Require(answers.empty() || (served && answers.size() == 1),
                         "an answer on the local link to a dropped message");
    return 0;
  }
  // The bye and a version answer end the exchange the run needs.
  if (command == up::Masked(up::kCmdBye) || command == up::Masked(up::kCmdVersionAnswer)) return 0;
  const std::vector<Parts> answers = h.Service(parts);
  const bool served = command == up::Masked(up::kCmdReady) ||
                      command == up::Masked(up::kCmdKeepAlive) ||
                      command == up::Masked(up::kCmdLogRequest);
  testsupport::Require(answers.empty() || (served && answers.size() == 1),
                       "an answer to the service for a dropped message");
  return 0;
}
