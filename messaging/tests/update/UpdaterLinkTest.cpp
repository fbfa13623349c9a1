// The local link with the updater and the watch over its start.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "astro/archive/SxPaths.h"
#include "core/settings/AppFolders.h"
#include "core/text/PathText.h"
#include "messaging/tests/UpdaterProgram.h"
#include "messaging/tests/update/UpdateClientFixture.h"
#include "platform/OsPath.h"

namespace updatetest {
namespace {

using BoxList = std::vector<std::pair<std::u16string, unsigned>>;

constexpr char16_t kUpdaterFailed[] = u"Ошибка программы обновления.\r\nПереустановите Velmora!";

using frametest::FileStamp;
using frametest::Stamp;

// True when a plain TCP socket can bind 127.0.0.1:`port` (connections that were accepted on it
// may linger; no one listens).
bool PlainBind(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  // Lets bind succeed despite lingering connections, while a socket that still listens on the port
  // makes it fail.
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return bound;
}

// Adds a shortcut to a linked state without a real updater, so that a test can play the updater's
// part through the DEALER.
class UpdaterLinkTest : public UpdateClientTest {
 protected:
  // The bound port, an updater started that ends at once (the session id is set), a DEALER.
  void Link() {
    // The order matters: the launch needs the bound port and the newly packed script, and the
    // DEALER logs in with the session id that the launch sets. The updater is launched directly
    // and not through a check, so no watch begins here.
    port_ = OpenPort();
    ASSERT_GT(port_, 0);
    PackUpdater("#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(LaunchUpdater(static_cast<uint16_t>(port_), "127.0.0.1"));
    ConnectDealer(port_);
  }
  // Where the archive's updater is unpacked when the program folder has no copy of its own.
  // XDG_DATA_HOME must be set, since the result of getenv becomes a path unchecked.
  fs::path DataCopy() const {
    return fs::path(getenv("XDG_DATA_HOME")) / "Velmora" / "marloupdate";
  }
  int port_ = 0;
};

TEST_F(UpdaterLinkTest, TheUpdatersHelloGetsItsAckAndStartsTheWatch) {
  ASSERT_GT(OpenPort(), 0);
  LaunchAndWaitForHello("hold");
  ASSERT_TRUE(testsupport::Eventually([&] { return UpdaterLines().size() >= 2; }));
  std::string session;
  IdToHexA(LocalSessionId().bytes, session);
  const std::string ack = UpdaterLines()[1];
  // The first word of the line is dropped. What remains is one hexadecimal group for each part: 2a
  // (code 42) with the 16 session bytes, then 17 (code 23) with the four bytes of the command,
  // lowest first.
  EXPECT_EQ(ack.substr(ack.find(' ')), " 2a" + session + " 17005cb5ed");
  EXPECT_TRUE(UpdaterHeld());
}

TEST_F(UpdaterLinkTest, OnlyTheCurrentSessionIsHeard) {
  port_ = OpenPort();
  ConnectDealer(port_, Guid{});
  // Before any start no session is heard, not even the null one.
  SendLocal(Guid{}, up::kCmdHello);
  // Silence can only be shown by waiting, so each such check takes the full 300 ms.
  EXPECT_TRUE(ReceiveLocal(300).empty());
  // ConnectDealer overwrites the socket pointer. A socket left open would keep zmq_ctx_term
  // waiting forever when the fixture is destroyed.
  CloseDealer();
  PackUpdater("#!/bin/sh\nexit 0\n");
  ASSERT_TRUE(LaunchUpdater(static_cast<uint16_t>(port_), "127.0.0.1"));
  ConnectDealer(port_);
  Guid other = LocalSessionId();
  // One flipped bit is enough to be refused. The DEALER has logged in with the right session, so
  // it is the channel part of the message that is tested here, not the login.
  other.bytes[3] ^= 0x10;
  for (const Guid& channel : {other, up::kLocalChannelId}) SendLocal(channel, up::kCmdHello);
  EXPECT_TRUE(ReceiveLocal(300).empty());
  Settle();
  EXPECT_FALSE(client_->Watching());
  SendLocal(LocalSessionId(), up::kCmdHello);
  const Message ack = ReceiveLocal();
  EXPECT_EQ(ack, (Message{identity_, IdPart(LocalSessionId()), CommandPart(up::kCmdHelloAck)}));
  Settle();
  EXPECT_TRUE(client_->Watching());
}

// The DEALER joins beside the running updater and speaks in the same session. Neither a part of
// the single byte 10 nor the value 0 counts as a confirmation: both go unanswered and leave the
// updater held and watched. The value 1 is answered with the ready command and ends both.
TEST_F(UpdaterLinkTest, AConfirmationOfZeroIsDroppedOneReleasesTheUpdaterAndGetsReady) {
  ASSERT_GT(OpenPort(), 0);
  LaunchAndWaitForHello("hold");
  ConnectDealer(client_->LocalPort());
  SendLocal(LocalSessionId(), up::kCmdConfirm, {frametest::Hex("10")});
  SendLocal(LocalSessionId(), up::kCmdConfirm, {frametest::Hex("13 00")});
  EXPECT_TRUE(ReceiveLocal(300).empty());
  EXPECT_TRUE(UpdaterHeld());
  EXPECT_TRUE(client_->Watching());
  SendLocal(LocalSessionId(), up::kCmdConfirm, {frametest::Hex("13 01")});
  EXPECT_EQ(ReceiveLocal(), (Message{identity_, IdPart(LocalSessionId()), CommandPart(up::kCmdReady),
                                     frametest::Hex("13 01")}));
  Settle();
  EXPECT_FALSE(UpdaterHeld());
  EXPECT_FALSE(client_->Watching());
}

TEST_F(UpdaterLinkTest, AJobRequestGetsTheProgramFileAndItsOwnPath) {
  Link();
  SendLocal(LocalSessionId(), up::kCmdJobRequest);
  const Message reply = ReceiveLocal();
  ASSERT_EQ(reply.size(), 5u);
  EXPECT_EQ(reply[0], identity_);
  EXPECT_EQ(reply[1], IdPart(LocalSessionId()));
  EXPECT_EQ(reply[2], CommandPart(up::kCmdStartDownload));
  EXPECT_EQ(reply[3], IdPart(up::kProgramFileId));
  // The last part is looked at twice, first as a raw header for its code and tag, then decoded as
  // text, which must be the path of the running program.
  CTypedMessage message = frametest::FromParts(reply);
  FrameView view;
  ASSERT_TRUE(message.ReadFrameHeader(4, view));
  EXPECT_EQ(view.code, 48);
  EXPECT_EQ(up::Masked(view.tag), up::Masked(up::kTagTargetPath));
  std::u16string path;
  uint32_t tag;
  ASSERT_TRUE(message.GetText(4, path, tag));
  EXPECT_EQ(path, ModuleFilePath());
}

TEST_F(UpdaterLinkTest, RestartNowGetsFinishEndsTheListenerAndClosesTheFrame) {
  Link();
  SendLocal(LocalSessionId(), up::kCmdRestartNow);
  EXPECT_EQ(ReceiveLocal(), (Message{identity_, IdPart(LocalSessionId()), CommandPart(up::kCmdFinish)}));
  ASSERT_TRUE(testsupport::Eventually([&] { return !runtime_.ListenerRunning(); }));
  // Read without waiting, so the close must have been asked for by the time the listener reports
  // its end.
  EXPECT_EQ(host_.closes, 1);
}

TEST_F(UpdaterLinkTest, AByeUnbindsThePort) {
  Link();
  // Shows that the probe does notice a bound port, which gives the later success its meaning.
  EXPECT_FALSE(PlainBind(port_));
  SendLocal(LocalSessionId(), up::kCmdBye);
  ASSERT_TRUE(testsupport::Eventually([&] { return client_->LocalPort() == 0; }));
  EXPECT_TRUE(ReceiveLocal(300).empty());
  CloseDealer();
  EXPECT_TRUE(testsupport::Eventually([&] { return PlainBind(port_); }));
  // Bound again on request.
  EXPECT_GT(OpenPort(), 0);
}

// Time moves only through SetClock. With the launch at 1000000, the updater is still held at
// 1003000 and given up at 1004000, but the next start comes only kKillWait later. That start gets
// a new session and a rewritten copy.
TEST_F(UpdaterLinkTest, AnUpdaterThatNeverConfirmsIsKilledAndStartedOnceMore) {
  ASSERT_GT(OpenPort(), 0);
  LaunchAndWaitForHello("hold");
  const Guid firstSession = LocalSessionId();
  ASSERT_EQ(sxfixture::U16(DataCopy()), UpdaterPath());
  const FileStamp before = Stamp(DataCopy());
  const uint32_t start = now_;
  for (uint32_t at : {1000u, 2000u, 3000u}) {
    SetClock(start + at);
    EXPECT_TRUE(UpdaterHeld()) << at;
  }
  SetClock(start + 4000);
  EXPECT_FALSE(UpdaterHeld());
  EXPECT_EQ(LocalSessionId(), firstSession);
  SetClock(start + 4000 + CUpdateClient::kKillWait);
  EXPECT_TRUE(UpdaterHeld());
  EXPECT_NE(LocalSessionId(), firstSession);
  EXPECT_FALSE(Stamp(DataCopy()) == before);
  EXPECT_EQ(fs::status(DataCopy()).permissions() & fs::perms::all, static_cast<fs::perms>(0755));
  // The second start fails too, after its hello: the box, and nothing more is started.
  ASSERT_TRUE(testsupport::Eventually([&] { return client_->Watching(); }));
  // Each updater writes two lines, its arguments and the ack, so four lines mean that the second
  // one has had its hello answered.
  ASSERT_TRUE(testsupport::Eventually([&] { return UpdaterLines().size() >= 4; }));
  Settle();
  const uint32_t again = now_;
  SetClock(again + 4000);
  SetClock(again + 4000 + CUpdateClient::kKillWait);
  EXPECT_FALSE(UpdaterHeld());
  // The version number 1040039 splits into 1, 04, 00 and 39, which the question shows as 1.4.0.39.
  EXPECT_EQ(Boxes(), (BoxList{{u"Доступна новая версия Velmora (1.4.0.39)\nУстановить ее?", 0x44},
                              {kUpdaterFailed, 0x10}}));
}

TEST_F(UpdaterLinkTest, AnUpdaterThatEndsBeforeConfirmingIsTreatedAlike) {
  ASSERT_GT(OpenPort(), 0);
  LaunchAndWaitForHello("quit");
  const Guid firstSession = LocalSessionId();
  ASSERT_TRUE(testsupport::Eventually([&] { return !UpdaterRunning(); }));
  const uint32_t start = now_;
  SetClock(start + 4000);
  SetClock(start + 4000 + CUpdateClient::kKillWait);
  EXPECT_NE(LocalSessionId(), firstSession);
  ASSERT_TRUE(testsupport::Eventually([&] { return UpdaterLines().size() >= 4; }));
  EXPECT_EQ(UpdaterLines()[2].substr(0, 7), "argv -p");
}

TEST_F(UpdaterLinkTest, AnUpdaterThatEndsBeforeItsHelloIsWatchedFromItsStart) {
  // It ends at once, as one does that finds another service published.
  PackUpdater("#!/bin/sh\nexit 0\n");
  presenter_.Script({platform::IDYES});
  AnswerQueries(VersionAnswer(1040039));
  ASSERT_TRUE(Check());
  ASSERT_TRUE(testsupport::Eventually([&] { return client_->Watching(); }));
  // Kept in a variable because LocalPort returns 0 after the second failure, while the probe still
  // needs the number.
  const int port = client_->LocalPort();
  ASSERT_GT(port, 0);
  // Both rounds take the same clock steps, counted from the time the round begins. The watch holds
  // at 3000 although the process is gone; past 4000 and the kill wait, the first round starts a
  // new updater and the second gives up.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    const Guid session = LocalSessionId();
    ASSERT_TRUE(testsupport::Eventually([&] { return !UpdaterRunning(); }));
    const uint32_t began = now_;
    SetClock(began + 3000);
    EXPECT_TRUE(client_->Watching());
    SetClock(began + 4000);
    SetClock(began + 4000 + CUpdateClient::kKillWait);
    if (start == 0) {
      // Started once more, from a fresh copy, and watched again.
      EXPECT_NE(LocalSessionId(), session);
      EXPECT_TRUE(client_->Watching());
      EXPECT_EQ(client_->LocalPort(), port);
    }
  }
  // The second failure: the box, and the local port let go.
  EXPECT_FALSE(client_->Watching());
  EXPECT_FALSE(UpdaterHeld());
  EXPECT_EQ(client_->LocalPort(), 0);
  EXPECT_TRUE(testsupport::Eventually([&] { return PlainBind(port); }));
  EXPECT_EQ(Boxes(), (BoxList{{u"Доступна новая версия Velmora (1.4.0.39)\nУстановить ее?", 0x44},
                              {kUpdaterFailed, 0x10}}));
}

TEST_F(UpdaterLinkTest, AnUpdaterStillFetchingItsAddressHasItsHelloTime) {
  // It neither ends nor says hello, as one whose address fetch is slow.
  PackUpdater("#!/bin/sh\nexec sleep 60\n");
  presenter_.Script({platform::IDYES});
  AnswerQueries(VersionAnswer(1040039));
  ASSERT_TRUE(Check());
  ASSERT_TRUE(testsupport::Eventually([&] { return client_->Watching() && UpdaterRunning(); }));
  const Guid session = LocalSessionId();
  const uint32_t began = now_;
  // A running updater that has not said hello gets kHelloTime on top of kConfirmTime. The steps
  // stay within that sum, and the process must live through each of them.
  for (uint32_t at = 1000; at <= CUpdateClient::kConfirmTime + CUpdateClient::kHelloTime;
       at += 4000) {
    SetClock(began + at);
    EXPECT_TRUE(UpdaterRunning()) << at;
  }
  SetClock(began + CUpdateClient::kConfirmTime + CUpdateClient::kHelloTime + 1000);
  EXPECT_FALSE(UpdaterHeld());
  // The clock already stands one second past the limit, so the kill wait is counted from there.
  SetClock(now_ + CUpdateClient::kKillWait);
  EXPECT_NE(LocalSessionId(), session);
  EXPECT_TRUE(client_->Watching());
}

// The user still accepts the new version, so the question comes first and the failure box second.
// The clock is never moved: giving up does not wait for the watch, and the port is let go as well.
TEST_F(UpdaterLinkTest, AnUpdaterThatCannotBeStartedGivesUpAtOnce) {
  // No updater in the archive: nothing to start.
  CSxArr::Instance().Close();
  const fs::path packed = sxfixture::Pack(folder_, {{u"OTHER\\entry", sxfixture::BytesOf("x"), true}},
                                          1000, "bare.bin");
  ASSERT_EQ(CSxArr::OpenOwnImage(sxfixture::U16(packed)), CSxArr::kOk);
  presenter_.Script({platform::IDYES});
  AnswerQueries(VersionAnswer(1040039));
  ASSERT_TRUE(Check());
  ASSERT_TRUE(testsupport::Eventually([&] { return Boxes().size() == 2; }));
  Settle();
  EXPECT_EQ(Boxes()[1], (std::pair<std::u16string, unsigned>{kUpdaterFailed, 0x10}));
  EXPECT_FALSE(client_->Watching());
  EXPECT_EQ(client_->LocalPort(), 0);
}

// A copy in the program folder is used instead of the one in the archive. The restart brings a new
// session but the same path and an unchanged stamp, whereas a copy in the data folder is written
// anew.
TEST_F(UpdaterLinkTest, AProgramFolderCopyIsStartedAgainButNeverRewritten) {
  const fs::path copy = program_ / "marloupdate";
  std::ofstream(copy, std::ios::binary) << PeerScript();
  fs::permissions(copy, static_cast<fs::perms>(0755));
  ASSERT_GT(OpenPort(), 0);
  LaunchAndWaitForHello("hold");
  ASSERT_EQ(UpdaterPath(), sxfixture::U16(copy));
  const FileStamp before = Stamp(copy);
  const Guid firstSession = LocalSessionId();
  const uint32_t start = now_;
  SetClock(start + 4000);
  SetClock(start + 4000 + CUpdateClient::kKillWait);
  EXPECT_NE(LocalSessionId(), firstSession);
  EXPECT_EQ(UpdaterPath(), sxfixture::U16(copy));
  EXPECT_TRUE(Stamp(copy) == before);
}

TEST_F(UpdaterLinkTest, AClockBelowTheStartRestartsTheWait) {
  ASSERT_GT(OpenPort(), 0);
  // This is 4096 ms before the 32-bit count wraps. It is set before the launch so that the watch
  // takes its start from it.
  now_ = 0xFFFFF000u;
  LaunchAndWaitForHello("hold");
  SetClock(0xFFFFF000u + 2000);
  // The count wrapped: 4352 ms on, but below the start, so the wait begins again at 0x100.
  SetClock(0x100);
  EXPECT_TRUE(UpdaterHeld());
  // 7352 ms after the launch, but only 3000 after the new beginning, so the updater is still held.
  SetClock(0x100 + 3000);
  EXPECT_TRUE(UpdaterHeld());
  SetClock(0x100 + 4000);
  EXPECT_FALSE(UpdaterHeld());
}

// The hello at 2500 begins the wait again. At 4000 only 1500 ms of it have passed and at 5500 only
// 3000, so the updater is held; at 6500 the full 4000 are over. A first watch still running beside
// the new one would have ended it at 4000.
TEST_F(UpdaterLinkTest, ASecondHelloRestartsTheOneWatch) {
  ASSERT_GT(OpenPort(), 0);
  LaunchAndWaitForHello("hold");
  const uint32_t start = now_;
  ConnectDealer(client_->LocalPort());
  SetClock(start + 2500);
  SendLocal(LocalSessionId(), up::kCmdHello);
  // The ack shows that the hello was handled while the clock stood at 2500; moving the clock
  // earlier could shift the new start.
  ASSERT_FALSE(ReceiveLocal().empty());
  SetClock(start + 4000);
  EXPECT_TRUE(UpdaterHeld());
  SetClock(start + 5500);
  EXPECT_TRUE(UpdaterHeld());
  SetClock(start + 6500);
  EXPECT_FALSE(UpdaterHeld());
}

}  // namespace
}  // namespace updatetest
