// Random runs of file headers, chunks and end messages through the updater's link handler: no
// crash, the temporary file never grows past the announced size, and no file is left after an
// abort.
//
// Each message takes 8 input bytes: kind (header, chunk, end, or a failure code), then fields;
// see Next below. Chunk bytes are a pattern of the offset, so that a whole file has a known CRC.

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory/StoreLock.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FrameTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "tests/support/FuzzSupport.h"
#include "updater/download/DownloadCompletion.h"
#include "updater/download/DownloadState.h"
#include "updater/links/OnLinkMessage.h"
#include "updater/tests/support/TransferFrames.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using namespace transfertest;

const Guid kTransfers[2] = {Guid::FromFields(1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}),
                            Guid::FromFields(9, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11})};

class Silent : public platform::MessagePresenter {
 public:
  int Show(std::u16string_view, std::u16string_view, unsigned flags) override {
    return platform::FirstButtonOf(flags);
  }
};

uint8_t PatternByte(uint32_t at) { return uint8_t(at * 13 + (at >> 8)); }

Bytes Pattern(uint32_t offset, uint32_t length) {
  Bytes bytes(length);
  for (uint32_t i = 0; i < length; ++i) bytes[i] = PatternByte(offset + i);
  return bytes;
}

std::vector<fs::path> TempFiles() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(testsupport::FuzzScratchFolder())) {
    if (entry.path().filename().string().rfind("MRT", 0) == 0) found.push_back(entry.path());
  }
  return found;
}

// One message from 8 bytes at `in`.
Message Next(const uint8_t* in) {
  const Guid s = up::kUpdateServiceId;
  const Guid& transfer = kTransfers[in[1] & 1];
  const uint32_t a = in[2] | uint32_t(in[3]) << 8;
  const uint32_t b = in[4] | uint32_t(in[5]) << 8;
  switch (in[0] % 8) {
    case 0: {  // header: count, size, name, file
      const Guid file = in[6] & 0x80 ? kTransfers[0] : up::kProgramFileId;
      return Header(s, transfer, file, in[6] & 0x40 ? "other" : "VelMora", in[2] % 9, b);
    }
    case 1:
    case 2:
    case 3: {  // chunk: index, offset, length, CRC right or wrong
      const uint32_t length = in[6] * 16u;
      Message chunk = Chunk(s, transfer, in[2] % 10, a, Pattern(a, length));
      if (in[7] & 1) chunk[7] = Integer(int64_t(Crc(Pattern(a, length)) ^ 1), kTagCrc);
      if (in[7] & 2) chunk[6] = Integer(length + 1, kTagSize);
      return chunk;
    }
    case 4:
    case 5: {  // end: the CRC of the pattern file of size b, or a wrong one
      const uint32_t crc = Crc(Pattern(0, b)) ^ (in[7] & 1);
      return End(s, transfer, crc);
    }
    case 6:
      return {Uid(s), Uid(s), Command(up::kCmdTransferFailed[in[1] % 4])};
    default: {  // a chunk cut short
      Message chunk = Chunk(s, transfer, in[2] % 10, a, Pattern(a, in[6]));
      chunk.resize(3 + in[7] % 6);
      return chunk;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Silent silent;
  static platform::ScopedMessagePresenter presenter(silent);
  static int questions = 0;
  static const bool hooked = (SetRestartQuestion([] { ++questions; }), true);
  (void)hooked;
  DownloadState& state = TheDownloadState();
  {
    StoreLockGuard lock;
    state.dialog = nullptr;
    state.runEnded = false;
    state.requestedFileId = up::kProgramFileId;
    state.targetFolder = platform::FromOsPath(testsupport::FuzzScratchFolder().string() + "/");
    state.targetName = u"velmora";
    ResetDownloadState(state);
  }
  for (size_t at = 0; at + 8 <= size; at += 8) {
    HandleLinkMessage(frametest::FromParts(Next(data + at)), false);
    StoreLockGuard lock;
    const std::vector<fs::path> files = TempFiles();
    if (state.runEnded) {
      testsupport::Require(files.empty(), "a file left after an abort");
      break;
    }
    testsupport::Require(files.size() <= 1, "more than one temporary file");
    if (!files.empty() && state.tempFile.IsOpen()) {
      testsupport::Require(fs::file_size(files[0]) == state.size, "the file grew past its size");
    }
  }
  StoreLockGuard lock;
  ResetDownloadState(state);
  for (const fs::path& left : TempFiles()) fs::remove(left);  // a checked file stays by design
  return 0;
}
