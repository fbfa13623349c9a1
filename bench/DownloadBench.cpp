// Speed of the download worker alone, without its dialog (target: a 64 MiB file from a loopback
// HTTPS server at 200 MB/s or more). The peer is `openssl s_server -WWW`, so that the server is
// not the bottleneck; its certificate is made with openssl for the run.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Http.h"
#include "platform/OsPath.h"
#include "ui/dialogs/DownloadJob.h"
#include "ui/dialogs/DownloadThread.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFileBytes = 64u << 20;

// `openssl s_server -WWW` serving a folder of one 64 MiB file on 127.0.0.1.
class LoopbackServer {
 public:
  LoopbackServer() {
    folder_ = fs::temp_directory_path() / ("velmora-download-bench-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    const std::string key = (folder_ / "key.pem").string(), cert = (folder_ / "cert.pem").string();
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                             "-nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
                             "-keyout " + key + " -out " + cert + " 2>/dev/null";
    if (std::system(make.c_str()) != 0) return;
    std::vector<char> bytes(kFileBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 2654435761u >> 24);
    std::ofstream(folder_ / "Big.bin", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    port_ = 20000 + getpid() % 20000;
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-WWW", "-accept", accept,
                                     "-cert", cert, "-key", key};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "openssl", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    caFile_ = cert;
  }
  ~LoopbackServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  bool Running() const { return pid_ > 0; }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/Big.bin"; }
  const std::string& CaFile() const { return caFile_; }
  fs::path Folder() const { return folder_; }

 private:
  fs::path folder_;
  std::string caFile_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Argument 1: the whole worker (transfer and write of the target); 0: the transfer alone.
void BM_DownloadWorker(benchmark::State& state) {
  platform::HttpGlobalInit();
  LoopbackServer server;
  if (!server.Running()) {
    state.SkipWithError("no openssl server");
    return;
  }
  const bool write = state.range(0) != 0;
  for (auto _ : state) {
    bool done = false;
    if (write) {
      DownloadJob job;
      job.size = kFileBytes;  // s_server -WWW sends no Content-Length
      job.url = server.Url();
      job.caFile = server.CaFile();
      job.targetPath = platform::FromOsPath((server.Folder() / "target" / "Big.bin").string());
      DownloadThread(job);
      done = job.succeeded;
    } else {
      platform::HttpDownloadRequest request;
      request.url = server.Url();
      request.caFile = server.CaFile();
      request.expectedSize = kFileBytes;
      done = platform::HttpDownload(request).status == platform::HttpDownloadStatus::kComplete;
    }
    if (!done) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_DownloadWorker)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
