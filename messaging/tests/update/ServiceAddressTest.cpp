/*
 * Checks how a service address is read from a text file over HTTPS and how a failed or unusable
 * read is reported. One server for the whole suite serves a scratch folder, and a mode named in
 * the URL path decides how it answers. A test hands the URL to the fetch through a registry
 * setting, then compares the returned text, fault, HTTP status or request log. The rules for the
 * address text itself are checked without a server.
 */
#include "messaging/update/ServiceAddress.h"

#include <gtest/gtest.h>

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

// The length is passed explicitly, so zero bytes inside `bytes` reach the file too. The temporary
// stream closes the file before the function returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Googletest builds a new fixture object for each test, so the folder and the server are static
// and shared, while the proxy variables belong to the single test.
class ServiceAddressTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::HttpGlobalInit();
    folder_ = new fs::path(testsupport::MakeScratchFolder("served"));
    WriteFile(*folder_ / "service_ip.txt", "127.0.0.1");
    WriteFile(*folder_ / "newline.txt", "127.0.0.1\n");
    WriteFile(*folder_ / "long.txt", std::string(5000, '7'));
    // The count of 13 is 8 for the address, 1 for the zero byte and 4 for "tail"; without it the
    // string would end at the zero byte.
    WriteFile(*folder_ / "zero.txt", std::string("10.0.0.1\0tail", 13));
    server_ = new testsupport::HttpTestServer(*folder_);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->Running());
    // The fetch is given the authority of this server only, which is what makes the second server
    // in the failure test a stranger.
    RegWriteString(kRegUpdateCaFile, U16(server_->CaFile().string()));
  }

  // The URL setting stays in place afterwards, so a test can go on with FetchServiceAddressFile on
  // the same URL.
  static std::string Fetch(const std::string& url) {
    RegWriteString(kRegUpdateAddressUrl, U16(url));
    return FetchServiceAddress();
  }

  static fs::path* folder_;
  static testsupport::HttpTestServer* server_;
  // A proxy set on the machine could otherwise take the requests meant for 127.0.0.1.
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
  // Of the 5000 sevens in long.txt the first 4096 come back, and zero.txt loses its zero byte and
  // the tail behind it.
  const Case cases[] = {
      {"service_ip.txt", "127.0.0.1"},
      {"newline.txt", "127.0.0.1\n"},  // not trimmed
      {"long.txt", std::string(4096, '7')},
      {"zero.txt", "10.0.0.1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fetch(server_->Base("normal") + c.name), c.address) << c.name;
}

TEST_F(ServiceAddressTest, FailuresGiveTheEmptyTextAndTheirReason) {
  const fs::path other = testsupport::MakeScratchFolder("other");
  WriteFile(other / "service_ip.txt", "10.1.1.1");
  testsupport::HttpTestServer stranger(other);
  // Without this check a stranger that failed to start would show up as a wrong fault in the
  // certificate case.
  ASSERT_TRUE(stranger.Running());
  struct Case {
    std::string url;
    AddressFault fault;
    int status;
  };
  const Case cases[] = {
      {server_->Base("missing") + "service_ip.txt", AddressFault::kHttpStatus, 404},
      {"https://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/service_ip.txt",
       AddressFault::kNoConnection, 0},
      // Another authority's server is not believed.
      {stranger.Base("normal") + "service_ip.txt", AddressFault::kCertificate, 0},
      {server_->Base("short") + "long.txt", AddressFault::kNoConnection, 0},
      {"http://127.0.0.1/service_ip.txt", AddressFault::kNotSet, 0},
      {"https://", AddressFault::kNotSet, 0},
  };
  // Fetch stores the URL and sees only the empty text; the second call reads the same setting and
  // tells why. A status other than 0 is expected only where an HTTP answer arrived.
  for (const Case& c : cases) {
    EXPECT_EQ(Fetch(c.url), "") << c.url;
    const ServiceAddressFetch fetch = FetchServiceAddressFile();
    EXPECT_EQ(fetch.fault, c.fault) << c.url;
    EXPECT_EQ(fetch.status, c.status) << c.url;
    EXPECT_EQ(fetch.url, c.url);
    EXPECT_EQ(fetch.address, "");
  }
  // The certificate is refused during the TLS handshake, before a request is sent, so the
  // stranger's log stays empty.
  EXPECT_EQ(stranger.Requests().size(), 0u);
}

// The fault judges the content and does not change it: newline.txt is malformed, yet its address
// still holds the newline, just as FetchServiceAddress returns it. The status is 200 throughout,
// so these faults come from the body alone.
TEST_F(ServiceAddressTest, AFileWithoutAHostIsTakenAsItIsAndCalledMalformed) {
  WriteFile(*folder_ / "empty.txt", "");
  const std::pair<const char*, AddressFault> cases[] = {
      {"service_ip.txt", AddressFault::kNone},
      {"newline.txt", AddressFault::kMalformed},
      {"empty.txt", AddressFault::kEmpty},
      {"zero.txt", AddressFault::kNone},
  };
  for (const auto& [name, fault] : cases) {
    RegWriteString(kRegUpdateAddressUrl, U16(server_->Base("normal") + name));
    const ServiceAddressFetch fetch = FetchServiceAddressFile();
    EXPECT_EQ(fetch.fault, fault) << name;
    EXPECT_EQ(fetch.status, 200) << name;
    EXPECT_EQ(fetch.address, FetchServiceAddress()) << name;
  }
}

// A port, a path, white space or a byte above 0x7F makes a host malformed. Colons pass only inside
// a closed pair of brackets around hexadecimal digits.
TEST(ServiceAddressFaultTest, HostNamesAndAddressesOnly) {
  const std::pair<std::string_view, AddressFault> cases[] = {
      {"127.0.0.1", AddressFault::kNone},
      {"updates.example-host.org", AddressFault::kNone},
      {"LocalHost", AddressFault::kNone},
      {"[::1]", AddressFault::kNone},
      {"[fe80::1:2]", AddressFault::kNone},
      {"", AddressFault::kEmpty},
      {"127.0.0.1\n", AddressFault::kMalformed},
      {"127.0.0.1\r\n", AddressFault::kMalformed},
      {" 127.0.0.1", AddressFault::kMalformed},
      {"the service", AddressFault::kMalformed},
      {"host:5548", AddressFault::kMalformed},
      {"host/path", AddressFault::kMalformed},
      {"[::1", AddressFault::kMalformed},
      {"[]", AddressFault::kMalformed},
      {"[::g]", AddressFault::kMalformed},
      {"\xF1\xE5\xF0\xE2\xE5\xF0", AddressFault::kMalformed},
  };
  for (const auto& [address, fault] : cases) {
    EXPECT_EQ(ServiceAddressFault(address), fault) << testing::PrintToString(std::string(address));
  }
}

TEST_F(ServiceAddressTest, PlainHttpOrNoAddressRequestsNothing) {
  // The log is shared by the suite and may hold requests of earlier tests, so the count is
  // compared with this one and not with zero.
  const size_t before = server_->Requests().size();
  std::string plain = server_->Base("normal") + "service_ip.txt";
  plain.replace(0, 5, "http");
  EXPECT_EQ(Fetch(plain), "");
  EXPECT_EQ(Fetch(""), "");
  EXPECT_EQ(server_->Requests().size(), before);
}

TEST_F(ServiceAddressTest, TheRequestNamesItsAgentAndRefusesCaches) {
  // In this mode the body is the request as the server received it, with its lines ending in a
  // plain newline.
  const std::string echo = Fetch(server_->Base("echo") + "service_ip.txt");
  EXPECT_EQ(echo.substr(0, echo.find('\n')), "GET /echo/service_ip.txt HTTP/1.1");
  EXPECT_NE(echo.find("User-Agent: IP retriever\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("Cache-Control: no-cache\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("Pragma: no-cache\n"), std::string::npos) << echo;
}

TEST_F(ServiceAddressTest, AnAbandonedFetchGivesTheEmptyText) {
  RegWriteString(kRegUpdateAddressUrl, U16(server_->Base("slow") + "long.txt"));
  // The flag is set before the fetch begins, so the result does not depend on timing.
  const std::atomic<bool> abandon{true};
  EXPECT_EQ(FetchServiceAddress(&abandon), "");
}

TEST_F(ServiceAddressTest, OpensslWwwServerIsReadTheSameWay) {
  // openssl's own server, with the test authority's server certificate, serving the folder.
  const fs::path state = server_->CaFile().parent_path();
  const int port = testsupport::ClosedLoopbackPort();
  // With -WWW, openssl serves files relative to its working directory, hence the cd. It runs in
  // the background and ends after one accepted connection.
  const std::string command = "cd '" + folder_->string() + "' && exec openssl s_server -WWW -quiet" +
                              " -accept 127.0.0.1:" + std::to_string(port) + " -cert '" +
                              (state / "server.pem").string() + "' -key '" +
                              (state / "server.key").string() + "' -naccept 1 & " +
                              "sleep 0.5; echo started";
  testsupport::BackgroundPeer server({"/bin/sh", "-c", command});
  ASSERT_TRUE(server.Started());
  std::string address;
  // A connection refused because openssl is not listening yet gives the empty text and is tried
  // again; it does not use up the one connection that -naccept allows.
  ASSERT_TRUE(testsupport::Eventually([&] {
    address = Fetch("https://127.0.0.1:" + std::to_string(port) + "/service_ip.txt");
    return !address.empty();
  }));
  EXPECT_EQ(address, "127.0.0.1");
}

}  // namespace
