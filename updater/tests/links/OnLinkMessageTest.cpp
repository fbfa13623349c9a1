/*
 * Feeds messages to the link handler and checks its replies, the files in the target folder, the
 * dialog and the boxes. Local and Service mostly call HandleLinkMessage directly on the test's
 * thread, while two in-process socket pairs stand in for the links so that replies can be read at
 * the routers. Both links work on one process-wide download state, which SetUp resets. A transfer
 * runs from the start-download through the header to the chunks, and the end may come before the
 * last chunk. A fault has to leave one box, an ended dialog and no temporary file.
 */
#include "updater/links/OnLinkMessage.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zmq.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/time/CDateTime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "messaging/channel/MessageLimits.h"
#include "updater/download/ChunkedDownload.h"
#include "updater/download/DownloadAbort.h"
#include "updater/download/DownloadCompletion.h"
#include "updater/download/DownloadState.h"
#include "updater/links/UpdateLinks.h"
#include "updater/tests/support/TransferFrames.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using namespace transfertest;

const Guid kSession = Guid::FromFields(0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8});
const Guid kTransfer = Guid::FromFields(0x0A0B0C0D, 0x0E0F, 0x1011, {0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19});
const Guid kOtherTransfer = Guid::FromFields(0x0A0B0C0E, 0x0E0F, 0x1011, {0, 0, 0, 0, 0, 0, 0, 1});
const Guid kOtherFile = Guid::FromFields(0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10});
const Guid kIdentity = Guid::FromFields(0x77777777, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7});

// Bytes the process read from files and sockets so far (the kernel's count).
uint64_t BytesReadByTheProcess() {
  std::ifstream io("/proc/self/io");
  // The file holds pairs of a name and a number, so the loop takes two words at a time until it
  // meets rchar. That counter also includes reads served from the page cache. If the file cannot
  // be read the result is 0.
  for (std::string name; io >> name;) {
    uint64_t value = 0;
    io >> value;
    if (name == "rchar:") return value;
  }
  return 0;
}

// Keeps the last value of each step, so that a test can look at the dialog after the messages have
// been handled.
class RecordingDialog : public DownloadDialogSteps {
 public:
  void EndDialog(int result) override { ended = result; }
  void StopWatchdog() override {}
  void SetCaption(std::u16string text) override { caption = std::move(text); }
  void SetProgressRange(uint32_t count) override { range = count; }
  void SetProgressPos(uint32_t position) override { pos = position; }
  // Stands for a dialog that is still open; an abort ends it with 0, so 0 could not be the start
  // value.
  int ended = -100;
  std::u16string caption;
  uint32_t range = 0;
  uint32_t pos = 0;
};

// A router bound at `endpoint` and a dealer connected to it.
struct SocketPair {
  SocketPair(void* context, const char* endpoint) {
    router = zmq_socket(context, ZMQ_ROUTER);
    dealer = zmq_socket(context, ZMQ_DEALER);
    // The receive limit of 200 ms turns a missing reply into an empty result instead of a hang.
    // With no linger, messages that nobody read do not hold up the end of the context.
    const int timeout = 200, linger = 0;
    zmq_setsockopt(router, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
    zmq_setsockopt(router, ZMQ_LINGER, &linger, sizeof linger);
    zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
    // The bind comes first, so that the in-process endpoint exists when the dealer connects.
    zmq_bind(router, endpoint);
    zmq_connect(dealer, endpoint);
  }
  ~SocketPair() {
    zmq_close(router);
    zmq_close(dealer);
  }
  // The next message at the router without its routing part; empty when none came.
  Message Next() const {
    CTypedMessage m;
    if (!m.Receive(router)) return {};
    Message parts = frametest::Parts(m);
    // A router puts the sender's routing id in front of what the dealer sent, so a received
    // message has at least this one part to remove.
    parts.erase(parts.begin());
    return parts;
  }
  void* router;
  void* dealer;
};

// Puts the dealers of two socket pairs in place of the real links and its own dialog into the
// shared state. Tests with several rounds call SetUp again between them, which resets the download
// state but neither the boxes nor the recorded dialog values.
class OnLinkMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UpdateLinks& links = TheUpdateLinks();
    links.localSocket = main_.dealer;
    links.serviceSocket = service_.dealer;
    links.sessionId = kSession;
    StoreLockGuard lock;
    DownloadState& state = TheDownloadState();
    state.dialog = &dialog_;
    state.tempPath.clear();
    // After an abort the state takes no further header, so the mark of an ended run is cleared
    // along with the rest.
    state.runEnded = false;
    state.requestedFileId = Guid{};
    ResetDownloadState(state);
    previousQuestion_ = SetRestartQuestion([this] { ++questions_; });
  }
  void TearDown() override {
    SetRestartQuestion(previousQuestion_);
    UpdateLinks& links = TheUpdateLinks();
    // The sockets are members and close only after this function, so the global pointers to them,
    // and the one to the dialog below, are dropped here.
    links.localSocket = links.serviceSocket = nullptr;
    StoreLockGuard lock;
    ResetDownloadState(TheDownloadState());
    TheDownloadState().dialog = nullptr;
  }

  // Handles the parts at once on the calling thread, as if they had come over the local link. The
  // result is false for a dropped message, such as one of another session.
  static bool Local(const Message& parts) {
    return HandleLinkMessage(frametest::FromParts(parts), true);
  }
  static bool Service(const Message& parts) {
    return HandleLinkMessage(frametest::FromParts(parts), false);
  }
  // The main program's [identity][session][command][arguments].
  static Message FromMain(uint32_t command, Message arguments = {}, const Guid& session = kSession) {
    Message parts = {Uid(kIdentity), Uid(session), Command(command)};
    parts.insert(parts.end(), arguments.begin(), arguments.end());
    return parts;
  }
  // Starts a download of the program file into the scratch folder.
  void Start() {
    const std::string path = folder_.string() + "/velmora";
    ASSERT_TRUE(Local(FromMain(up::kCmdStartDownload,
                               {Uid(up::kProgramFileId), Wide(path, up::kTagTargetPath)})));
    // Taking the file request off the router proves that the download has begun, and keeps the
    // request from turning up as the answer a later Next() returns.
    ASSERT_FALSE(service_.Next().empty());
  }
  // The chunk count comes before the size. Both are merely announced, so a test can make them
  // disagree with the chunks it sends.
  Message TheHeader(int64_t count, int64_t size, const std::string& name = "velmora") const {
    return Header(up::kUpdateServiceId, kTransfer, up::kProgramFileId, name, count, size);
  }
  // The temporary files in the scratch folder.
  std::vector<fs::path> TempFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("MRT", 0) == 0) found.push_back(entry.path());
    }
    return found;
  }
  // Bytes of a fixture file: `n` bytes of a fixed pattern.
  static Bytes FileBytes(size_t n) {
    Bytes bytes(n);
    // The term i / 251 keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is
    // 1 and byte 4096 is 16. A chunk written at the wrong offset therefore shows.
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t((i * 31 + i / 251) & 0xFF);
    return bytes;
  }
  // Stops at the end of the data: 4096 bytes from 8192 of a 10000 byte file give 1808. The start
  // must not lie past the end.
  static Bytes Slice(const Bytes& bytes, size_t from, size_t n) {
    return Bytes(bytes.begin() + long(from), bytes.begin() + long(std::min(bytes.size(), from + n)));
  }
  // Counts chunks, not bytes.
  uint32_t Received() {
    StoreLockGuard lock;
    return TheDownloadState().received;
  }

  // zmq_ctx_term blocks while a socket of the context is open. Members are destroyed in reverse
  // order, so this one has to stay declared ahead of the socket pairs.
  struct Context {
    ~Context() { zmq_ctx_term(context); }
    void* context = zmq_ctx_new();
  } context_;  // ends after the sockets
  SocketPair main_{context_.context, "inproc://main-link"};
  SocketPair service_{context_.context, "inproc://service-link"};
  RecordingDialog dialog_;
  testsupport::ScriptedPresenter boxes_;
  fs::path folder_ = testsupport::MakeScratchFolder("target");
  // SetUp does not reset this, so a test with several rounds sees the questions of all of them
  // added up.
  int questions_ = 0;
  DownloadStep previousQuestion_;
};

TEST_F(OnLinkMessageTest, TheMainProgramsReadyAndHelloAckAreAnswered) {
  ASSERT_TRUE(Local(FromMain(up::kCmdReady)));
  EXPECT_EQ(main_.Next(), (Message{Uid(kSession), frametest::Hex("17 C0 27 A3 EE")}));
  ASSERT_TRUE(Local(FromMain(up::kCmdHelloAck)));
  EXPECT_EQ(main_.Next(), (Message{Uid(kSession), frametest::Hex("17 00 80 AB F6"), frametest::Hex("13 01")}));
  // Another session's message is dropped.
  EXPECT_FALSE(Local(FromMain(up::kCmdReady, {}, kOtherFile)));
  // Finding nothing takes the full receive limit, so a reply that is merely a little late would
  // still be seen.
  EXPECT_TRUE(main_.Next().empty());
}

TEST_F(OnLinkMessageTest, AStartDownloadAsksTheServiceForTheFile) {
  struct Case {
    std::string path;
    std::u16string folder;
    std::u16string name;
  };
  // The path is cut after its last slash or backslash, or after the colon of a drive, and the
  // separator stays with the folder. A bare name has no place to cut, so it all goes to the folder
  // and the name stays empty.
  const Case cases[] = {
      {"/opt/velmora/velmora", u"/opt/velmora/", u"velmora"},
      {"C:\\Program\\velmora.exe", u"C:\\Program\\", u"velmora.exe"},
      {"C:velmora", u"C:", u"velmora"},
      {"velmora", u"velmora", u""},
  };
  for (const Case& c : cases) {
    // There is no reset between the rounds: a new start-download replaces the folder, name and
    // file id of the one before.
    ASSERT_TRUE(Local(FromMain(up::kCmdStartDownload,
                               {Uid(kOtherFile), Wide(c.path, up::kTagTargetPath)})));
    EXPECT_EQ(service_.Next(), (Message{Uid(up::kUpdateServiceId), frametest::Hex("17 40 AA EC EC"),
                                        Uid(kOtherFile), frametest::Hex("50 00 80 AB F6")}))
        << c.path;
    StoreLockGuard lock;
    EXPECT_EQ(TheDownloadState().targetFolder, c.folder);
    EXPECT_EQ(TheDownloadState().targetName, c.name);
    EXPECT_EQ(TheDownloadState().requestedFileId, kOtherFile);
  }
  EXPECT_TRUE(main_.Next().empty());
  // Without the path's tag nothing is asked.
  EXPECT_FALSE(Local(FromMain(up::kCmdStartDownload, {Uid(kOtherFile), Wide("/x/velmora")})));
  EXPECT_TRUE(service_.Next().empty());
}

TEST_F(OnLinkMessageTest, AHeaderMakesTheTemporaryFileOfTheAnnouncedSize) {
  Start();
  ASSERT_TRUE(Service(TheHeader(70000, 123456, "VELMORA")));  // the name in other letter case
  const std::vector<fs::path> files = TempFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // The prefix MRT, six characters and .TMP make 13.
  EXPECT_EQ(name.size(), 13u);
  EXPECT_EQ(name.substr(9), ".TMP");
  EXPECT_EQ(fs::file_size(files[0]), 123456u);
  struct stat info {};
  stat(files[0].c_str(), &info);
  // Only the owner may read or write the unfinished file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(dialog_.caption, u"Загрузка файла VELMORA");
  // The range is the chunk count, not the size. It is above 65535, so a count cut to 16 bits would
  // show up as 4464.
  EXPECT_EQ(dialog_.range, 70000u);
  EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(OnLinkMessageTest, ChunksInReverseOrderCompleteOnceWithTheEndBeforeTheLast) {
  Start();
  const Bytes file = FileBytes(10000);
  const size_t chunk = 4096;
  ASSERT_TRUE(Service(TheHeader(3, file.size())));
  // The 10000 bytes make three chunks, and index 2 holds the last 1808. Coming first, it must be
  // written at its own offset and not at the start of the file.
  ASSERT_TRUE(Service(Chunk(up::kUpdateServiceId, kTransfer, 2, 8192, Slice(file, 8192, chunk))));
  ASSERT_TRUE(Service(Chunk(up::kUpdateServiceId, kTransfer, 1, 4096, Slice(file, 4096, chunk))));
  EXPECT_EQ(Received(), 2u);
  // This end carries another transfer's id and still counts for the running one: the question
  // follows as soon as chunk 0 is in.
  ASSERT_TRUE(Service(End(up::kUpdateServiceId, kOtherTransfer, Crc(file))));
  EXPECT_EQ(questions_, 0);
  ASSERT_TRUE(Service(Chunk(up::kUpdateServiceId, kTransfer, 0, 0, Slice(file, 0, chunk))));
  EXPECT_EQ(questions_, 1);
  EXPECT_EQ(dialog_.pos, 3u);
  EXPECT_TRUE(boxes_.Asked().empty());
  const std::vector<fs::path> files = TempFiles();
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0], std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), file);
  // A late copy and a second end change nothing.
  EXPECT_TRUE(Service(Chunk(up::kUpdateServiceId, kTransfer, 0, 0, Slice(file, 0, chunk))));
  EXPECT_TRUE(Service(End(up::kUpdateServiceId, kTransfer, Crc(file))));
  // After completion a repeated chunk is taken and ignored, while during the transfer it would end
  // the download.
  EXPECT_EQ(questions_, 1);
  EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(OnLinkMessageTest, EachFaultAbortsWithTheBoxAndDeletesTheFile) {
  const Bytes file = FileBytes(6000);
  const Bytes first = Slice(file, 0, 4000);
  const Bytes second = Slice(file, 4000, 4000);
  const Guid s = up::kUpdateServiceId;
  // Works on a copy, so the valid header and chunk can be used again for the next case.
  auto withPart = [](Message m, size_t index, Bytes part) {
    m[index] = std::move(part);
    return m;
  };
  // The header is sent first and then the messages in order. A case with nothing in the list has
  // to fail at its header.
  struct Case {
    const char* what;
    Message header;
    std::vector<Message> then;
  };
  const Message header = TheHeader(2, file.size());
  // The cases change single parts by position. In a chunk, 4 is the index, 7 the checksum and 8
  // the payload; in a header, 5 is the name, 7 the chunk count and 8 the size.
  const Message good = Chunk(s, kTransfer, 0, 0, first);
  Message badCrc = good;
  badCrc[7] = Integer(Crc(first) ^ 1, kTagCrc);
  // The other fields still describe 4000 bytes, while the payload has 3999.
  Message shortPayload = good;
  shortPayload[8] = Blob(Slice(first, 0, 3999));
  // With 6000 bytes in chunks of 4000 the right count is 2, and a header announcing 3 fails once a
  // chunk shows the chunk size. Chunk 1 at 4001 with 2000 bytes would end at 6001, one past the
  // size. Chunk 1 at 3000 contradicts the 4000 bytes of chunk 0, and a last chunk of 1000 bytes
  // would end at 5000, short of the size. The count and size bounds are judged from the header
  // alone, before any chunk.
  const std::vector<Case> cases = {
      {"wrong chunk CRC", header, {badCrc}},
      {"another transfer", header, {Chunk(s, kOtherTransfer, 0, 0, first)}},
      {"payload length", header, {shortPayload}},
      {"missing field", header, {Message(good.begin(), good.begin() + 8)}},
      {"mis-tagged index", header, {withPart(good, 4, Integer(0, kTagOffset))}},
      {"past the size", header, {Chunk(s, kTransfer, 1, 4001, second)}},
      {"index past the count", header, {Chunk(s, kTransfer, 2, 0, first)}},
      {"other name", TheHeader(2, file.size(), "velmora2"), {}},
      {"no chunk count", withPart(header, 7, Integer(2)), {}},
      {"no size", withPart(header, 8, Integer(6000, kTagCount)), {}},
      {"no name", withPart(header, 5, Wide("velmora")), {}},
      {"chunk count past the size", TheHeader(0xFFFFFFFF, 1024), {}},
      {"chunk count past the bound", TheHeader(kMaxChunkCount + 1, 100000000), {}},
      {"too few chunks for the largest chunk", TheHeader(1, kLargestChunkBytes + 1), {}},
      {"size past the bound", TheHeader(200, int64_t(kMaxFileBytes) + 1), {}},
      {"size of nearly 4 GiB", TheHeader(1100, 0xFFFFFF00), {}},
      {"a count the chunk size does not give", TheHeader(3, file.size()), {good}},
      {"a later chunk first with a count the size does not give", TheHeader(3, file.size()),
       {Chunk(s, kTransfer, 1, 4000, Slice(file, 4000, 2000))}},
      {"a chunk off the chunk size", header, {good, Chunk(s, kTransfer, 1, 3000, Slice(file, 3000, 3000))}},
      {"a last chunk off the size", header, {Chunk(s, kTransfer, 1, 4000, Slice(file, 4000, 1000))}},
      {"a chunk sent twice", header, {good, good}},
      {"file CRC", header,
       {good, Chunk(s, kTransfer, 1, 4000, Slice(file, 4000, 2000)), End(s, kTransfer, Crc(file) + 1)}},
  };
  for (const Case& c : cases) {
    SetUp();
    Start();
    // The boxes pile up over the rounds, so each round compares with its own starting count and
    // demands exactly one more.
    const size_t before = boxes_.Asked().size();
    Service(c.header);
    for (const Message& m : c.then) Service(m);
    ASSERT_EQ(boxes_.Asked().size(), before + 1) << c.what;
    EXPECT_EQ(boxes_.Asked().back().text, u"Не удалось выполнить загрузку файла.");
    EXPECT_TRUE(TempFiles().empty()) << c.what;
    EXPECT_EQ(dialog_.ended, 0) << c.what;
    EXPECT_EQ(questions_, 0) << c.what;
    // Set back by hand, as SetUp leaves it; otherwise the next round would pass on this round's 0.
    dialog_.ended = -100;
  }
  for (uint32_t failed : up::kCmdTransferFailed) {
    SetUp();
    Start();
    Service(header);
    // Counted after the header, so the new box can come only from the failure command.
    const size_t before = boxes_.Asked().size();
    Service({Uid(s), Uid(s), Command(failed)});
    EXPECT_EQ(boxes_.Asked().size(), before + 1);
    EXPECT_TRUE(TempFiles().empty());
  }
}

TEST_F(OnLinkMessageTest, ARepeatedChunkWithOneMissingEndsAtOnce) {
  const fs::path target = folder_ / "velmora";
  const Bytes before = FileBytes(100);
  std::ofstream(target, std::ios::binary).write(reinterpret_cast<const char*>(before.data()), 100);
  Start();
  const Bytes file = FileBytes(3000);
  const Guid s = up::kUpdateServiceId;
  ASSERT_TRUE(Service(TheHeader(3, file.size())));
  ASSERT_TRUE(Service(Chunk(s, kTransfer, 0, 0, Slice(file, 0, 1000))));
  ASSERT_TRUE(Service(Chunk(s, kTransfer, 2, 2000, Slice(file, 2000, 1000))));
  // Chunks 0 and 2 are in and 1 is missing. If this repeat were counted, the total would reach the
  // announced 3 with a gap in the file, so it has to end the download on the spot.
  Service(Chunk(s, kTransfer, 2, 2000, Slice(file, 2000, 1000)));
  ASSERT_EQ(boxes_.Asked().size(), 1u);
  EXPECT_EQ(boxes_.Asked()[0].text, u"Не удалось выполнить загрузку файла.");
  EXPECT_EQ(dialog_.ended, 0);
  EXPECT_TRUE(TempFiles().empty());
  // The end that follows finds no transfer; the program file is as it was.
  Service(End(s, kTransfer, Crc(file)));
  EXPECT_EQ(boxes_.Asked().size(), 1u);
  EXPECT_EQ(questions_, 0);
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), before);
}

TEST_F(OnLinkMessageTest, AfterAnAbortNoHeaderIsTaken) {
  Start();
  Service({Uid(up::kUpdateServiceId), Uid(up::kUpdateServiceId), Command(up::kCmdTransferFailed[0])});
  ASSERT_EQ(boxes_.Asked().size(), 1u);
  // The failure came before any header and ended the run, so a header that is still on its way
  // must neither make a file nor raise a second box.
  Service(TheHeader(2, 100));
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(boxes_.Asked().size(), 1u);
}

TEST_F(OnLinkMessageTest, RestartNowAbortsWithoutABox) {
  Start();
  Service(TheHeader(2, 100));
  ASSERT_EQ(TempFiles().size(), 1u);
  // The same cleanup as after a fault, with the dialog ended and the file deleted, but nothing has
  // failed and so no box is shown.
  ASSERT_TRUE(Local(FromMain(up::kCmdRestartNow)));
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(dialog_.ended, 0);
}

TEST_F(OnLinkMessageTest, StrayMessagesLeaveARunningTransferAlone) {
  Start();
  const Bytes file = FileBytes(3000);
  const Guid s = up::kUpdateServiceId;
  Service(TheHeader(2, file.size()));
  Service(Chunk(s, kTransfer, 0, 0, Slice(file, 0, 1500)));
  const std::vector<fs::path> files = TempFiles();
  ASSERT_EQ(files.size(), 1u);
  // The first entry is a well-formed header for another file, so the file id decides: with the
  // program file's id a new header would restart the transfer. The two ends lack a usable
  // checksum, one having no number and the other a number under the size tag. The rest are
  // commands that mean nothing to a running transfer on this link.
  const std::vector<Message> stray = {
      Header(s, kOtherTransfer, kOtherFile, "velmora", 9, 99),
      {Uid(s), Uid(s), Command(kEnd), Uid(kTransfer)},
      {Uid(s), Uid(s), Command(kEnd), Uid(kTransfer), Integer(5, kTagSize)},
      {Uid(s), Uid(s), Command(up::kCmdReady)},
      {Uid(s), Uid(s), Command(up::kCmdBye)},
      {Uid(s), Uid(s), Command(up::kCmdVersionAnswer), Uid(up::kProgramFileId), Integer(1040039)},
      {Uid(s), Uid(s), Command(0x8FA83A40u)},
      {Uid(s), Uid(s), Command(0x9AA8C680u)},
  };
  for (const Message& m : stray) Service(m);
  // The right command under the wrong session must not abort the transfer.
  Local(FromMain(up::kCmdRestartNow, {}, kOtherFile));
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_EQ(TempFiles(), files);
  EXPECT_EQ(Received(), 1u);
  // The transfer goes on to its end.
  Service(Chunk(s, kTransfer, 1, 1500, Slice(file, 1500, 1500)));
  Service(End(s, kTransfer, Crc(file)));
  EXPECT_EQ(questions_, 1);
  EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(OnLinkMessageTest, AnEndBeforeAnyHeaderIsDropped) {
  Start();
  // The end is taken but not remembered, or its checksum would be held against the transfer that a
  // later header starts. After a header, an early end is kept.
  EXPECT_TRUE(Service(End(up::kUpdateServiceId, kTransfer, 0)));
  StoreLockGuard lock;
  EXPECT_FALSE(TheDownloadState().endReceived);
  EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(OnLinkMessageTest, ASecondHeaderResetsTheTransfer) {
  Start();
  const Guid s = up::kUpdateServiceId;
  Service(TheHeader(2, 2000));
  Service(Chunk(s, kTransfer, 0, 0, FileBytes(1000)));
  const std::vector<fs::path> earlier = TempFiles();
  ASSERT_EQ(earlier.size(), 1u);
  // The same file under a new transfer id: the old temporary file goes, the count returns to 0 and
  // the new size applies.
  Service(Header(s, kOtherTransfer, up::kProgramFileId, "velmora", 1, 500));
  const std::vector<fs::path> later = TempFiles();
  ASSERT_EQ(later.size(), 1u);
  // The new file may happen to get the old name, so an existing old path is wrong only if the
  // names differ. The size check below tells the two files apart.
  EXPECT_FALSE(fs::exists(earlier[0]) && earlier[0] != later[0]);
  EXPECT_EQ(fs::file_size(later[0]), 500u);
  EXPECT_EQ(Received(), 0u);
  const Bytes whole = FileBytes(500);
  Service(Chunk(s, kOtherTransfer, 0, 0, whole));
  Service(End(s, kOtherTransfer, Crc(whole)));
  EXPECT_EQ(questions_, 1);
  EXPECT_TRUE(boxes_.Asked().empty());
}

TEST_F(OnLinkMessageTest, AChunkCountAboveWhatTheSizeNeedsEndsAtTheFirstChunk) {
  // 300000 bytes in chunks of 65536 need 5 chunks; the header announces 6.
  const Bytes file = FileBytes(300000);
  const size_t chunk = 65536;
  const Guid s = up::kUpdateServiceId;
  for (const bool backwards : {false, true}) {
    SetUp();
    Start();
    const size_t before = boxes_.Asked().size();
    ASSERT_TRUE(Service(TheHeader(6, file.size())));
    // Six chunks are within the header's own bounds. The surplus shows only when a chunk reveals
    // the chunk size.
    EXPECT_EQ(boxes_.Asked().size(), before);
    // Index 4 is the last chunk that the size needs. It starts at 262144 and has only 37856 bytes,
    // so its length does not give the chunk size, but its offset divided by its index does: 262144
    // / 4 = 65536.
    const uint32_t first = backwards ? 4 : 0;
    Service(Chunk(s, kTransfer, first, first * chunk, Slice(file, first * chunk, chunk)));
    ASSERT_EQ(boxes_.Asked().size(), before + 1) << backwards;
    EXPECT_EQ(boxes_.Asked().back().text, u"Не удалось выполнить загрузку файла.");
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(dialog_.ended, 0);
    dialog_.ended = -100;
  }
  // The count the size needs goes through.
  SetUp();
  Start();
  ASSERT_TRUE(Service(TheHeader(5, file.size())));
  for (uint32_t index = 0; index < 5; ++index) {
    Service(Chunk(s, kTransfer, index, index * chunk, Slice(file, index * chunk, chunk)));
  }
  Service(End(s, kTransfer, Crc(file)));
  EXPECT_EQ(questions_, 1);
  // Both boxes come from the two failing rounds above; this last transfer adds none.
  EXPECT_EQ(boxes_.Asked().size(), 2u);
}

TEST_F(OnLinkMessageTest, AHeaderAfterTheCheckedFileChangesNothing) {
  Start();
  const Bytes file = FileBytes(3000);
  const Guid s = up::kUpdateServiceId;
  Service(TheHeader(2, file.size()));
  Service(Chunk(s, kTransfer, 0, 0, Slice(file, 0, 1500)));
  Service(Chunk(s, kTransfer, 1, 1500, Slice(file, 1500, 1500)));
  Service(End(s, kTransfer, Crc(file)));
  ASSERT_EQ(questions_, 1);
  const std::vector<fs::path> checked = TempFiles();
  ASSERT_EQ(checked.size(), 1u);
  // While the restart question is open the service starts over, or another transfer comes.
  Service(TheHeader(2, file.size()));
  Service(Header(s, kOtherTransfer, up::kProgramFileId, "velmora", 1, 500));
  // During a download a header with a wrong name is a fault with a box. Once the file is checked
  // it must be ignored like the others, or the finished file would be deleted while the user
  // decides.
  Service(Header(s, kOtherTransfer, up::kProgramFileId, "other", 1, 500));
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_EQ(TempFiles(), checked);
  std::ifstream in(checked[0], std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), file);
  StoreLockGuard lock;
  // The state must still point to the checked file, since a header that was acted on would have
  // replaced both the path and the transfer id.
  EXPECT_EQ(platform::ToOsPath(TheDownloadState().tempPath), checked[0].string());
  EXPECT_TRUE(TheDownloadState().completed);
  EXPECT_EQ(TheDownloadState().transferId, kTransfer);
}

TEST_F(OnLinkMessageTest, ACancelDuringTheFileCheckEndsQuietly) {
  Start();
  // A file of many read blocks, so that its check takes its time.
  const Bytes chunk = FileBytes(kLargestChunkBytes);
  constexpr int64_t kChunks = 32;
  const uint64_t size = uint64_t(kChunks) * chunk.size();
  uint32_t crc = 0;
  // The chunks are all alike, so running the checksum 32 times over one buffer gives that of the
  // whole file without building it in memory.
  for (int64_t i = 0; i < kChunks; ++i) crc = uint32_t(crc32(crc, chunk.data(), uInt(chunk.size())));
  const Guid s = up::kUpdateServiceId;
  Service(TheHeader(kChunks, int64_t(size)));
  // Sent ahead of the chunks and kept, so that the last chunk alone completes the transfer and
  // starts the check.
  Service(End(s, kTransfer, crc));
  // Stops one short and leaves chunk 31 to the thread below.
  for (int64_t i = 0; i + 1 < kChunks; ++i) Service(Chunk(s, kTransfer, i, i * int64_t(chunk.size()), chunk));
  const std::vector<fs::path> files = TempFiles();
  ASSERT_EQ(files.size(), 1u);
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Writing a file does not raise IN_ACCESS, so the first event means that the check has begun to
  // read.
  ASSERT_GE(inotify_add_watch(watch, files[0].c_str(), IN_ACCESS), 0);
  const uint64_t readBefore = BytesReadByTheProcess();
  // The last chunk starts the check of the whole file on the poll thread's behalf.
  std::thread last([&] {
    Service(Chunk(s, kTransfer, kChunks - 1, (kChunks - 1) * int64_t(chunk.size()), chunk));
  });
  // Cancel once the check reads the file: it waits for the lock, which the check gives up.
  pollfd item{watch, POLLIN, 0};
  const bool reading = poll(&item, 1, 60000) == 1;
  CancelDownload();
  last.join();
  close(watch);
  // Asserted only after the join: a failed assertion returns from the test, and destroying a
  // thread that is still joinable would end the process.
  ASSERT_TRUE(reading);
  // A full check would read all of the file. The counter covers the whole process, so the limit of
  // half the size leaves room for unrelated reads.
  EXPECT_LT(BytesReadByTheProcess() - readBefore, size / 2);
  EXPECT_EQ(questions_, 0);
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(dialog_.ended, 0);
  // The request must not stay set, or it would carry over into the next download.
  EXPECT_FALSE(TheDownloadState().cancelAsked);
}

TEST_F(OnLinkMessageTest, AMessageDroppedForItsSizeDuringADownloadEndsItAtOnce) {
  struct Case {
    bool local;        // on the local link, else on the service link
    size_t parts;
    size_t partBytes;
  };
  // Each link gets one message with a part too many and one with too many bytes. Two parts of half
  // the limit plus one byte each together exceed the limit, though neither does so alone.
  const Case cases[] = {
      {false, CTypedMessage::kReceivePartLimit + 1, 5},
      {false, 2, kServiceMessageBytes / 2 + 1},
      {true, CTypedMessage::kReceivePartLimit + 1, 5},
      {true, 2, kLocalMessageBytes / 2 + 1},
  };
  const fs::path target = folder_ / "velmora";
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.local) + " " + std::to_string(c.parts));
    // An endpoint of its own each time: a closed one may still be bound for a moment.
    const std::string endpoint = "inproc://oversized-" + std::to_string(++round);
    {
      StoreLockGuard lock;
      // Only the download state is reset here, as the links keep their sockets from round to
      // round.
      TheDownloadState().runEnded = false;
      ResetDownloadState(TheDownloadState());
    }
    dialog_.ended = -100;
    boxes_.Clear();
    std::ofstream(target, std::ios::binary) << "the program";
    Start();
    Service(TheHeader(2, 3000));
    ASSERT_EQ(TempFiles().size(), 1u);
    // Closed however the round ends, so that the context can end.
    const auto close = [](void* socket) { zmq_close(socket); };
    const std::unique_ptr<void, decltype(close)> in(zmq_socket(context_.context, ZMQ_PAIR), close);
    const std::unique_ptr<void, decltype(close)> out(zmq_socket(context_.context, ZMQ_PAIR), close);
    const int linger = 0;
    // Parts that were never read would otherwise keep the context from ending.
    zmq_setsockopt(out.get(), ZMQ_LINGER, &linger, sizeof linger);
    ASSERT_EQ(zmq_bind(in.get(), endpoint.c_str()), 0);
    ASSERT_EQ(zmq_connect(out.get(), endpoint.c_str()), 0);
    for (size_t i = 0; i < c.parts; ++i) {
      const Bytes part(c.partBytes, 0x41);
      // ZMQ_SNDMORE joins the parts into one message, and the last part goes without it to
      // complete the message.
      zmq_send(out.get(), part.data(), part.size(), i + 1 < c.parts ? ZMQ_SNDMORE : 0);
    }
    UpdateLinks& links = TheUpdateLinks();
    // A reference to the shared pointer itself, so that the assignment below changes the link and
    // not a local copy.
    void*& link = c.local ? links.localSocket : links.serviceSocket;
    void* kept = link;
    // OnLinkMessage is given only a socket, so the pair takes the link's place for this one call.
    // The real socket returns right after it, because the next round's Start reads the file
    // request from its router.
    link = in.get();
    EXPECT_FALSE(OnLinkMessage(in.get()));
    link = kept;
    EXPECT_EQ(boxes_.Asked().size(), 1u);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(dialog_.ended, 0);
    // The installed program must survive the aborted download unchanged.
    std::ifstream kept_target(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept_target), {}), "the program");
  }
}

TEST_F(OnLinkMessageTest, ALostLinkEndsOnlyADownloadUnderWay) {
  // Before the start-download nothing waits for the links.
  TheDownloadState().requestedFileId = Guid{};
  // An empty file id means that no download was asked for, so the loss passes without a box and
  // the dialog stays open.
  OnLinkLost();
  EXPECT_TRUE(boxes_.Asked().empty());
  EXPECT_EQ(dialog_.ended, -100);
  Start();
  Service(TheHeader(2, 3000));
  OnLinkLost();
  EXPECT_EQ(boxes_.Asked().size(), 1u);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(dialog_.ended, 0);
  // The run has ended: a further loss asks nothing.
  OnLinkLost();
  EXPECT_EQ(boxes_.Asked().size(), 1u);
}

TEST_F(OnLinkMessageTest, ALogRequestSendsTheDaysLogWhenThereIsOne) {
  const fs::path program = testsupport::MakeScratchFolder("program");
  // The log is looked for under this folder, which is passed with its trailing slash.
  platform::SetProgramFolder(platform::FromOsPath(program.string() + "/"));
  CDateTime day(0);
  day.Set(2026, 12, 15, 0, 0, 0, true, false);
  Bytes date = {32};
  // After the leading byte come the eight bytes of the raw time value, lowest first.
  for (int i = 0; i < 8; ++i) date.push_back(uint8_t(day.GetRaw() >> (8 * i)));
  const Guid sender = kOtherFile;
  const Message request = {Uid(sender), Uid(up::kServiceChannelId), Command(up::kCmdLogRequest), date};
  // There is no Logs folder yet, so the request is refused and no reply goes out, not even an
  // empty one.
  EXPECT_FALSE(Service(request));
  EXPECT_TRUE(service_.Next().empty());
  fs::create_directories(program / "Logs");
  std::ofstream(program / "Logs" / "2026-12-15.txt", std::ios::binary) << "a day";
  EXPECT_TRUE(Service(request));
  // The reply is addressed to the sender named in the request's first part and carries the file's
  // bytes as they are.
  EXPECT_EQ(service_.Next(), (Message{Uid(sender), frametest::Hex("17 00 00 46 E3"), Blob({'a', ' ', 'd', 'a', 'y'})}));
}

}  // namespace
