// Fuzz target for the messages of the updater's links that carry outside values: the main
// program's start-download with its target path (and its ready and hello-ack), the service's
// keep-alive and log request. The input is a run of messages, each [kind][length][payload]:
// kind bits 0-2 the message, bit 6 a raw second frame in place of the session id, bit 7 the
// message sent to the other socket than its own. Payloads become the path text, the day and
// the frames as they come, so that broken frames reach the readers. No message crashes the
// handler; an accepted start-download splits its path into folder and name that give it back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/StoreLock.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "tests/support/FuzzSupport.h"
#include "updater/download/DownloadState.h"
#include "updater/links/OnLinkMessage.h"
#include "updater/links/UpdateLinks.h"
#include "updater/tests/support/TransferFrames.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using namespace transfertest;
using testsupport::Require;

constexpr Guid kSession = Guid::FromFields(0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8});
constexpr uint8_t kDateCode = 32;

class Silent : public platform::MessagePresenter {
 public:
  int Show(std::u16string_view, std::u16string_view, unsigned flags) override {
    return platform::FirstButtonOf(flags);
  }
};

// The program folder with one daily log, for the log requests.
void PrepareProgramFolder() {
  const fs::path& folder = testsupport::FuzzScratchFolder();
  fs::create_directories(folder / "Logs");
  std::ofstream(folder / "Logs" / "2020-01-02.txt") << "12:00:00 log\r\n";
  platform::SetProgramFolder(folder.u16string() + u"/");
}

// The day 2 January 2020 as the date frame's 8 bytes, the last bytes of `payload` laid over.
Bytes Day(const Bytes& payload) {
  CDateTime day(0);
  day.Set(2020, 1, 2, 0, 0, 0, true, false);
  const uint64_t raw = static_cast<uint64_t>(day.GetRaw());
  Bytes bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(raw >> (8 * i)));
  for (size_t i = 0; i < payload.size() && i < 8; ++i) bytes[7 - i] ^= payload[i];
  return bytes;
}

// The raw frames of `payload`: each [code][length][bytes] while they last.
std::vector<Bytes> RawFrames(const Bytes& payload) {
  std::vector<Bytes> frames;
  for (size_t at = 0; at + 2 <= payload.size();) {
    const size_t length = std::min<size_t>(payload[at + 1], payload.size() - at - 2);
    Bytes frame{payload[at]};
    frame.insert(frame.end(), payload.begin() + std::ptrdiff_t(at + 2),
                 payload.begin() + std::ptrdiff_t(at + 2 + length));
    frames.push_back(std::move(frame));
    at += 2 + length;
  }
  return frames;
}

// One message of `kind` with `payload`; `local` receives the socket it belongs to.
Message Build(uint8_t kind, const Bytes& payload, bool& local) {
  const Guid peer = kind & 0x20 ? up::kUpdateServiceId : kSession;
  Message parts = {Uid(peer), kind & 0x40 ? Frame(payload.empty() ? 0 : payload[0], payload)
                                          : Uid(kSession)};
  switch (kind % 8) {
    case 0:
      local = true;
      parts.push_back(Command(up::kCmdReady));
      break;
    case 1:
      local = true;
      parts.push_back(Command(up::kCmdHelloAck));
      break;
    case 2:
    case 3:  // start-download: the file id and the target path as UTF-16 text of the payload
      local = true;
      parts.push_back(Command(up::kCmdStartDownload));
      parts.push_back(Uid(up::kProgramFileId));
      parts.push_back(Frame(48, payload, kind & 1 ? up::kTagTargetPath : up::kTagFileName));
      break;
    case 4:
      local = false;
      parts.push_back(Command(up::kCmdKeepAlive));
      break;
    case 5:  // log request: a day near the one logged
      local = false;
      parts.push_back(Command(up::kCmdLogRequest));
      parts.push_back(Frame(kDateCode, Day(payload)));
      break;
    default: {  // a command of the list with raw frames after it
      static const uint32_t kCommands[] = {up::kCmdStartDownload, up::kCmdKeepAlive,
                                           up::kCmdLogRequest, up::kCmdReady};
      local = kind & 1;
      parts.push_back(Command(kCommands[(kind >> 3) & 3]));
      for (Bytes& frame : RawFrames(payload)) parts.push_back(std::move(frame));
      break;
    }
  }
  if (kind & 0x80) local = !local;
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Silent silent;
  static platform::ScopedMessagePresenter presenter(silent);
  static const bool prepared = (PrepareProgramFolder(), true);
  (void)prepared;
  {
    StoreLockGuard lock;
    TheUpdateLinks().sessionId = kSession;
    DownloadState& state = TheDownloadState();
    state.dialog = nullptr;
    state.targetPath.clear();
    state.targetFolder.clear();
    state.targetName.clear();
  }
  for (size_t at = 0; at + 2 <= size && at < 4096;) {
    const uint8_t kind = data[at];
    const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
    const Bytes payload(data + at + 2, data + at + 2 + length);
    at += 2 + length;
    bool local = true;
    const Message parts = Build(kind, payload, local);
    const bool accepted = HandleLinkMessage(frametest::FromParts(parts), local);
    if (accepted && local && kind % 8 == 3 && (kind & 0x40) == 0) {
      StoreLockGuard lock;
      const DownloadState& state = TheDownloadState();
      Require(state.targetFolder + state.targetName == state.targetPath,
              "a target path split into other parts");
      Require(state.targetName.find_first_of(u"\\/:") == std::u16string::npos,
              "a folder mark left in the target name");
    }
  }
  return 0;
}
