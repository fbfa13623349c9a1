// fake_update_service: the stand-in update service as a program, for the end-to-end tests.
//
// Usage: fake_update_service ALLOWED_FOLDER STATE_FOLDER FILE VERSION SCENARIO SECONDS
// Admits the client certificates of ALLOWED_FOLDER; answers a version query for the main
// program's file with VERSION and a file request with FILE, served as "velmora" in chunks of
// 100 bytes, sent in reverse order. SCENARIO "good" announces the file's CRC-32, "bad-crc" a
// wrong one. Writes its public key to STATE_FOLDER/key.txt and then its port to
// STATE_FOLDER/port.txt; appends the hex of every received message but the hellos to
// STATE_FOLDER/received.txt as it comes; ends by itself after SECONDS seconds.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/Crc32.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FakeUpdateService.h"
#include "messaging/tests/FrameTestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using frametest::Bytes;
using Message = frametest::FakeUpdateService::Message;

constexpr size_t kChunk = 100;
const Guid kTransfer = Guid::FromFields(0x7A7A0001, 0x0002, 0x0003, {4, 5, 6, 7, 8, 9, 10, 11});

uint32_t CommandOf(const Message& message) {
  if (message.size() < 3 || message[2].size() != 5 || message[2][0] != 0x17) return 0;
  return static_cast<uint32_t>(message[2][1]) | static_cast<uint32_t>(message[2][2]) << 8 |
         static_cast<uint32_t>(message[2][3]) << 16 | static_cast<uint32_t>(message[2][4]) << 24;
}

// [service id][service id][command]: the head of every message the service sends.
CTypedMessage Head(uint32_t command) {
  CTypedMessage m;
  m.AddGuid(up::kUpdateServiceId);
  m.AddGuid(up::kUpdateServiceId);
  m.AddCode(command);
  return m;
}

// Header, the chunks from the last to the first, and the end.
std::vector<Message> Transfer(const Bytes& file, bool goodCrc) {
  std::vector<Message> messages;
  const uint32_t chunks = static_cast<uint32_t>((file.size() + kChunk - 1) / kChunk);
  CTypedMessage header = Head(up::kCmdFileHeader);
  header.AddGuid(kTransfer);
  header.AddProgramFileId();
  header.AddPathText(u"velmora", up::kTagFileName);
  header.AddInteger(0);
  header.AddInteger(chunks, up::kTagChunkCount);
  header.AddInteger(static_cast<int64_t>(file.size()), up::kTagSize);
  messages.push_back(frametest::Parts(header));
  for (uint32_t index = chunks; index-- > 0;) {
    const size_t offset = index * kChunk;
    const Bytes bytes(file.begin() + static_cast<long>(offset),
                      file.begin() + static_cast<long>(std::min(file.size(), offset + kChunk)));
    uint32_t crc = 0;
    Crc32(bytes.data(), bytes.size(), crc);
    CTypedMessage chunk = frametest::ChunkMessage(kTransfer, index, static_cast<int64_t>(offset),
                                                  bytes, crc);
    messages.push_back(frametest::Parts(chunk));
  }
  uint32_t crc = 0;
  Crc32(file.data(), file.size(), crc);
  CTypedMessage end = Head(up::kCmdFileEnd);
  end.AddGuid(kTransfer);
  end.AddInteger(goodCrc ? crc : crc ^ 0x5A5A5A5Au, up::kTagCrc);
  messages.push_back(frametest::Parts(end));
  return messages;
}

void WriteAtomically(const fs::path& path, const std::string& text) {
  const fs::path temp = path.string() + ".new";
  std::ofstream(temp, std::ios::binary) << text;
  fs::rename(temp, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s ALLOWED_FOLDER STATE_FOLDER FILE VERSION SCENARIO SECONDS\n",
                 argv[0]);
    return 2;
  }
  const fs::path state = argv[2];
  std::ifstream in(argv[3], std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), {});
  const int version = std::atoi(argv[4]);
  const bool goodCrc = std::string(argv[5]) != "bad-crc";

  frametest::FakeUpdateService service(argv[1], 1000000, std::atoi(argv[6]));
  std::ofstream log(state / "received.txt", std::ios::binary | std::ios::app);
  service.SetResponder([&](const Message& message) -> std::vector<Message> {
    for (const auto& part : message) log << frametest::HexText(part) << ' ';
    log << std::endl;
    const uint32_t command = CommandOf(message);
    if (up::IsCommand(command, up::kCmdVersionQuery)) {
      CTypedMessage answer = Head(up::kCmdVersionAnswer);
      answer.AddProgramFileId();
      answer.AddInteger(version);
      return {frametest::Parts(answer)};
    }
    if (up::IsCommand(command, up::kCmdFileRequest)) return Transfer(file, goodCrc);
    return {};
  });
  WriteAtomically(state / "key.txt", service.PublicKey());
  WriteAtomically(state / "port.txt", std::to_string(service.Port()));
  service.Wait();
  return 0;
}
