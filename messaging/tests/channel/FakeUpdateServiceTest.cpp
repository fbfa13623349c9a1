#include "messaging/tests/FakeUpdateService.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/ClientCertificate.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using frametest::Bytes;
using frametest::FakeUpdateService;
using frametest::Hex;
using frametest::Join;

class FakeUpdateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramCertificate());
    fs::copy_file(common_ / "QFCert" / "proxy.cert", allowed_ / "proxy.cert");
  }

  // Sends a hello through the runtime to `service`, with `key` as our service key setting;
  // returns the parts that reached the handler, after the service has stopped.
  std::vector<Bytes> Hello(FakeUpdateService& service, const std::string& key, Guid& dealerId) {
    RegWriteString(kRegUpdateServiceKey, std::u16string(key.begin(), key.end()));
    std::vector<Bytes> reply;
    std::mutex mutex;
    std::condition_variable changed;
    MessagingRuntime runtime;
    runtime.SetMessageHandler([&](MessagingRuntime::Channel, void* socket) {
      CTypedMessage m;
      m.Receive(socket);
      std::lock_guard lock(mutex);
      reply = frametest::Parts(m);
      changed.notify_all();
    });
    EXPECT_EQ(runtime.StartSecureChannel(), 0);
    dealerId = runtime.DealerId();
    const int port = service.Port();
    runtime.Post([&runtime, port] {
      zmq_connect(runtime.Dealer(), ("tcp://127.0.0.1:" + std::to_string(port)).c_str());
      CTypedMessage hello;
      hello.AddGuid(up::kServiceChannelId);
      hello.AddCode(up::kCmdHello);
      hello.Send(runtime.Dealer());
    });
    service.Wait();
    std::unique_lock lock(mutex);
    if (!service.Log().empty()) changed.wait_for(lock, std::chrono::seconds(20), [&] { return !reply.empty(); });
    return reply;
  }

  fs::path common_ = testsupport::MakeScratchFolder("common");
  testsupport::ScopedEnv env_{"VELMORA_COMMON_DIR", common_.string()};
  fs::path allowed_ = testsupport::MakeScratchFolder("allowed");
};

TEST_F(FakeUpdateServiceTest, LogsTheExactHelloAndItsReadyReachesTheHandler) {
  FakeUpdateService service(allowed_.string(), 1, 20);
  Guid dealer;
  const std::vector<Bytes> reply = Hello(service, service.PublicKey(), dealer);
  const auto log = service.Log();
  ASSERT_EQ(log.size(), 1u);
  const Bytes identity = Join(Hex("2A"), Bytes(dealer.bytes.begin(), dealer.bytes.end()));
  EXPECT_EQ(log[0], (std::vector<Bytes>{identity, Join(Hex("2A AD 2B D7 C3 87 80 0F 41"), Bytes(8, 0xCC)),
                                        Hex("17 00 80 E5 EC")}));
  ASSERT_EQ(reply.size(), 3u);
  EXPECT_EQ(reply[0], Join(Hex("2A"), Bytes(up::kUpdateServiceId.bytes.begin(), up::kUpdateServiceId.bytes.end())));
  EXPECT_EQ(reply[2], Hex("17 00 00 88 CC"));
  CTypedMessage answer = frametest::FromParts(reply);
  uint32_t command;
  EXPECT_TRUE(answer.GetCommand(command));
  EXPECT_TRUE(up::IsCommand(command, up::kCmdReady));
}

TEST_F(FakeUpdateServiceTest, UnknownCertificateOrOtherKeyGetsNothingThrough) {
  const fs::path empty = testsupport::MakeScratchFolder("empty");
  {
    FakeUpdateService service(empty.string(), 1, 2);
    Guid dealer;
    EXPECT_TRUE(Hello(service, service.PublicKey(), dealer).empty());
    EXPECT_TRUE(service.Log().empty());
  }
  {
    FakeUpdateService service(allowed_.string(), 1, 2);
    char otherPublic[41], otherSecret[41];
    zmq_curve_keypair(otherPublic, otherSecret);
    Guid dealer;
    EXPECT_TRUE(Hello(service, otherPublic, dealer).empty());
    EXPECT_TRUE(service.Log().empty());
  }
}

// Runs service_client.py against the service on `port` with public key `key`.
testsupport::PeerRun PyzmqHello(const std::string& port, const std::string& key, const fs::path& common) {
  return testsupport::RunProgram("/usr/bin/python3", {VELMORA_SOURCE_DIR "/tests/peers/service_client.py", port, key,
                                                      (common / "QFCert" / "proxy.cert_secret").string()});
}

constexpr char kReadyAnswer[] = "2abf7d7fe9e44f46418e5a7e25d603e7e7 2aad2bd7c387800f41cccccccccccccccc 170000" "88cc\n";

TEST_F(FakeUpdateServiceTest, AnswersAPyzmqClient) {
  FakeUpdateService service(allowed_.string(), 1, 20);
  const testsupport::PeerRun run = PyzmqHello(std::to_string(service.Port()), service.PublicKey(), common_);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, kReadyAnswer);
}

TEST_F(FakeUpdateServiceTest, RunsAsAProgramOfItsOwn) {
  testsupport::BackgroundPeer service({VELMORA_FAKE_UPDATE_SERVICE, allowed_.string(), "1", "20"});
  ASSERT_TRUE(service.Started());
  std::istringstream first(service.FirstLine());
  std::string port, key;
  first >> port >> key;
  EXPECT_EQ(key.size(), 40u);
  const testsupport::PeerRun run = PyzmqHello(port, key, common_);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, kReadyAnswer);
  const testsupport::PeerRun finished = service.Finish();
  EXPECT_EQ(finished.exitCode, 0);
  EXPECT_EQ(finished.output.substr(0, 5), "recv ");
  EXPECT_NE(finished.output.find(" 2aad2bd7c387800f41cccccccccccccccc 170080e5ec\ndone 1\n"), std::string::npos)
      << finished.output;
}

}  // namespace
