// The updater's download: the CRC-32 of a 64 MiB file streamed in blocks (target at most
// 0.3 s), and a 32 MiB file sent by the stand-in service in 64 KiB chunks over the CURVE link
// on loopback into the link handler, from the header to the checked file (target under 2 s).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/StoreLock.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/ClientCertificate.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/FakeUpdateService.h"
#include "platform/OsPath.h"
#include "updater/download/DownloadCompletion.h"
#include "updater/download/DownloadState.h"
#include "updater/download/FileCrc32.h"
#include "updater/links/OnLinkMessage.h"
#include "updater/links/UpdateLinks.h"
#include "updater/tests/support/TransferFrames.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;
using namespace transfertest;

fs::path BenchFolder(const char* name) {
  const fs::path folder =
      fs::temp_directory_path() / ("velmora-" + std::string(name) + "-" + std::to_string(getpid()));
  fs::create_directories(folder);
  return folder;
}

Bytes FileOfSize(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t((i * 2654435761u) >> 24);
  return bytes;
}

void BM_FileCrc32(benchmark::State& state) {
  const fs::path folder = BenchFolder("crc");
  const fs::path file = folder / "file";
  const Bytes bytes = FileOfSize(size_t(state.range(0)) << 20);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::u16string path = platform::FromOsPath(file.string());
  for (auto _ : state) {
    uint32_t crc = 0;
    if (FileCrc32(path, crc) != 0 || crc != Crc(bytes)) state.SkipWithError("wrong CRC");
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  fs::remove_all(folder);
}
BENCHMARK(BM_FileCrc32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_ChunkedDownload(benchmark::State& state) {
  const fs::path common = BenchFolder("common");
  const fs::path allowed = BenchFolder("allowed");
  const fs::path target = BenchFolder("target");
  setenv("VELMORA_COMMON_DIR", common.c_str(), 1);
  if (!ProgramCertificate()) return state.SkipWithError("no certificate");
  fs::copy_file(common / "QFCert" / "proxy.cert", allowed / "proxy.cert");
  frametest::FakeUpdateService service(allowed.string(), 1000, 600);
  const std::string key = service.PublicKey();
  const std::string port = std::to_string(service.Port());
  RegWriteString(kRegUpdateServiceKey, std::u16string(key.begin(), key.end()));
  RegWriteString(kRegUpdateServicePort, std::u16string(port.begin(), port.end()));

  const size_t chunk = 64 << 10;
  const Bytes file = FileOfSize(size_t(state.range(0)) << 20);
  const int64_t count = int64_t(file.size() / chunk);
  const Guid s = up::kUpdateServiceId;
  const Guid transfer = Guid::FromFields(0xBE7C4, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10});
  std::vector<Message> messages;
  messages.push_back(Header(s, transfer, up::kProgramFileId, "velmora", count, int64_t(file.size())));
  for (int64_t i = 0; i < count; ++i) {
    const Bytes piece(file.begin() + i * int64_t(chunk), file.begin() + (i + 1) * int64_t(chunk));
    messages.push_back(Chunk(s, transfer, i, i * int64_t(chunk), piece));
  }
  messages.push_back(End(s, transfer, Crc(file)));

  std::atomic<int> done{0};
  const DownloadStep previous = SetRestartQuestion([&done] { ++done; });
  TheUpdateLinks().onLinkMessage = [](void* socket) { OnLinkMessage(socket); };
  {
    MessagingRuntime runtime;
    const Guid session = Guid::FromFields(1, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1});
    if (StartUpdateLinks(runtime, 1, "127.0.0.1", session) != 0) state.SkipWithError("no links");
    // The stand-in sends to the peer that spoke last: wait for the hello.
    for (int i = 0; i < 2000 && service.Log().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (auto _ : state) {
      {
        StoreLockGuard lock;
        DownloadState& download = TheDownloadState();
        download.runEnded = false;
        download.requestedFileId = up::kProgramFileId;
        download.targetFolder = platform::FromOsPath(target.string() + "/");
        download.targetName = u"velmora";
        ResetDownloadState(download);
      }
      const int before = done;
      for (const Message& message : messages) service.Push(message);
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (done == before && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
      if (done == before) state.SkipWithError("the download did not complete");
    }
    ShutdownNetwork();
  }
  TheUpdateLinks().onLinkMessage = nullptr;
  SetRestartQuestion(previous);
  {
    StoreLockGuard lock;
    ResetDownloadState(TheDownloadState());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
  for (const fs::path& folder : {common, allowed, target}) fs::remove_all(folder);
}
BENCHMARK(BM_ChunkedDownload)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
