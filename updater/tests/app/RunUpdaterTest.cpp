/*
 * Tests the updater's start from its command-line tokens to the end of a run. Two table tests feed
 * the argument walk and the session id reader directly. The fixture runs RunUpdater as a whole,
 * with a local server publishing the address, the environment giving the session id and a scripted
 * presenter recording the boxes. Bad arguments or a wrong address end in silence and a missing
 * archive shows a box, so the archive is looked at after them. The last two tests use the packed
 * updater and a peer process in the main program's place.
 */
#include "updater/app/RunUpdater.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "astro/archive/SxPaths.h"
#include "core/memory/StoreLock.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/Http.h"
#include "platform/OsPath.h"
#include "platform/TickClock.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "updater/app/UpdaterArguments.h"
#include "updater/download/DownloadState.h"
#include "updater/links/UpdateLinks.h"

namespace {

namespace fs = std::filesystem;

// The id's bytes in memory order: 44332211 is the little-endian field 0x11223344, 6655 is 0x5566
// and 8877 is 0x7788, while the last eight bytes stand as written.
constexpr char kSessionHex[] = "44332211665588770102030405060708";
constexpr char kPeer[] = VELMORA_SOURCE_DIR "/tests/peers/local_peer.py";

std::u16string U16(const std::string& text) { return platform::FromOsPath(text); }

// An option takes the token after it as its value, whatever that token looks like, and a later
// option replaces an earlier one. The walk does not skip a value it has taken: in "-ip -p 77" the
// "-p" becomes the address and still works as an option, giving port 77. An option at the end has
// no value and changes nothing. The port is read from the leading number, so "42abc" gives 42 and
// "abc" gives 0.
TEST(UpdaterArgumentsTest, TheWalkReadsPortAndAddress) {
  struct Case {
    std::vector<std::string> tokens;
    int port;
    std::string address;
  };
  const Case cases[] = {
      {{"-p", "0042", "-ip", "host"}, 42, "host"},
      {{"-P", "0042", "-IP", "host"}, 42, "host"},
      {{"-p", "42abc"}, 42, ""},
      {{"-p", " 7"}, 7, ""},
      {{"-p", "-3"}, -3, ""},
      {{"-ip", "host", "-p"}, 0, "host"},
      {{"-p", "abc"}, 0, ""},
      {{"-p", "0"}, 0, ""},
      {{"-p", "1", "-p", "2", "-ip", "a", "-ip", "b"}, 2, "b"},
      {{"-ip", "-p", "77"}, 77, "-p"},
      {{"-ip", "сервер"}, 0, "\xF1\xE5\xF0\xE2\xE5\xF0"},  // code page 1251
      {{"-ip", "a\xE2\x82\xACz"}, 0, "a\x88z"},
      {{"-ip", "a\xE4\xB8\x80z"}, 0, "a z"},  // outside the code page: a blank
      {{}, 0, ""},
  };
  for (const Case& c : cases) {
    const UpdaterArguments arguments = WalkArguments(c.tokens);
    EXPECT_EQ(arguments.port, c.port) << testing::PrintToString(c.tokens);
    // The address is expected in code page 1251, one byte a character: the three UTF-8 bytes of
    // the euro sign become the single byte 88.
    EXPECT_EQ(arguments.address, c.address) << testing::PrintToString(c.tokens);
  }
}

TEST(UpdaterArgumentsTest, TheSessionIdIsThirtyTwoHexDigits) {
  const std::optional<Guid> id = ReadSessionId(kSessionHex);
  ASSERT_TRUE(id);
  EXPECT_EQ(*id, Guid::FromFields(0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(ReadSessionId("ABCDEFabcdef00000000000000000000"));
  for (const char* bad : {"", "4433221166558877010203040506070", "443322116655887701020304050607080",
                          "4433221166558877010203040506070g", "44332211-6558877010203040506070"}) {
    // The strings of 31 and 33 digits miss the length by one on either side, and the one ending in
    // g has the right length but a character that is no hex digit.
    EXPECT_FALSE(ReadSessionId(bad)) << bad;
  }
  // getenv returns null for a variable that is not set, so a null pointer has to give no id
  // instead of being read.
  EXPECT_FALSE(ReadSessionId(nullptr));
}

// The server and its folder serve the whole suite, while the settings and the download state
// outlive a single test and are therefore set again in SetUp.
class RunUpdaterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::HttpGlobalInit();
    folder_ = new fs::path(testsupport::MakeScratchFolder("served"));
    std::ofstream(*folder_ / "ip.txt") << "127.0.0.1";
    // The same address with a line end after it, which must not count as equal to the address the
    // updater was given.
    std::ofstream(*folder_ / "newline.txt") << "127.0.0.1\n";
    std::ofstream(*folder_ / "host.txt") << "LocalHost";
    server_ = new testsupport::HttpTestServer(*folder_);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }
  void SetUp() override {
    ASSERT_TRUE(server_->Running());
    RegWriteString(kRegUpdateCaFile, U16(server_->CaFile().string()));
    Publish("ip.txt");
    // Each test is a run of its own: no earlier abort has ended it.
    StoreLockGuard lock;
    TheDownloadState().runEnded = false;
  }
  // Two tests point the module path at the packed updater; it is emptied here so that the next
  // test does not inherit it.
  void TearDown() override { SetModuleFilePath(u""); }

  // An empty name stores an empty setting, which stands for "nothing published" and causes no
  // request.
  static void Publish(const std::string& name) {
    RegWriteString(kRegUpdateAddressUrl, U16(name.empty() ? "" : server_->Base("normal") + name));
  }
  // The runtime lives for one call, so no link or context is carried from one run into the next.
  int Run(const std::vector<std::string>& tokens) {
    MessagingRuntime runtime;
    return RunUpdater(tokens, runtime);
  }
  // No link was opened and no dialog shown.
  static void ExpectNothingOpened() {
    EXPECT_EQ(TheUpdateLinks().localSocket, nullptr);
    EXPECT_FALSE(TheUpdateLinks().pollThread.joinable());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
  }

  static fs::path* folder_;
  static testsupport::HttpTestServer* server_;
  testsupport::ScopedEnv channel_{"VELMORA_LOCAL_CHANNEL", kSessionHex};
  // A proxy set in the surrounding environment could take the fetches away from the local server,
  // so both spellings of the variable are removed.
  testsupport::ScopedEnv proxy_{"https_proxy", std::nullopt};
  testsupport::ScopedEnv bigProxy_{"HTTPS_PROXY", std::nullopt};
  testsupport::ScriptedPresenter boxes_;
};

fs::path* RunUpdaterTest::folder_ = nullptr;
testsupport::HttpTestServer* RunUpdaterTest::server_ = nullptr;

// Each run spoils one thing of a good start: the port's value, the presence of the session id, its
// form, and then the published address in three ways.
TEST_F(RunUpdaterTest, StartUpFaultsEndBeforeTheDialog) {
  const std::vector<std::string> good = {"-p", "4242", "-ip", "127.0.0.1"};
  EXPECT_EQ(Run({"-ip", "127.0.0.1", "-p"}), kUpdaterStopped);
  {
    testsupport::ScopedEnv none("VELMORA_LOCAL_CHANNEL", std::nullopt);
    EXPECT_EQ(Run(good), kUpdaterStopped);
  }
  {
    testsupport::ScopedEnv bad("VELMORA_LOCAL_CHANNEL", "1234");
    EXPECT_EQ(Run(good), kUpdaterStopped);
  }
  const size_t requests = server_->Requests().size();
  Publish("newline.txt");
  EXPECT_EQ(Run(good), kUpdaterStopped);
  Publish("missing.txt");
  EXPECT_EQ(Run(good), kUpdaterStopped);
  // Nothing is published, yet the tokens name an address, so the two do not agree and the run
  // stops.
  Publish("");
  EXPECT_EQ(Run(good), kUpdaterStopped);
  // newline.txt and missing.txt were asked for once each; the empty setting adds nothing to the
  // count.
  EXPECT_EQ(server_->Requests().size(), requests + 2);
  // Every end so far was silent.
  EXPECT_TRUE(boxes_.Asked().empty());
  ExpectNothingOpened();
}

// These starts get past the address check: the letter case of a host does not matter, and nothing
// published agrees with no address given. Each run then reaches the archive and shows exactly one
// box.
TEST_F(RunUpdaterTest, AnUpdaterWithoutItsArchiveSaysItIsCorrupt) {
  struct Case {
    const char* published;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"ip.txt", {"-p", "4242", "-ip", "127.0.0.1"}},
      {"host.txt", {"-p", "4242", "-ip", "localhost"}},  // the host in other letter case
      {"", {"-p", "4242"}},  // nothing published and no address: the flow goes on
  };
  // The test program carries no archive.
  for (const Case& c : cases) {
    const size_t before = boxes_.Asked().size();
    Publish(c.published);
    EXPECT_EQ(Run(c.tokens), kUpdaterStopped);
    ASSERT_EQ(boxes_.Asked().size(), before + 1) << c.published;
    EXPECT_EQ(boxes_.Asked().back().text, u"Executable file is corrupt!");
    EXPECT_EQ(boxes_.Asked().back().caption, u"Program Error");
    EXPECT_EQ(boxes_.Asked().back().flags, 0x1010u);
  }
  ExpectNothingOpened();
}

TEST_F(RunUpdaterTest, ThePackedUpdaterRunsItsDialogAndLeavesNoThread) {
  SetModuleFilePath(U16(VELMORA_BINARY_DIR "/updater/marloupdate"));
  RegWriteString(kRegUpdateServiceKey, u"not a key");
  // Long after the clock's start: the watchdog counts from the run's start, not from 0.
  platform::ScopedTickClock clock([] { return 5000000u; });
  // The peer's first output line is its port, which is handed to the updater as -p below.
  testsupport::BackgroundPeer main({"/usr/bin/python3", kPeer, "--as", "main", kSessionHex});
  ASSERT_TRUE(main.Started());
  // Cancel as soon as the dialog shows.
  QTimer cancel;
  // Run blocks in the dialog's own event loop, so a timer started beforehand has to do the
  // closing. It looks every 20 ms because the moment the dialog appears is not known, and it stops
  // before the reject so that the reject is asked for once.
  QObject::connect(&cancel, &QTimer::timeout, [&cancel] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      cancel.stop();
      QMetaObject::invokeMethod(modal, "reject");
    }
  });
  cancel.start(20);
  EXPECT_EQ(Run({"-p", main.FirstLine(), "-ip", "127.0.0.1"}), kUpdaterRan);
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_FALSE(TheUpdateLinks().running);
  EXPECT_FALSE(TheUpdateLinks().polling);
  EXPECT_FALSE(TheUpdateLinks().pollThread.joinable());
  EXPECT_EQ(TheUpdateLinks().localSocket, nullptr);
  // The main program's peer heard the hello.
  const testsupport::PeerRun run = main.Finish(30);
  // The peer prints the frames in hex: 2a followed by the session id's 16 bytes, then the frame
  // with the command.
  EXPECT_NE(run.output.find(std::string(" 2a") + kSessionHex + " 170080e5ec"), std::string::npos)
      << run.output;
}

// The run's start is taken at 5000000, before the fetch, and the fetch's request moves the clock
// to 5300001. That is one past the 300000 ms allowed without a header, so the watchdog must abort
// as soon as it looks. Counted from after the fetch, the elapsed time would be 0 and the dialog
// would stay open.
TEST_F(RunUpdaterTest, TheWatchdogCountsFromTheStartNotFromTheAddressFetch) {
  SetModuleFilePath(U16(VELMORA_BINARY_DIR "/updater/marloupdate"));
  RegWriteString(kRegUpdateServiceKey, u"not a key");
  // The clock passes the wait for a header while the address is fetched.
  const size_t requests = server_->Requests().size();
  // The jump depends on the server's request count and not on real time, so it falls within the
  // fetch however fast the machine is.
  platform::ScopedTickClock clock([requests] {
    return server_->Requests().size() > requests ? 5000000u + 300001u : 5000000u;
  });
  testsupport::BackgroundPeer main({"/usr/bin/python3", kPeer, "--as", "main", kSessionHex});
  ASSERT_TRUE(main.Started());
  // A dialog still open after 20 s is closed, so that a watchdog that does not fire fails the
  // test instead of holding it.
  bool closedByTest = false;
  QTimer::singleShot(20000, [&closedByTest] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      closedByTest = true;
      QMetaObject::invokeMethod(modal, "reject");
    }
  });
  EXPECT_EQ(Run({"-p", main.FirstLine(), "-ip", "127.0.0.1"}), kUpdaterRan);
  EXPECT_FALSE(closedByTest);
  ASSERT_EQ(boxes_.Asked().size(), 1u);
  EXPECT_EQ(boxes_.Asked()[0].text, u"Не удалось выполнить загрузку файла.");
  EXPECT_EQ(boxes_.Asked()[0].caption, u"Ошибка загрузки");
  main.Finish(30);
}

}  // namespace
