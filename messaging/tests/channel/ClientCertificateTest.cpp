#include "messaging/channel/ClientCertificate.h"

#include <czmq.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/KnownFolders.h"
#include "platform/Utf.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Mode(const fs::path& path) {
  struct stat info;
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

class ClientCertificateTest : public ::testing::Test {
 protected:
  fs::path common_ = testsupport::MakeScratchFolder("common");
  testsupport::ScopedEnv env_{"VELMORA_COMMON_DIR", common_.string()};
};

TEST_F(ClientCertificateTest, MadeOnceThenLoaded) {
  const auto first = ProgramCertificate();
  ASSERT_TRUE(first);
  const fs::path folder = common_ / "QFCert";
  EXPECT_EQ(Mode(folder), 0700);
  EXPECT_EQ(Mode(folder / "proxy.cert_secret"), 0600);
  EXPECT_NE(Text(folder / "proxy.cert").find("name = \"mrProxy client certificate\""),
            std::string::npos);
  const auto second = ProgramCertificate();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->publicKey, first->publicKey);
  EXPECT_EQ(second->secretKey, first->secretKey);
}

TEST_F(ClientCertificateTest, PairsThatDoNotBelongTogetherAreMadeAnew) {
  const auto first = ProgramCertificate();
  ASSERT_TRUE(first);
  const fs::path folder = common_ / "QFCert";
  // A secret file of another pair beside the public file.
  const fs::path other = testsupport::MakeScratchFolder("other");
  testsupport::ScopedEnv env("VELMORA_COMMON_DIR", other.string());
  ASSERT_TRUE(ProgramCertificate());
  fs::copy_file(other / "QFCert" / "proxy.cert_secret", folder / "proxy.cert_secret",
                fs::copy_options::overwrite_existing);
  const auto remade = LoadOrMakeCertificate(platform::Utf8ToUtf16(folder.string() + "/"), false);
  ASSERT_TRUE(remade);
  EXPECT_NE(remade->publicKey, first->publicKey);
  std::ofstream(folder / "proxy.cert") << "not a certificate";
  EXPECT_TRUE(LoadOrMakeCertificate(platform::Utf8ToUtf16(folder.string() + "/"), false));
}

TEST_F(ClientCertificateTest, ProcessesStartingAtOnceShareOnePair) {
  std::vector<pid_t> children;
  for (int i = 0; i < 4; ++i) {
    const pid_t pid = fork();
    if (pid == 0) _exit(ProgramCertificate() ? 0 : 1);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto pair = LoadOrMakeCertificate(platform::Utf8ToUtf16((common_ / "QFCert").string() + "/"), true);
  EXPECT_TRUE(pair);
}

TEST_F(ClientCertificateTest, WithoutCommonFolderOnlyTheProgramFolderIsRead) {
  std::ofstream(common_ / "blocked") << "a file";
  testsupport::ScopedEnv env("VELMORA_COMMON_DIR", (common_ / "blocked" / "x").string());
  EXPECT_TRUE(CertificateFolder().empty());
  const fs::path program = testsupport::MakeScratchFolder("program");
  const std::u16string previous = platform::ProgramFolder();
  platform::SetProgramFolder(platform::Utf8ToUtf16(program.string() + "/"));
  EXPECT_FALSE(ProgramCertificate());
  EXPECT_TRUE(fs::is_empty(program));
  // A pair lying there is loaded.
  const fs::path made = testsupport::MakeScratchFolder("made");
  {
    testsupport::ScopedEnv inner("VELMORA_COMMON_DIR", made.string());
    ASSERT_TRUE(ProgramCertificate());
  }
  fs::copy_file(made / "QFCert" / "proxy.cert", program / "proxy.cert");
  fs::copy_file(made / "QFCert" / "proxy.cert_secret", program / "proxy.cert_secret");
  EXPECT_TRUE(ProgramCertificate());
  platform::SetProgramFolder(previous);
}

TEST_F(ClientCertificateTest, PyzmqReadsOursAndWeReadItsFiles) {
  const auto ours = ProgramCertificate();
  ASSERT_TRUE(ours);
  const fs::path folder = common_ / "QFCert";
  const testsupport::PeerRun read = testsupport::RunPython(
      "import sys, zmq, zmq.auth\n"
      "p, s = zmq.auth.load_certificate(sys.argv[1])\n"
      "print(zmq.utils.z85.decode(p).hex(), zmq.utils.z85.decode(s).hex())\n",
      {(folder / "proxy.cert_secret").string()});
  ASSERT_EQ(read.exitCode, 0) << read.errors;
  std::string expected;
  for (uint8_t b : ours->publicKey) {
    char hex[3];
    snprintf(hex, sizeof hex, "%02x", b);
    expected += hex;
  }
  EXPECT_EQ(read.output.substr(0, 64), expected);

  const fs::path theirs = testsupport::MakeScratchFolder("theirs");
  const testsupport::PeerRun made = testsupport::RunPython(
      "import sys, zmq.auth\n"
      "zmq.auth.create_certificates(sys.argv[1], 'proxy.cert')\n",
      {theirs.string()});
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  ASSERT_TRUE(fs::exists(theirs / "proxy.cert.key_secret"));
  fs::rename(theirs / "proxy.cert.key", theirs / "proxy.cert");
  fs::rename(theirs / "proxy.cert.key_secret", theirs / "proxy.cert_secret");
  EXPECT_TRUE(LoadOrMakeCertificate(platform::Utf8ToUtf16(theirs.string() + "/"), true));
}

TEST(CertificateSecretWipe, ClearsTheKeyBytesAndTextAndKeepsThePublicKey) {
  zcert_t* cert = zcert_new();
  ASSERT_NE(cert, nullptr);
  const std::string publicText = zcert_public_txt(cert);
  ASSERT_EQ(std::string(zcert_secret_txt(cert)).size(), 40u);
  WipeCertificateSecret(cert);
  const byte* key = zcert_secret_key(cert);
  EXPECT_TRUE(std::all_of(key, key + 32, [](byte b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(zcert_secret_txt(cert), zcert_secret_txt(cert) + 40, [](char c) { return c == 0; }));
  EXPECT_EQ(zcert_public_txt(cert), publicText);
  zcert_destroy(&cert);
  WipeCertificateSecret(nullptr);
}

}  // namespace
