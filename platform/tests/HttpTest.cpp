#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Http.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using platform::HttpDownloadStatus;

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

class HttpTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::HttpGlobalInit();
    folder_ = new fs::path(testsupport::MakeScratchFolder("served"));
    file_ = new std::vector<uint8_t>(RandomBytes(300000, 7));
    std::ofstream(*folder_ / "QF.qfb", std::ios::binary)
        .write(reinterpret_cast<const char*>(file_->data()), std::streamsize(file_->size()));
    server_ = new testsupport::HttpTestServer(*folder_);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete file_;
    delete folder_;
  }
  void SetUp() override { ASSERT_TRUE(server_->Running()); }

  static platform::HttpGetRequest Get(const std::string& mode, const std::string& name) {
    platform::HttpGetRequest request;
    request.url = server_->Base(mode) + name;
    request.agent = "Velmora";
    request.caFile = server_->CaFile().string();
    return request;
  }
  static platform::HttpDownloadRequest Download(const std::string& mode, uint64_t size) {
    platform::HttpDownloadRequest request;
    request.url = server_->Base(mode) + "QF.qfb";
    request.agent = "Velmora";
    request.caFile = server_->CaFile().string();
    request.expectedSize = size;
    return request;
  }

  static fs::path* folder_;
  static std::vector<uint8_t>* file_;
  static testsupport::HttpTestServer* server_;
};

fs::path* HttpTest::folder_ = nullptr;
std::vector<uint8_t>* HttpTest::file_ = nullptr;
testsupport::HttpTestServer* HttpTest::server_ = nullptr;

TEST(Http, OnlyHttpsAddresses) {
  EXPECT_TRUE(platform::IsHttpsUrl("https://host/"));
  EXPECT_TRUE(platform::IsHttpsUrl("HTTPS://host/"));
  EXPECT_FALSE(platform::IsHttpsUrl("http://127.0.0.1:80/"));
  EXPECT_FALSE(platform::IsHttpsUrl("https:/host"));
  EXPECT_FALSE(platform::IsHttpsUrl(""));
  EXPECT_FALSE(platform::IsHttpsUrl("https://"));
  EXPECT_FALSE(platform::IsHttpsUrl("https:///file.txt"));
  EXPECT_FALSE(platform::IsHttpsUrl("ftp://host/"));
}

TEST(Http, PercentEncodesUtf8) {
  EXPECT_EQ(platform::PercentEncode("QF.qfb"), "QF.qfb");
  EXPECT_EQ(platform::PercentEncode("Rec Port.rtf"), "Rec%20Port.rtf");
  EXPECT_EQ(platform::PercentEncode("\xD0\xA8\xD0\xB0"), "%D0%A8%D0%B0");  // "Ша"
  EXPECT_EQ(platform::PercentEncode("a/b?c#d~_-"), "a%2Fb%3Fc%23d~_-");
}

TEST_F(HttpTest, TextGetGivesStatusAndBody) {
  const platform::HttpGetResult result = platform::HttpGet(Get("normal", "QF.qfb"));
  ASSERT_TRUE(result.transferred);
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.body, *file_);

  platform::HttpGetRequest limited = Get("long", "QF.qfb");
  limited.byteLimit = 1000;
  const platform::HttpGetResult cut = platform::HttpGet(limited);
  ASSERT_TRUE(cut.transferred);
  EXPECT_EQ(cut.status, 200);
  EXPECT_EQ(cut.body, std::vector<uint8_t>(file_->begin(), file_->begin() + 1000));

  const platform::HttpGetResult missing = platform::HttpGet(Get("missing", "QF.qfb"));
  ASSERT_TRUE(missing.transferred);
  EXPECT_EQ(missing.status, 404);
}

TEST_F(HttpTest, AgentAndHeadersReachTheServer) {
  platform::HttpGetRequest request = Get("echo", "x");
  request.headers = {"X-Velmora-Test: 42", "Accept: text/plain"};
  const platform::HttpGetResult result = platform::HttpGet(request);
  ASSERT_EQ(result.status, 200);
  const std::string text(result.body.begin(), result.body.end());
  EXPECT_NE(text.find("User-Agent: Velmora\n"), std::string::npos) << text;
  EXPECT_NE(text.find("X-Velmora-Test: 42\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Accept: text/plain\n"), std::string::npos) << text;
}

TEST_F(HttpTest, UntrustedCertificatesAndPlainHttpAreRefused) {
  platform::HttpGetRequest untrusted = Get("echo", "untrusted");
  untrusted.caFile.clear();  // the system's authorities do not know the test one
  EXPECT_FALSE(platform::HttpGet(untrusted).transferred);
  platform::HttpDownloadRequest download = Download("normal", 0);
  download.caFile.clear();
  EXPECT_EQ(platform::HttpDownload(download).status, HttpDownloadStatus::kFailed);

  const size_t before = server_->Requests().size();
  platform::HttpGetRequest plain = Get("echo", "plain");
  plain.url.replace(0, 5, "http");
  EXPECT_FALSE(platform::HttpGet(plain).transferred);
  download = Download("normal", 0);
  download.url.replace(0, 5, "http");
  EXPECT_EQ(platform::HttpDownload(download).status, HttpDownloadStatus::kRefused);
  EXPECT_EQ(server_->Requests().size(), before);
}

TEST_F(HttpTest, DownloadsCheckTheLength) {
  struct Case {
    const char* mode;
    uint64_t size;
    HttpDownloadStatus status;
  };
  const uint64_t length = file_->size();
  for (const Case& c : {Case{"normal", 0, HttpDownloadStatus::kComplete},
                        Case{"normal", length, HttpDownloadStatus::kComplete},
                        Case{"nolength", length, HttpDownloadStatus::kComplete},
                        Case{"nolength", 0, HttpDownloadStatus::kNoSize},
                        Case{"normal", length - 1, HttpDownloadStatus::kWrongLength},
                        Case{"normal", length + 1, HttpDownloadStatus::kWrongLength},
                        Case{"long", length, HttpDownloadStatus::kWrongLength},
                        Case{"short", 0, HttpDownloadStatus::kFailed},
                        Case{"missing", 0, HttpDownloadStatus::kFailed},
                        Case{"missing", 35, HttpDownloadStatus::kFailed}}) {
    platform::HttpDownloadRequest request = Download(c.mode, c.size);
    uint64_t last = 0, calls = 0;
    request.progress = [&](uint64_t received, uint64_t size) {
      EXPECT_GT(received, last);
      EXPECT_LE(received, size);
      last = received;
      ++calls;
    };
    const platform::HttpDownloadResult result = platform::HttpDownload(request);
    EXPECT_EQ(result.status, c.status) << c.mode << " " << c.size;
    if (c.status == HttpDownloadStatus::kComplete) {
      EXPECT_EQ(result.bytes, *file_);
      EXPECT_EQ(last, length);
      EXPECT_GT(calls, 0u);
    }
    EXPECT_LE(result.bytes.size(), std::max<uint64_t>(c.size, length));
  }
}

TEST_F(HttpTest, CancelStopsASlowTransfer) {
  std::atomic<bool> cancel{false};
  platform::HttpDownloadRequest request = Download("slow", 0);
  request.cancel = &cancel;
  request.progress = [&](uint64_t received, uint64_t) {
    if (received > 8000) cancel = true;
  };
  const auto start = std::chrono::steady_clock::now();
  const platform::HttpDownloadResult result = platform::HttpDownload(request);
  EXPECT_EQ(result.status, HttpDownloadStatus::kCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_LT(result.bytes.size(), file_->size());
}

}  // namespace
