#include "messaging/update/ServiceAddress.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/Http.h"
#include "platform/OsPath.h"
#include "tests/support/ChildProbe.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

std::u16string U16(const std::string& text) { return platform::FromOsPath(text); }

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A port of 127.0.0.1 that nothing listens on (bound once, then let go).
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  close(s);
  return ntohs(address.sin_port);
}

class ServiceAddressTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::HttpGlobalInit();
    folder_ = new fs::path(testsupport::MakeScratchFolder("served"));
    WriteFile(*folder_ / "service_ip.txt", "127.0.0.1");
    WriteFile(*folder_ / "newline.txt", "127.0.0.1\n");
    WriteFile(*folder_ / "long.txt", std::string(5000, '7'));
    WriteFile(*folder_ / "zero.txt", std::string("10.0.0.1\0tail", 13));
    server_ = new testsupport::HttpTestServer(*folder_);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->Running());
    RegWriteString(kRegUpdateCaFile, U16(server_->CaFile().string()));
  }

  static std::string Fetch(const std::string& url) {
    RegWriteString(kRegUpdateAddressUrl, U16(url));
    return FetchServiceAddress();
  }

  static fs::path* folder_;
  static testsupport::HttpTestServer* server_;
  testsupport::ScopedEnv proxy_{"https_proxy", std::nullopt};
  testsupport::ScopedEnv bigProxy_{"HTTPS_PROXY", std::nullopt};
  testsupport::ScopedEnv allProxy_{"ALL_PROXY", std::nullopt};
};

fs::path* ServiceAddressTest::folder_ = nullptr;
testsupport::HttpTestServer* ServiceAddressTest::server_ = nullptr;

TEST_F(ServiceAddressTest, BodiesAreReadUpToTheirLimitAndFirstZeroByte) {
  struct Case {
    const char* name;
    std::string address;
  };
  const Case cases[] = {
      {"service_ip.txt", "127.0.0.1"},
      {"newline.txt", "127.0.0.1\n"},  // not trimmed
      {"long.txt", std::string(4096, '7')},
      {"zero.txt", "10.0.0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fetch(server_->Base("normal") + c.name), c.address) << c.name;
}

TEST_F(ServiceAddressTest, FailuresGiveTheEmptyText) {
  EXPECT_EQ(Fetch(server_->Base("missing") + "service_ip.txt"), "");
  EXPECT_EQ(Fetch("https://127.0.0.1:" + std::to_string(FreePort()) + "/service_ip.txt"), "");
  // Another authority's server is not believed.
  const fs::path other = testsupport::MakeScratchFolder("other");
  WriteFile(other / "service_ip.txt", "10.1.1.1");
  testsupport::HttpTestServer stranger(other);
  ASSERT_TRUE(stranger.Running());
  EXPECT_EQ(Fetch(stranger.Base("normal") + "service_ip.txt"), "");
  EXPECT_EQ(stranger.Requests().size(), 0u);
}

TEST_F(ServiceAddressTest, PlainHttpOrNoAddressRequestsNothing) {
  const size_t before = server_->Requests().size();
  std::string plain = server_->Base("normal") + "service_ip.txt";
  plain.replace(0, 5, "http");
  EXPECT_EQ(Fetch(plain), "");
  EXPECT_EQ(Fetch(""), "");
  EXPECT_EQ(server_->Requests().size(), before);
}

TEST_F(ServiceAddressTest, TheRequestNamesItsAgentAndRefusesCaches) {
  const std::string echo = Fetch(server_->Base("echo") + "service_ip.txt");
  EXPECT_EQ(echo.substr(0, echo.find('\n')), "GET /echo/service_ip.txt HTTP/1.1");
  EXPECT_NE(echo.find("User-Agent: IP retriever\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("Cache-Control: no-cache\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("Pragma: no-cache\n"), std::string::npos) << echo;
}

TEST_F(ServiceAddressTest, AnAbandonedFetchGivesTheEmptyText) {
  RegWriteString(kRegUpdateAddressUrl, U16(server_->Base("slow") + "long.txt"));
  const std::atomic<bool> abandon{true};
  EXPECT_EQ(FetchServiceAddress(&abandon), "");
}

TEST_F(ServiceAddressTest, OpensslWwwServerIsReadTheSameWay) {
  // openssl's own server, with the test authority's server certificate, serving the folder.
  const fs::path state = server_->CaFile().parent_path();
  const int port = FreePort();
  const std::string command = "cd '" + folder_->string() + "' && exec openssl s_server -WWW -quiet" +
                              " -accept 127.0.0.1:" + std::to_string(port) + " -cert '" +
                              (state / "server.pem").string() + "' -key '" +
                              (state / "server.key").string() + "' -naccept 1 & " +
                              "sleep 0.5; echo started";
  testsupport::BackgroundPeer server({"/bin/sh", "-c", command});
  ASSERT_TRUE(server.Started());
  std::string address;
  ASSERT_TRUE(testsupport::Eventually([&] {
    address = Fetch("https://127.0.0.1:" + std::to_string(port) + "/service_ip.txt");
    return !address.empty();
  }));
  EXPECT_EQ(address, "127.0.0.1");
}

}  // namespace
