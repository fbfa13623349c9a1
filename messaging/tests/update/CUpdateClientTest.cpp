// The update check against the stand-in service: hello, version query, the answers, the
// time-out and the service's own requests.
#include "messaging/tests/update/UpdateClientFixture.h"

#include "core/memory/StoreLock.h"
#include "core/time/CDateTime.h"
#include "messaging/update/EndpointPort.h"
#include "platform/MessageBox.h"
#include "platform/PostedMessageBox.h"
#include "platform/SettingsStore.h"

namespace updatetest {
namespace {

constexpr char16_t kNoNewer[] = u"Новой версии Velmora не обнаружено!";
constexpr char16_t kNewer[] = u"Доступна новая версия Velmora (1.4.0.39)\nУстановить ее?";
constexpr char16_t kNoAnswer[] = u"Не удалось проверить наличие обновлений!";
constexpr char16_t kNoPort[] = u"Невозможно подключить локальный порт!";

using BoxList = std::vector<std::pair<std::u16string, unsigned>>;

// The box of a check that had no answer in time from the service at `endpoint`.
std::u16string TimedOut(const std::string& endpoint) {
  return std::u16string(kNoAnswer) + u"\nСлужба обновлений " +
         std::u16string(endpoint.begin(), endpoint.end()) +
         u" не ответила за 180 с.\nВозможно, ключ службы в настройке \"Update Service Key\" "
         u"не подходит к ней.";
}

// A pause for messages that must not come.
void Quiet() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// A result of 0 means that there is no usable port. Splitting at the colons must give exactly
// scheme, host and port, so an extra field or an IPv6 address gives 0, as do trailing letters, an
// empty port and a number above 65535.
TEST(EndpointPortTest, OnlyThreeFieldsWithAPortGiveOne) {
  const std::pair<const char*, int> cases[] = {
      {"tcp://127.0.0.1:5548", 5548}, {"tcp://127.0.0.1:65535", 65535}, {"tcp://127.0.0.1:0", 0},
      {"tcp://1.2.3.4:80:1", 0},      {"tcp://[::1]:80", 0},            {"tcp://1.2.3.4:8x", 0},
      {"tcp://1.2.3.4:70000", 0},     {"tcp://1.2.3.4:", 0},            {"", 0},
  };
  for (const auto& [endpoint, port] : cases) EXPECT_EQ(EndpointPort(endpoint), port) << endpoint;
}

TEST_F(UpdateClientTest, ACheckSaysHelloOnceAndASecondWhileItWaitsSendsNothing) {
  // With the hello unanswered the exchange stays in kHelloSent, which gives time to ask again in
  // both stages: first while the check is still queued, then while it waits for the service.
  service_->SetAnswerHello(false);
  EXPECT_TRUE(Check());
  EXPECT_FALSE(client_->ConnectUpdateService());  // queued
  std::vector<Message> log = WaitLog(1);
  Settle();
  EXPECT_FALSE(client_->ConnectUpdateService());  // waiting
  EXPECT_FALSE(host_.pending);
  Quiet();
  log = service_->Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0][1], IdPart(up::kServiceChannelId));
  // The key is 0xECE58000, the packed name QIF, which is the hello command.
  EXPECT_EQ(log[0][2], frametest::Hex("17 00 80 E5 EC"));
  EXPECT_EQ(client_->ServiceEndpoint(), "tcp://127.0.0.1:" + std::to_string(service_->Port()));
  EXPECT_EQ(client_->ExchangeState(), CUpdateClient::kHelloSent);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(UpdateClientTest, ReadyBringsTheVersionQueryOfTheProgramFile) {
  EXPECT_TRUE(Check());
  const std::vector<Message> log = WaitLog(2);
  // 0xECEDAAE0 is QIVER, the version query. The sender part must be the one the hello carried.
  EXPECT_EQ(log[1], (Message{log[0][0], IdPart(up::kUpdateServiceId), frametest::Hex("17 E0 AA ED EC"),
                             IdPart(up::kProgramFileId)}));
  Settle();
  EXPECT_EQ(client_->ExchangeState(), CUpdateClient::kReady);
  EXPECT_TRUE(host_.pending);
}

TEST_F(UpdateClientTest, TheOwnVersionEndsTheCheckWithItsBoxUnlessAutoUpdateIsOn) {
  for (const bool autoUpdate : {false, true}) {
    // The client goes before the service it talks to. The new service has its own port and key, so
    // both settings are written again before the new client is made and its secure channel
    // started.
    client_.reset();
    service_.reset();  // one authenticator at a time
    service_ = std::make_unique<frametest::FakeUpdateService>(allowed_.string(), 1000, 120);
    const std::string port = std::to_string(service_->Port());
    RegWriteString(kRegUpdateServicePort, std::u16string(port.begin(), port.end()));
    const std::string key = service_->PublicKey();
    RegWriteString(kRegUpdateServiceKey, std::u16string(key.begin(), key.end()));
    client_ = std::make_unique<CUpdateClient>(runtime_, host_);
    ASSERT_EQ(runtime_.StartSecureChannel(), 0);
    presenter_.Clear();
    host_.autoUpdate = autoUpdate;
    AnswerQueries(VersionAnswer(1040038));
    EXPECT_TRUE(Check());
    // A whole check is three messages: hello, version query and bye. The second check below
    // therefore takes the log to six.
    std::vector<Message> log = WaitLog(3);
    EXPECT_TRUE(IsChannelCommand(log[2], up::kCmdBye)) << autoUpdate;
    Settle();
    EXPECT_FALSE(host_.pending);
    EXPECT_EQ(client_->ExchangeState(), CUpdateClient::kIdle);
    // 0x40 is the information icon. With auto-update on, a check that finds nothing new shows no
    // box.
    EXPECT_EQ(Boxes(), (autoUpdate ? BoxList{} : BoxList{{kNoNewer, 0x40}})) << autoUpdate;
    // The endpoint was let go: a later check connects again.
    EXPECT_TRUE(Check());
    log = WaitLog(6);
    EXPECT_TRUE(IsChannelCommand(log[3], up::kCmdHello));
    EXPECT_TRUE(IsChannelCommand(log[5], up::kCmdBye));
    Quiet();
    EXPECT_EQ(service_->Log().size(), 6u);
  }
}

TEST_F(UpdateClientTest, ANewerVersionDeclinedOnlySaysBye) {
  // Scripts the answer to the question before the check starts, since the box opens as soon as the
  // version arrives.
  presenter_.Script({platform::IDNO});
  AnswerQueries(VersionAnswer(1040039));
  EXPECT_TRUE(Check());
  const std::vector<Message> log = WaitLog(3);
  EXPECT_TRUE(IsChannelCommand(log[2], up::kCmdBye));
  Settle();
  EXPECT_EQ(Boxes(), (BoxList{{kNewer, 0x44}}));
  EXPECT_FALSE(host_.pending);
  // The port is bound only after a yes, so a no leaves neither a port nor an unpacked updater
  // behind.
  EXPECT_EQ(client_->LocalPort(), 0);
  EXPECT_TRUE(UpdaterPath().empty());
  Quiet();
  EXPECT_EQ(service_->Log().size(), 3u);
}

TEST_F(UpdateClientTest, ANewerVersionAcceptedBindsTheLocalPortAndStartsTheUpdater) {
  // One yes for each of the two checks below.
  presenter_.Script({platform::IDYES, platform::IDYES});
  AnswerQueries(VersionAnswer(1040039));
  EXPECT_TRUE(Check());
  std::vector<Message> log = WaitLog(3);
  EXPECT_TRUE(IsChannelCommand(log[2], up::kCmdBye));
  Settle();
  const int port = client_->LocalPort();
  ASSERT_GT(port, 0);
  EXPECT_FALSE(UpdaterPath().empty());
  // The updater said hello, confirmed and was told to go on.
  ASSERT_TRUE(testsupport::Eventually([&] { return UpdaterLines().size() >= 3; }));
  std::vector<std::string> lines = UpdaterLines();
  char argv[64];
  // The port is padded to at least four digits on the updater's command line.
  std::snprintf(argv, sizeof argv, "argv -p %04d -ip 127.0.0.1", port);
  EXPECT_EQ(lines[0], argv);
  // 0xEDB55C00 is QVER, the answer to the updater's hello. The next line looks for 0xCC880000,
  // which is ACK, followed by a one-byte record of value 1.
  EXPECT_NE(lines[1].find(" 17005cb5ed"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" 17000088cc 1301"), std::string::npos) << lines[2];
  // The first updater has to be gone and no longer watched before the second acceptance, or the
  // second start would meet the first one's leftovers.
  ASSERT_TRUE(testsupport::Eventually([&] { return !UpdaterHeld() && !client_->Watching(); }));
  // A second acceptance keeps the bound port.
  EXPECT_TRUE(Check());
  log = WaitLog(6);
  EXPECT_TRUE(IsChannelCommand(log[5], up::kCmdBye));
  Settle();
  EXPECT_EQ(client_->LocalPort(), port);
  ASSERT_TRUE(testsupport::Eventually([&] { return UpdaterLines().size() >= 6; }));
  // Each run writes three lines, so index 3 is the command line of the second run. It must name
  // the same port.
  EXPECT_EQ(UpdaterLines()[3], argv);
  EXPECT_EQ(Boxes(), (BoxList{{kNewer, 0x44}, {kNewer, 0x44}}));
}

TEST_F(UpdateClientTest, ALocalPortThatCannotBeHadShowsItsErrorAndStartsNothing) {
  // 256 is not a valid IPv4 octet, so the bind is sure to fail. The user has already said yes by
  // then: the error box follows the question, the service still gets its bye, and no updater is
  // unpacked.
  client_->SetLocalBindEndpoint("tcp://256.0.0.1:0");
  presenter_.Script({platform::IDYES});
  AnswerQueries(VersionAnswer(1040039));
  EXPECT_TRUE(Check());
  const std::vector<Message> log = WaitLog(3);
  EXPECT_TRUE(IsChannelCommand(log[2], up::kCmdBye));
  Settle();
  EXPECT_EQ(Boxes(), (BoxList{{kNewer, 0x44}, {kNoPort, 0x10}}));
  EXPECT_EQ(client_->LocalPort(), 0);
  EXPECT_TRUE(UpdaterPath().empty());
}

TEST_F(UpdateClientTest, AnswersForAnotherFileOrWithoutAVersionAreDroppedAndTheTimeOutEndsTheCheck) {
  Guid other = up::kProgramFileId;
  other.bytes[0] ^= 1;
  // A valid version for an id that differs in one bit, the versions 0 and -5, and an answer that
  // has the file id but no version part.
  const Message answers[] = {VersionAnswer(1040039, other), VersionAnswer(0), VersionAnswer(-5),
                             FromService(up::kCmdVersionAnswer, {IdPart(up::kProgramFileId)})};
  for (const Message& answer : answers) {
    AnswerQueries(answer);
    now_ += 1000;
    const uint32_t start = now_;
    presenter_.Clear();
    EXPECT_TRUE(Check());
    const size_t before = service_->Log().size();
    WaitLog(before + 2);
    Quiet();
    Settle();
    // A dropped answer does not count as an answer: the check stays open in kReady without a box,
    // and only the time-out ends it.
    EXPECT_TRUE(host_.pending);
    EXPECT_EQ(client_->ExchangeState(), CUpdateClient::kReady);
    EXPECT_TRUE(Boxes().empty());
    SetClock(start + CUpdateClient::kCheckTimeout);
    EXPECT_EQ(Boxes(), (BoxList{{TimedOut(client_->ServiceEndpoint()), 0x10}}));
    EXPECT_FALSE(host_.pending);
    EXPECT_TRUE(IsChannelCommand(WaitLog(before + 3).back(), up::kCmdBye));
  }
}

// One combination for the time-out test. `ready` decides how many messages are sent, `autoUpdate`
// whether the time-out shows its box.
struct TimeoutCase {
  bool ready;       // the service answered the hello
  bool autoUpdate;  // "Auto Update"
};

TEST_F(UpdateClientTest, TheCheckTimesOutAtItsOwnHundredAndEightySeconds) {
  const TimeoutCase cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const TimeoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.ready) + std::to_string(c.autoUpdate));
    service_->SetAnswerHello(c.ready);
    host_.autoUpdate = c.autoUpdate;
    presenter_.Clear();
    // Moves the clock on, so that each case counts its 180 s from a start of its own.
    now_ += 1000;
    const uint32_t start = now_;
    const size_t before = service_->Log().size();
    EXPECT_TRUE(Check());
    // An answered hello is followed by the version query, an unanswered one by nothing.
    WaitLog(before + (c.ready ? 2 : 1));
    Settle();
    // One millisecond before the limit the check must still be running; the next step lands
    // exactly on the limit and must end it.
    SetClock(start + CUpdateClient::kCheckTimeout - 1);
    EXPECT_TRUE(host_.pending);
    EXPECT_NE(client_->ExchangeState(), CUpdateClient::kIdle);
    SetClock(start + CUpdateClient::kCheckTimeout);
    EXPECT_FALSE(host_.pending);
    EXPECT_EQ(client_->ExchangeState(), CUpdateClient::kIdle);
    EXPECT_EQ(Boxes(), (c.autoUpdate ? BoxList{} : BoxList{{TimedOut(client_->ServiceEndpoint()), 0x10}}));
    Quiet();
    const std::vector<Message> log = service_->Log();
    // A bye is sent only if the service had answered: hello, query and bye make three messages,
    // while an unanswered hello stays alone.
    ASSERT_EQ(log.size(), before + (c.ready ? 3 : 1));
    if (c.ready) {
      EXPECT_TRUE(IsChannelCommand(log.back(), up::kCmdBye));
    }
  }
}

TEST_F(UpdateClientTest, AnEarlierChecksTimeOutLeavesALaterCheckAlone) {
  host_.autoUpdate = true;
  AnswerQueries(VersionAnswer(1040038));
  // The first check starts at T = `first` and ends at once with the own version. The second starts
  // at T + 100000. At T + 180000 the first one's limit passes when the second has waited only
  // 80000 ms, so it must go on. It ends at T + 280000.
  const uint32_t first = now_;
  EXPECT_TRUE(Check());
  WaitLog(3);
  Settle();
  // Without a responder the second check's version query stays unanswered, so it can end only by
  // its time-out.
  service_->SetResponder({});
  host_.autoUpdate = false;
  SetClock(first + 100000);
  EXPECT_TRUE(Check());
  // Three messages from the finished check plus hello and query of the new one.
  WaitLog(5);
  Settle();
  SetClock(first + CUpdateClient::kCheckTimeout);
  EXPECT_TRUE(host_.pending);
  EXPECT_EQ(client_->ExchangeState(), CUpdateClient::kReady);
  EXPECT_TRUE(Boxes().empty());
  SetClock(first + 100000 + CUpdateClient::kCheckTimeout);
  EXPECT_FALSE(host_.pending);
  EXPECT_EQ(Boxes(), (BoxList{{TimedOut(client_->ServiceEndpoint()), 0x10}}));
}

TEST_F(UpdateClientTest, AByeFromTheServiceEndsTheExchange) {
  EXPECT_TRUE(Check());
  WaitLog(2);
  service_->Push(FromService(up::kCmdBye));
  ASSERT_TRUE(testsupport::Eventually([&] { return client_->ExchangeState() == CUpdateClient::kIdle; }));
  // The client answers the service's bye with its own, the third message after hello and query.
  EXPECT_TRUE(IsChannelCommand(WaitLog(3)[2], up::kCmdBye));
}

TEST_F(UpdateClientTest, ACheckWithoutAnAddressSaysWhyInOneBoxAndSendsNothing) {
  std::ofstream(*served_ / "empty.txt") << "";
  std::ofstream(*served_ / "words.txt") << "the service";
  // Nothing listens on this port, so the connection itself is refused. The other addresses reach
  // the test server and fail later, at the certificate, the status code or the content of the
  // file.
  const std::string refused = "https://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/service_ip.txt";
  const std::u16string settings = platform::SettingsStore().FilePath();
  struct Case {
    std::string url;
    bool trusted;  // the test authority is trusted
    std::u16string reason;
  };
  const auto url16 = [](const std::string& url) { return std::u16string(url.begin(), url.end()); };
  const std::string missing = http_->Base("missing") + "service_ip.txt";
  const std::string empty = http_->Base("normal") + "empty.txt";
  const std::string newline = http_->Base("normal") + "newline.txt";
  const std::string words = http_->Base("normal") + "words.txt";
  const std::string good = http_->Base("normal") + "service_ip.txt";
  const std::vector<Case> cases = {
      {"", true,
       u"Адрес не задан: впишите адрес https:// в настройку \"Update Address URL\" файла настроек\n" +
           settings},
      {"https://", true,
       u"Адрес не задан: впишите адрес https:// в настройку \"Update Address URL\" файла настроек\n" +
           settings},
      {refused, true, u"Нет соединения с сервером адреса службы обновлений:\n" + url16(refused)},
      {missing, true, u"Сервер адреса службы обновлений ответил кодом 404:\n" + url16(missing)},
      {good, false, u"Сертификат сервера адреса службы обновлений не принят:\n" + url16(good)},
      {empty, true, u"Файл адреса службы обновлений пуст:\n" + url16(empty)},
      {newline, true, u"Файл адреса службы обновлений не содержит адреса сервера:\n" + url16(newline)},
      {words, true, u"Файл адреса службы обновлений не содержит адреса сервера:\n" + url16(words)},
  };
  for (const bool autoUpdate : {false, true}) {
    host_.autoUpdate = autoUpdate;
    for (const Case& c : cases) {
      RegWriteString(kRegUpdateAddressUrl, url16(c.url));
      // An empty setting leaves out the test authority. The otherwise good address then fails on
      // its certificate alone.
      RegWriteString(kRegUpdateCaFile, c.trusted ? sxfixture::U16(http_->CaFile()) : u"");
      // The presenter is not cleared between cases, so new boxes are counted from here.
      const size_t before = presenter_.Asked().size();
      // The check is accepted even for an empty address. The reason turns up later, which is why
      // the test waits for `pending` to fall.
      EXPECT_TRUE(Check()) << c.url;
      ASSERT_TRUE(testsupport::Eventually([&] { return !host_.pending; })) << c.url;
      Settle();
      EXPECT_EQ(client_->ExchangeState(), CUpdateClient::kIdle);
      // A failed fetch must leave no address behind, or the next case would not fetch its own URL.
      EXPECT_EQ(client_->ServiceAddress(), "") << c.url;
      const BoxList boxes = Boxes();
      if (autoUpdate) {
        // The check at start-up stays silent.
        EXPECT_EQ(boxes.size(), before) << c.url;
        continue;
      }
      ASSERT_EQ(boxes.size(), before + 1) << c.url;
      EXPECT_EQ(boxes.back().first, std::u16string(kNoAnswer) + u"\n" + c.reason);
      EXPECT_EQ(boxes.back().second, platform::MB_ICONERROR);
    }
  }
  Quiet();
  EXPECT_TRUE(service_->Log().empty());
}

TEST_F(UpdateClientTest, AServiceKeyThatDoesNotDecodeIsNamedWhenTheCheckIsAsked) {
  runtime_.StopSecureChannel();
  RegWriteString(kRegUpdateServiceKey, u"not a key");
  // The secure channel is restarted so that it reads the bad key, and reports it with 2. Check
  // then refuses at once, unlike a failed address fetch, where it returns true and the error
  // follows.
  ASSERT_EQ(runtime_.StartSecureChannel(), 2);
  EXPECT_FALSE(Check());
  EXPECT_FALSE(host_.pending);
  const BoxList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first,
            std::u16string(kNoAnswer) +
                u"\nКлюч службы обновлений не читается: проверьте настройку \"Update Service Key\" "
                u"файла настроек\n" +
                platform::SettingsStore().FilePath());
  EXPECT_EQ(boxes[0].second, platform::MB_ICONERROR);
  host_.autoUpdate = true;
  EXPECT_FALSE(Check());
  EXPECT_FALSE(host_.pending);
  // Still the one box from before: with auto-update on the refusal is silent.
  EXPECT_EQ(Boxes().size(), 1u);
  Quiet();
  EXPECT_TRUE(service_->Log().empty());
}

TEST_F(UpdateClientTest, TheAddressIsFetchedOncePerRun) {
  host_.autoUpdate = true;
  AnswerQueries(VersionAnswer(1040038));
  const auto fetches = [] {
    size_t n = 0;
    // Adds 1 for each request line that names the address file.
    for (const std::string& line : http_->Requests()) n += line.find("/service_ip.txt") != std::string::npos;
    return n;
  };
  // The server's request list can already hold fetches from before this test, so only the growth
  // is compared.
  const size_t before = fetches();
  for (size_t round = 1; round <= 2; ++round) {
    EXPECT_TRUE(Check());
    WaitLog(3 * round);
    Settle();
  }
  // Two complete checks, six messages in all, but one fetch: the second check uses the address the
  // first one found.
  EXPECT_EQ(fetches(), before + 1);
}

// Brings the client to the point where the service sends requests of its own: the check has said
// hello and sent its version query, so two messages are logged before each test body starts. No
// responder is set, so the exchange stays open meanwhile.
class ServiceRequestTest : public UpdateClientTest {
 protected:
  void SetUp() override {
    UpdateClientTest::SetUp();
    EXPECT_TRUE(Check());
    WaitLog(2);
  }
  // A log request for 15 December 2026 from `peer`.
  static Message LogRequest(const Guid& peer) {
    CDateTime day(0);
    day.Set(2026, 12, 15, 0, 0, 0, true, false);
    const int64_t raw = day.GetRaw();
    // A date record is code 32 followed by the raw value in eight bytes, low byte first.
    Bytes date = {32};
    for (int i = 0; i < 8; ++i) date.push_back(static_cast<uint8_t>(raw >> (8 * i)));
    return FromService(up::kCmdLogRequest, {date}, peer);
  }
  void WriteLog(size_t size) {
    fs::create_directories(program_ / "Logs");
    std::string bytes(size, 'a');
    // The letters repeat every 26 bytes, so a reply with bytes missing or shifted would differ
    // from the file. The stream replaces an earlier file, and a size of 0 leaves an empty one.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    std::ofstream(program_ / "Logs" / "2026-12-15.txt", std::ios::binary) << bytes;
  }
  Guid peer_ = Guid::FromFields(0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8});
};

TEST_F(ServiceRequestTest, ALogRequestGetsTheDaysFile) {
  for (const size_t size : {size_t(12), size_t(70000)}) {
    WriteLog(size);
    const size_t before = service_->Log().size();
    service_->Push(LogRequest(peer_));
    const Message reply = WaitLog(before + 1).back();
    ASSERT_EQ(reply.size(), 4u);
    // The reply carries the id of the peer that asked, not the channel id of the service.
    EXPECT_EQ(reply[1], IdPart(peer_));
    EXPECT_EQ(CodeOf(reply[2]), up::Masked(up::kCmdLogReply));
    CTypedMessage message = frametest::FromParts(reply);
    FrameView view;
    ASSERT_TRUE(message.ReadFrameHeader(3, view));
    // 12 bytes fit code 47 with its 16-bit length; 70000 is above 0xFFFF and needs code 56.
    EXPECT_EQ(view.code, size < 0x10000 ? 47 : 56);
    std::ifstream in(program_ / "Logs" / "2026-12-15.txt", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compares from the end of the part, because the header before the text differs between the
    // two codes.
    EXPECT_EQ(std::string(reply[3].end() - static_cast<long>(size), reply[3].end()), file);
  }
}

TEST_F(ServiceRequestTest, DroppedMessagesSendNothing) {
  Guid unknown = peer_;
  // Changes the last byte to get an id that is not in the peer table, so its keep-alive gets no
  // answer.
  unknown.bytes[15] = 0x99;
  Bytes notAnId = IdPart(peer_);
  // One byte short, so the part no longer reads as an id.
  notAnId.pop_back();
  // After the keep-alive come commands that are ignored or make no sense without a running
  // download, then four malformed messages: a bad sender id, a key where the channel id belongs,
  // no command at all, and a last part that is not a command.
  std::vector<Message> dropped = {
      FromService(up::kCmdKeepAlive, {}, unknown),
      FromService(up::kCmdIgnored[0]),
      FromService(up::kCmdIgnored[1]),
      FromService(up::kCmdFileHeader),
      FromService(up::kCmdFileChunk),
      FromService(up::kCmdFileEnd),
      {notAnId, IdPart(up::kServiceChannelId), CommandPart(up::kCmdReady)},
      {IdPart(peer_), frametest::Hex("17 00 00 88 CC"), CommandPart(up::kCmdReady)},
      {IdPart(peer_), IdPart(up::kServiceChannelId)},
      {IdPart(peer_), IdPart(up::kServiceChannelId), frametest::Hex("13 01")},
  };
  for (uint32_t failed : up::kCmdTransferFailed) dropped.push_back(FromService(failed));
  fs::remove(program_ / "Logs" / "2026-12-15.txt");
  dropped.push_back(LogRequest(peer_));  // no file
  WriteLog(0);
  dropped.push_back(LogRequest(peer_));  // an empty file
  const size_t before = service_->Log().size();
  for (Message& message : dropped) service_->Push(message);
  Quiet();
  Settle();
  // A request that can be answered closes the test. Its reply shows that the link still works
  // after all the malformed input, and exactly one new message shows that the others drew no
  // reply.
  WriteLog(5);
  service_->Push(LogRequest(peer_));
  const std::vector<Message> log = WaitLog(before + 1);
  ASSERT_EQ(log.size(), before + 1);
  EXPECT_EQ(CodeOf(log.back()[2]), up::Masked(up::kCmdLogReply));
  EXPECT_EQ(client_->ExchangeState(), CUpdateClient::kReady);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(UpdateClientTest, BoxesAreShownWithoutTheStoreLock) {
  // Another thread takes the store lock while the box is open: it gets it.
  std::atomic<bool> taken{false};
  presenter_.OnShow([&](const testsupport::AskedBox&) {
    // The box callback waits in join until the other thread has had the lock. If the box were
    // shown with the lock held, that thread could never get it and the test would hang here.
    std::thread other([&] {
      StoreLockGuard lock;
      taken = true;
    });
    other.join();
  });
  AnswerQueries(VersionAnswer(1040038));
  EXPECT_TRUE(Check());
  WaitLog(3);
  Settle();
  EXPECT_TRUE(taken);
  EXPECT_EQ(Boxes(), (BoxList{{kNoNewer, 0x40}}));
}

// Runs boxes on a thread of its own that waits for a go before each.
class HeldPoster : public platform::MessageBoxPoster {
 public:
  void Post(std::function<void()> work) override {
    // The detached thread uses the members through `this`, so the poster has to live until the
    // thread has passed the wait. The test holds it in a shared_ptr and releases it before the
    // end.
    std::thread([this, work] {
      std::unique_lock lock(mutex_);
      opened_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
      // Unlocked before `work` runs, so WaitOpened and Release are not blocked while the box is
      // open.
      lock.unlock();
      work();
    }).detach();
  }
  // Boxes run on threads made in Post, so no caller counts as being on the box thread.
  bool OnBoxThread() const override { return false; }
  bool WaitOpened() {
    std::unique_lock lock(mutex_);
    // Gives up after 20 s and returns false, so a box that never comes fails the test instead of
    // hanging it.
    return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return opened_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    // Stays set: after the first Release later boxes pass the wait without stopping.
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool opened_ = false;
  bool released_ = false;
};

TEST_F(UpdateClientTest, TheLocalLinkIsServedWhileTheQuestionIsOpen) {
  const int port = OpenPort();
  ASSERT_GT(port, 0);
  // The script exits at once. The test itself then plays the updater over the local port, with the
  // session id of this launch.
  PackUpdater("#!/bin/sh\nexit 0\n");
  ASSERT_TRUE(LaunchUpdater(static_cast<uint16_t>(port), "127.0.0.1"));
  auto poster = std::make_shared<HeldPoster>();
  // From here on the question is held before it is shown, so the check cannot finish until
  // Release.
  platform::SetMessageBoxPoster(poster);
  presenter_.Script({platform::IDNO});
  AnswerQueries(VersionAnswer(1040039));
  EXPECT_TRUE(Check());
  ASSERT_TRUE(poster->WaitOpened());
  ConnectDealer(port);
  // Sent while the question is still held: the local link has to answer the job request with the
  // start of the download without waiting for the user.
  SendLocal(LocalSessionId(), up::kCmdJobRequest);
  const Message reply = ReceiveLocal();
  ASSERT_EQ(reply.size(), 5u);
  EXPECT_EQ(CodeOf(reply[2]), up::Masked(up::kCmdStartDownload));
  // Must come before the wait for the bye, which is sent only after the scripted no.
  poster->Release();
  EXPECT_TRUE(IsChannelCommand(WaitLog(3)[2], up::kCmdBye));
  Settle();
  // The poster is set for the whole process, so it is taken out again, after Settle has let the
  // box finish.
  platform::SetMessageBoxPoster(nullptr);
  EXPECT_EQ(Boxes(), (BoxList{{kNewer, 0x44}}));
}

}  // namespace
}  // namespace updatetest
