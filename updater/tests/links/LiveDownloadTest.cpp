// Whole downloads over both links: the main program's peer (local_peer.py) hands over the job,
// a service (the stand-in, or update_service.py with its own encoder) sends the file.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/ClientCertificate.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FakeUpdateService.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/OsPath.h"
#include "tests/support/ChildProbe.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "updater/download/DownloadAbort.h"
#include "updater/download/DownloadCompletion.h"
#include "updater/download/DownloadState.h"
#include "updater/links/OnLinkMessage.h"
#include "updater/links/UpdateLinks.h"
#include "updater/tests/support/TransferFrames.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using namespace transfertest;

constexpr char kLocalPeer[] = VELMORA_SOURCE_DIR "/tests/peers/local_peer.py";
constexpr char kServicePeer[] = VELMORA_SOURCE_DIR "/tests/peers/update_service.py";
constexpr char kSessionHex[] = "44332211665588770102030405060708";
// The same id as kSessionHex, whose first three fields are written low byte first: 44332211 is
// 0x11223344, 6655 is 0x5566 and 8877 is 0x7788. The two must change together, or the peer and the
// links would use different sessions.
const Guid kSession = Guid::FromFields(0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8});
const Guid kTransfer = Guid::FromFields(0xFEEDBEEF, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10});

Bytes ReadBytes(const fs::path& path) {
  // A file that cannot be opened gives empty bytes, not an error.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Sets up the folders, the certificate and the process-wide download state for one real transfer.
// The link handlers and the restart question are global and one of them captures this fixture, so
// TearDown has to take them out again.
class LiveDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramCertificate());
    // The stand-in reads every certificate of the folder, pyzmq's authenticator "*.key" only.
    fs::copy_file(common_ / "QFCert" / "proxy.cert", allowed_ / "client.key");
    file_.resize(200000);
    for (size_t i = 0; i < file_.size(); ++i) file_[i] = uint8_t((i * 7919) >> 3);
    std::ofstream(target_ / "velmora", std::ios::binary)
        .write(reinterpret_cast<const char*>(file_.data()), std::streamsize(file_.size()));
    // The state outlives a single test, so what an earlier download left is cleared under the
    // store lock before a link can touch it.
    StoreLockGuard lock;
    TheDownloadState().runEnded = false;
    ResetDownloadState(TheDownloadState());
    previous_ = SetRestartQuestion([this] { ++questions_; });
  }
  void TearDown() override {
    // The network stops first, so that no message arrives while the handlers below are being
    // cleared.
    ShutdownNetwork();
    TheUpdateLinks().onLinkMessage = nullptr;
    TheUpdateLinks().onLinkLost = nullptr;
    SetRestartQuestion(previous_);
    StoreLockGuard lock;
    ResetDownloadState(TheDownloadState());
  }

  // Runs the links against the service at `port` with `key` and the main program's peer, until
  // the restart question; then the bye lets the peer end. The peer's output.
  std::string Download(const std::string& port, const std::string& key) {
    MessagingRuntime runtime;
    const std::unique_ptr<testsupport::BackgroundPeer> main = StartLinks(runtime, port, key);
    EXPECT_TRUE(testsupport::Eventually([this] { return questions_ > 0; }));
    SendBye();
    const testsupport::PeerRun run = main->Finish(30);
    // The peer has been waited for by now, so closing the links does not cut off the bye. The
    // runtime is a local of this call and still exists here.
    ShutdownNetwork();
    return run.output;
  }
  // Starts the main program's peer and the links on `runtime` against it and the service at
  // `port` with `key`, messages and lost links going to the updater's handlers; the peer.
  std::unique_ptr<testsupport::BackgroundPeer> StartLinks(MessagingRuntime& runtime, const std::string& port,
                                                          const std::string& key) {
    // Key and port go into the settings before the links start, because StartUpdateLinks is handed
    // only the local port, the host and the session.
    RegWriteString(kRegUpdateServiceKey, std::u16string(key.begin(), key.end()));
    RegWriteString(kRegUpdateServicePort, std::u16string(port.begin(), port.end()));
    const std::string target = (target_ / "velmora").string();
    auto main = std::make_unique<testsupport::BackgroundPeer>(
        std::vector<std::string>{"/usr/bin/python3", kLocalPeer, "--as", "main", kSessionHex, target});
    EXPECT_TRUE(main->Started());
    // Both handlers are in place before the start below, so the first message already finds them.
    TheUpdateLinks().onLinkMessage = [](void* socket) { OnLinkMessage(socket); };
    TheUpdateLinks().onLinkLost = [] { OnLinkLost(); };
    // The peer's first output line is taken as the port it listens on.
    EXPECT_EQ(StartUpdateLinks(runtime, std::stoi(main->FirstLine()), "127.0.0.1", kSession), 0);
    return main;
  }
  // The one temporary file of the target folder.
  Bytes Downloaded() const {
    // Without a file whose name starts with MRT the result is empty, which the failure test relies
    // on.
    for (const auto& entry : fs::directory_iterator(target_)) {
      if (entry.path().filename().string().rfind("MRT", 0) == 0) return ReadBytes(entry.path());
    }
    return {};
  }

  // Declared ahead of env_, whose initialiser reads this path.
  fs::path common_ = testsupport::MakeScratchFolder("common");
  testsupport::ScopedEnv env_{"VELMORA_COMMON_DIR", common_.string()};
  fs::path allowed_ = testsupport::MakeScratchFolder("allowed");
  fs::path target_ = testsupport::MakeScratchFolder("target");
  Bytes file_;
  // Atomic because the question may be counted on another thread while the test waits for the
  // count to rise.
  std::atomic<int> questions_{0};
  DownloadStep previous_;
  testsupport::ScriptedPresenter boxes_;
};

TEST_F(LiveDownloadTest, TheStandInSendsChunksBackwardsWithTheEndBeforeTheLast) {
  frametest::FakeUpdateService service(allowed_.string(), 3, 40);
  const size_t chunk = 65536;
  // Rounds up: 200000 bytes give (200000 + 65535) / 65536 = 4 chunks, the last with 3392 bytes.
  const int64_t count = int64_t((file_.size() + chunk - 1) / chunk);
  service.SetResponder([&](const frametest::FakeUpdateService::Message& request) {
    std::vector<frametest::FakeUpdateService::Message> answers;
    // The size is checked first, so that part 2 exists when it is read. Everything but a file
    // request gets no answer.
    if (request.size() < 4 || request[2] != Command(up::kCmdFileRequest)) return answers;
    const Guid s = up::kUpdateServiceId;
    answers.push_back(Header(s, kTransfer, up::kProgramFileId, "velmora", count, int64_t(file_.size())));
    for (int64_t i = count - 1; i >= 0; --i) {
      const size_t from = size_t(i) * chunk;
      // The end is capped at the file size: chunk 3 runs from 196608 to 200000, not to 262144.
      const Bytes piece(file_.begin() + long(from), file_.begin() + long(std::min(file_.size(), from + chunk)));
      answers.push_back(Chunk(s, kTransfer, i, int64_t(from), piece));
      // The order sent is 3, 2, 1, end, 0. The receiver has to keep the end's checksum until chunk
      // 0 has filled the file.
      if (i == 1) answers.push_back(End(s, kTransfer, Crc(file_)));
    }
    return answers;
  });
  const std::string output = Download(std::to_string(service.Port()), service.PublicKey());
  EXPECT_EQ(questions_, 1);
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_EQ(Downloaded(), file_);
  // The job went confirm, job request, bye; the file request went to the service.
  EXPECT_NE(output.find(" 170080abf6 1301"), std::string::npos) << output;
  EXPECT_NE(output.find(" 17c027a3ee"), std::string::npos) << output;
  EXPECT_NE(output.find(" 170000e5cf"), std::string::npos) << output;
  bool asked = false;
  // The log may hold other messages too, so one matching request is enough. Part 0 is not
  // compared.
  for (const auto& message : service.Log()) {
    asked = asked || (message.size() == 5 && message[1] == Uid(up::kUpdateServiceId) &&
                      message[2] == Command(up::kCmdFileRequest) && message[3] == Uid(up::kProgramFileId) &&
                      message[4] == frametest::Hex("50 00 80 AB F6"));
  }
  EXPECT_TRUE(asked);
}

TEST_F(LiveDownloadTest, AFrameOverTheLimitAfterTheHeaderFailsTheDownloadAtOnce) {
  frametest::FakeUpdateService service(allowed_.string(), 3, 40);
  service.SetResponder([&](const frametest::FakeUpdateService::Message& request) {
    std::vector<frametest::FakeUpdateService::Message> answers;
    if (request.size() < 4 || request[2] != Command(up::kCmdFileRequest)) return answers;
    const Guid s = up::kUpdateServiceId;
    answers.push_back(Header(s, kTransfer, up::kProgramFileId, "velmora", 2, int64_t(file_.size())));
    // The payload of 5 MiB is what puts this frame over the limit; the header before it is valid
    // and has already started the transfer.
    answers.push_back(Chunk(s, kTransfer, 0, 0, Bytes(size_t(5) << 20, 0x5A)));
    return answers;
  });
  // Download() cannot serve here, since it waits for the restart question, which must not come in
  // this test. The steps are therefore run one by one, with the network shut down before the
  // counts are checked.
  MessagingRuntime runtime;
  const std::unique_ptr<testsupport::BackgroundPeer> main =
      StartLinks(runtime, std::to_string(service.Port()), service.PublicKey());
  // The service link hangs up on the frame: the failure box, not the watchdog's wait.
  ASSERT_TRUE(testsupport::Eventually([this] { return !boxes_.Asked().empty(); }));
  EXPECT_EQ(boxes_.Asked()[0].text, kDownloadFailedText);
  // The abort's bye lets the main program's peer end.
  const testsupport::PeerRun run = main->Finish(30);
  EXPECT_NE(run.output.find(" 170000e5cf"), std::string::npos) << run.output;
  ShutdownNetwork();
  EXPECT_EQ(questions_, 0);
  // A failed download leaves the installed file byte for byte as it was and removes its own
  // temporary file.
  EXPECT_EQ(ReadBytes(target_ / "velmora"), file_);
  EXPECT_TRUE(Downloaded().empty());
}

TEST_F(LiveDownloadTest, UpdateServicePySendsTheFileInOrder) {
  testsupport::BackgroundPeer service({"/usr/bin/python3", kServicePeer, allowed_.string(), "2", "40",
                                       (target_ / "velmora").string(), "40000"});
  ASSERT_TRUE(service.Started());
  // The service prints its port and its key on one line with a blank between them. The position of
  // the blank is asserted before the line is cut, as substr would otherwise work on npos.
  const std::string line = service.FirstLine();
  const size_t blank = line.find(' ');
  ASSERT_NE(blank, std::string::npos) << line;
  Download(line.substr(0, blank), line.substr(blank + 1));
  EXPECT_EQ(questions_, 1);
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_EQ(Downloaded(), file_);
  const testsupport::PeerRun run = service.Finish(60);
  EXPECT_NE(run.output.find("recv"), std::string::npos);
  EXPECT_NE(run.output.find(" 2abf7d7fe9e44f46418e5a7e25d603e7e7 1740aaecec 2a"), std::string::npos)
      << run.output;
}

}  // namespace
