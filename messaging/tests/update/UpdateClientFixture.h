#pragma once

// The fixture of the update client's tests: a stand-in update service, the HTTPS server of the
// address file, a settable tick clock, a recording host, scripted boxes, an archive whose updater
// entry runs tests/peers/local_peer.py, and a DEALER that speaks on the local link.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zmq.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/archive/tests/SxFixture.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/store/NodeIds.h"
#include "messaging/channel/ClientCertificate.h"
#include "messaging/channel/LocalLinkAuth.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/launch/UpdaterLaunch.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FakeUpdateService.h"
#include "messaging/tests/FrameTestSupport.h"
#include "messaging/update/CUpdateClient.h"
#include "messaging/update/UpdateHost.h"
#include "platform/Http.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/TickClock.h"
#include "tests/support/ChildProbe.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace updatetest {

namespace fs = std::filesystem;
namespace up = update_protocol;
using frametest::Bytes;
using Message = frametest::FakeUpdateService::Message;

// A host with plain flags; counts the closes asked for.
class FakeHost : public UpdateHost {
 public:
  bool FramePresent() const override { return true; }
  bool CheckPending() const override { return pending; }
  void SetCheckPending(bool on) override { pending = on; }
  bool AutoUpdate() const override { return autoUpdate; }
  void CloseFrame() override { ++closes; }

  std::atomic<bool> pending{false};
  std::atomic<bool> autoUpdate{false};
  std::atomic<int> closes{0};
};

// The bytes of `message`'s parts.
inline Message PartsOf(CTypedMessage& message) { return frametest::Parts(message); }

// The code of a command part (17 and four bytes), masked; 0 for another part.
inline uint32_t CodeOf(const Bytes& part) {
  if (part.size() != 5 || part[0] != 0x17) return 0;
  uint32_t code;
  std::memcpy(&code, part.data() + 1, 4);
  return up::Masked(code);
}

// A code-42 part of `id`.
inline Bytes IdPart(const Guid& id) {
  Bytes part = {0x2A};
  part.insert(part.end(), id.bytes.begin(), id.bytes.end());
  return part;
}

// A command part: code 23 and the four bytes of `code`.
inline Bytes CommandPart(uint32_t code) {
  Bytes part = {0x17};
  for (int i = 0; i < 4; ++i) part.push_back(static_cast<uint8_t>(code >> (8 * i)));
  return part;
}

// [peer][channel][command] and the further parts, as the service sends them.
inline Message FromService(uint32_t command, std::vector<Bytes> rest = {},
                           const Guid& peer = up::kUpdateServiceId) {
  Message message = {IdPart(peer), IdPart(up::kServiceChannelId), CommandPart(command)};
  for (Bytes& part : rest) message.push_back(std::move(part));
  return message;
}

// A version answer for `file` with `version`.
inline Message VersionAnswer(int32_t version, const Guid& file = up::kProgramFileId) {
  CTypedMessage m;
  m.AddGuid(file);
  m.AddInteger(version);
  return FromService(up::kCmdVersionAnswer, PartsOf(m));
}

// True when `message` is [peer][ServiceChannelId][code].
inline bool IsChannelCommand(const Message& message, uint32_t code) {
  return message.size() == 3 && message[1] == IdPart(up::kServiceChannelId) &&
         CodeOf(message[2]) == up::Masked(code);
}

class UpdateClientTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::HttpGlobalInit();
    served_ = new fs::path(testsupport::MakeScratchFolder("served"));
    std::ofstream(*served_ / "service_ip.txt") << "127.0.0.1";
    std::ofstream(*served_ / "newline.txt") << "127.0.0.1\n";
    http_ = new testsupport::HttpTestServer(*served_);
  }
  static void TearDownTestSuite() {
    delete http_;
    delete served_;
  }

  void SetUp() override {
    ASSERT_TRUE(http_->Running());
    ASSERT_TRUE(ProgramCertificate());
    fs::copy_file(common_ / "QFCert" / "proxy.cert", allowed_ / "proxy.cert");
    service_ = std::make_unique<frametest::FakeUpdateService>(allowed_.string(), 1000, 120);
    RegWriteString(kRegUpdateCaFile, sxfixture::U16(http_->CaFile()));
    SetAddressFile("service_ip.txt");
    const std::string key = service_->PublicKey();
    RegWriteString(kRegUpdateServiceKey, std::u16string(key.begin(), key.end()));
    const std::string port = std::to_string(service_->Port());
    RegWriteString(kRegUpdateServicePort, std::u16string(port.begin(), port.end()));
    fs::create_directories(program_);
    platform::SetProgramFolder(sxfixture::U16(program_) + u"/");
    PackUpdater(PeerScript());
    client_ = std::make_unique<CUpdateClient>(runtime_, host_);
    ASSERT_EQ(runtime_.StartSecureChannel(), 0);
  }
  void TearDown() override {
    CloseDealer();
    client_.reset();
    TerminateUpdater();
    EndUpdaterLaunch();
    CSxArr::Instance().Close();
    platform::SetProgramFolder(u"/");
  }

  // The updater entry: a script running `local_peer.py --as updater` with its arguments.
  static std::string PeerScript() {
    return "#!/bin/sh\nexec /usr/bin/python3 " VELMORA_SOURCE_DIR
           "/tests/peers/local_peer.py --as updater \"$@\"\n";
  }
  // Packs the program's archive with `script` as the updater.
  void PackUpdater(const std::string& script) {
    CSxArr::Instance().Close();
    const fs::path packed = sxfixture::Pack(folder_, {{u"UPDATE\\marloupdate", sxfixture::BytesOf(script), true}},
                                            1000, "program.bin");
    ASSERT_EQ(CSxArr::OpenOwnImage(sxfixture::U16(packed)), CSxArr::kOk);
  }
  void SetAddressFile(const std::string& name, const std::string& mode = "normal") {
    const std::string url = http_->Base(mode) + name;
    RegWriteString(kRegUpdateAddressUrl, std::u16string(url.begin(), url.end()));
  }

  // Runs `work` on the listener thread and waits until it has run.
  void OnListener(std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    runtime_.Post([work, done] {
      work();
      done->set_value();
    });
    ASSERT_EQ(ran.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  }
  // Lets the listener run its due timers and the tasks queued so far, twice over (tasks that
  // those queue run too).
  void Settle() {
    OnListener([] {});
    OnListener([] {});
  }
  // Moves the clock to `ms` and lets the due timers run.
  void SetClock(uint32_t ms) {
    now_ = ms;
    Settle();
  }
  // Waits until the stand-in has received `n` messages; returns its log. A wait that fails ends
  // the test, before its checks read past the end of the log.
  std::vector<Message> WaitLog(size_t n) {
    if (!testsupport::Eventually([&] { return service_->Log().size() >= n; })) {
      throw std::runtime_error("the stand-in received " + std::to_string(service_->Log().size()) +
                               " messages, not " + std::to_string(n));
    }
    return service_->Log();
  }
  // Starts a check as the frame does.
  bool Check() {
    host_.pending = true;
    return client_->ConnectUpdateService();
  }
  // The stand-in answers each version query with `answer`.
  void AnswerQueries(Message answer) {
    service_->SetResponder([answer](const Message& m) {
      return m.size() >= 3 && CodeOf(m[2]) == up::Masked(up::kCmdVersionQuery) ? std::vector<Message>{answer}
                                                                                : std::vector<Message>{};
    });
  }
  // The boxes asked so far as text and flags.
  std::vector<std::pair<std::u16string, unsigned>> Boxes() const {
    std::vector<std::pair<std::u16string, unsigned>> boxes;
    for (const testsupport::AskedBox& box : presenter_.Asked()) {
      EXPECT_EQ(box.caption, u"Загрузка обновлений Velmora");
      boxes.emplace_back(box.text, box.flags);
    }
    return boxes;
  }

  // Binds the local port on the listener; returns it.
  int OpenPort() {
    OnListener([this] { client_->OpenLocalPort(); });
    return client_->LocalPort();
  }
  // A DEALER on the local port as an updater would be, with a fresh identity, logged in with
  // `session` (the last start's by default).
  void ConnectDealer(int port, const Guid& session = LocalSessionId()) {
    dealer_ = zmq_socket(context_, ZMQ_DEALER);
    ASSERT_TRUE(SetLocalLinkCredentials(dealer_, session));
    int linger = 0;
    int timeout = 5000;
    zmq_setsockopt(dealer_, ZMQ_LINGER, &linger, sizeof linger);
    zmq_setsockopt(dealer_, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    Guid raw;
    for (size_t i = 0; i < raw.bytes.size(); ++i) raw.bytes[i] = static_cast<uint8_t>(0x40 + i);
    identity_ = IdPart(raw);
    zmq_setsockopt(dealer_, ZMQ_ROUTING_ID, identity_.data(), identity_.size());
    ASSERT_EQ(zmq_connect(dealer_, ("tcp://127.0.0.1:" + std::to_string(port)).c_str()), 0);
  }
  void CloseDealer() {
    if (dealer_ != nullptr) zmq_close(dealer_);
    dealer_ = nullptr;
  }
  // Sends [channel][command] and the further parts on the DEALER.
  void SendLocal(const Guid& channel, uint32_t command, std::vector<Bytes> rest = {}) {
    CTypedMessage m;
    m.AddGuid(channel);
    m.AddCode(command);
    Message parts = PartsOf(m);
    for (Bytes& part : rest) parts.push_back(std::move(part));
    CTypedMessage sent = frametest::FromParts(parts);
    ASSERT_TRUE(sent.Send(dealer_));
  }
  // The next message on the DEALER within `ms` (empty when none).
  Message ReceiveLocal(int ms = 5000) {
    zmq_setsockopt(dealer_, ZMQ_RCVTIMEO, &ms, sizeof ms);
    CTypedMessage m;
    if (!m.Receive(dealer_)) return {};
    return PartsOf(m);
  }
  // A check whose newer version the user accepts: the updater runs in `mode` and said hello
  // (it wrote its arguments and the hello-ack).
  void LaunchAndWaitForHello(const char* mode) {
    modeEnv_ = std::make_unique<testsupport::ScopedEnv>("VELMORA_UPDATER_MODE", mode);
    presenter_.Script({platform::IDYES});
    AnswerQueries(VersionAnswer(1040039));
    ASSERT_TRUE(Check());
    ASSERT_TRUE(testsupport::Eventually([&] { return client_->Watching(); }));
    ASSERT_TRUE(testsupport::Eventually([&] { return UpdaterLines().size() >= 2; }));
    Settle();
  }
  // The lines the started updaters wrote.
  std::vector<std::string> UpdaterLines() const {
    std::vector<std::string> lines;
    std::ifstream in(updaterLog_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::atomic<uint32_t> now_{1000000};
  platform::ScopedTickClock clock_{[this] { return now_.load(); }};
  fs::path folder_ = testsupport::MakeScratchFolder("update");
  fs::path program_ = folder_ / "program";
  fs::path common_ = testsupport::MakeScratchFolder("common");
  testsupport::ScopedEnv commonEnv_{"VELMORA_COMMON_DIR", common_.string()};
  fs::path allowed_ = testsupport::MakeScratchFolder("allowed");
  std::string updaterLog_ = (folder_ / "updater.log").string();
  testsupport::ScopedEnv logEnv_{"VELMORA_UPDATER_LOG", updaterLog_};
  testsupport::ScopedEnv proxy_{"https_proxy", std::nullopt};
  testsupport::ScopedEnv bigProxy_{"HTTPS_PROXY", std::nullopt};
  testsupport::ScopedEnv allProxy_{"ALL_PROXY", std::nullopt};
  std::unique_ptr<testsupport::ScopedEnv> modeEnv_;
  testsupport::ScriptedPresenter presenter_;
  FakeHost host_;
  std::unique_ptr<frametest::FakeUpdateService> service_;
  MessagingRuntime runtime_;
  std::unique_ptr<CUpdateClient> client_;
  void* context_ = zmq_ctx_new();
  void* dealer_ = nullptr;
  Bytes identity_;

  static fs::path* served_;
  static testsupport::HttpTestServer* http_;

 public:
  ~UpdateClientTest() override { zmq_ctx_term(context_); }
};

inline fs::path* UpdateClientTest::served_ = nullptr;
inline testsupport::HttpTestServer* UpdateClientTest::http_ = nullptr;

}  // namespace updatetest
