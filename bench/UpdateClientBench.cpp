// The local link of the update client served by the listener: a DEALER on 127.0.0.1, as the
// updater, sends job requests and reads the start-download answers, each message handled under
// the store lock (target at least 5,000 round trips/s). And a local process that is not the
// updater sending one message of 2,000 frames of 60,000 bytes: refused before the runtime takes
// any of it (target: the peak resident size grows by less than 8 MB).

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zmq.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "messaging/channel/LocalLinkAuth.h"
#include "messaging/channel/MessagingRuntime.h"
#include "messaging/frames/CTypedMessage.h"
#include "messaging/launch/UpdaterLaunch.h"
#include "messaging/protocol/UpdateProtocol.h"
#include "messaging/tests/UpdaterProgram.h"
#include "messaging/update/CUpdateClient.h"
#include "messaging/update/UpdateHost.h"
#include "platform/OsPath.h"

namespace {

namespace fs = std::filesystem;
namespace up = update_protocol;

class QuietHost : public UpdateHost {
 public:
  bool FramePresent() const override { return true; }
  bool CheckPending() const override { return false; }
  void SetCheckPending(bool) override {}
  bool AutoUpdate() const override { return true; }
  void CloseFrame() override {}
};

// The peak resident size of the process in KiB (VmHWM), 0 when unknown.
long PeakResidentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The client with its channel started, the local port bound and an updater that ends at once
// started on it from an archive in a scratch folder; all undone at the end.
class LocalLinkSetup {
 public:
  LocalLinkSetup() : client_(runtime_, host_) {
    fs::create_directories(folder_);
    const fs::path packed = frametest::PackUpdaterProgram(folder_, "#!/bin/sh\nexit 0\n");
    if (packed.empty() || CSxArr::OpenOwnImage(platform::FromOsPath(packed.string())) != CSxArr::kOk ||
        runtime_.StartSecureChannel() != 0) {
      return;
    }
    std::atomic<bool> opened{false};
    runtime_.Post([&] { opened = client_.OpenLocalPort(); });
    for (int i = 0; i < 5000 && client_.LocalPort() == 0 && !opened; ++i) usleep(1000);
    const int port = client_.LocalPort();
    if (port != 0 && LaunchUpdater(static_cast<uint16_t>(port), "127.0.0.1")) port_ = port;
  }
  ~LocalLinkSetup() {
    runtime_.StopSecureChannel();
    EndUpdaterLaunch();
    CSxArr::Instance().Close();
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  // The local port, 0 when something could not be had.
  int Port() const { return port_; }

 private:
  fs::path folder_ = fs::temp_directory_path() / ("velmora-update-bench-" + std::to_string(getpid()));
  QuietHost host_;
  MessagingRuntime runtime_;
  CUpdateClient client_;
  int port_ = 0;
};

void BM_LocalJobRequests(benchmark::State& state) {
  LocalLinkSetup setup;
  const int port = setup.Port();
  if (port == 0) {
    state.SkipWithError("no archive, channel, local port or updater");
    return;
  }
  void* context = zmq_ctx_new();
  void* dealer = zmq_socket(context, ZMQ_DEALER);
  const int linger = 0;
  const int timeout = 5000;
  zmq_setsockopt(dealer, ZMQ_LINGER, &linger, sizeof linger);
  zmq_setsockopt(dealer, ZMQ_RCVTIMEO, &timeout, sizeof timeout);
  // The updater's identity: a code-42 part of its id.
  uint8_t identity[17] = {0x2A};
  for (int i = 1; i < 17; ++i) identity[i] = static_cast<uint8_t>(i);
  zmq_setsockopt(dealer, ZMQ_ROUTING_ID, identity, sizeof identity);
  const Guid session = LocalSessionId();
  SetLocalLinkCredentials(dealer, session);
  zmq_connect(dealer, ("tcp://127.0.0.1:" + std::to_string(port)).c_str());
  int64_t trips = 0;
  for (auto _ : state) {
    CTypedMessage request;
    request.AddGuid(session);
    request.AddCode(up::kCmdJobRequest);
    request.Send(dealer);
    CTypedMessage answer;
    if (!answer.Receive(dealer) || answer.Count() != 5) {
      state.SkipWithError("no answer");
      break;
    }
    ++trips;
  }
  state.SetItemsProcessed(trips);
  zmq_close(dealer);
  zmq_ctx_term(context);
}
BENCHMARK(BM_LocalJobRequests)->UseRealTime();

void BM_StrangersLargeMessage(benchmark::State& state) {
  LocalLinkSetup setup;
  const int port = setup.Port();
  if (port == 0) {
    state.SkipWithError("no archive, channel, local port or updater");
    return;
  }
  long grown = 0;
  for (auto _ : state) {
    const long before = PeakResidentKib();
    // Once without credentials and once with a guessed password.
    for (const char* password : {"", " 00000000000000000000000000000000"}) {
      const std::string command = "/usr/bin/python3 " VELMORA_SOURCE_DIR "/tests/peers/local_peer.py --as stranger " +
                                  std::to_string(port) + " 2000 60000" + password + " > /dev/null";
      if (std::system(command.c_str()) != 0) state.SkipWithError("the message was taken");
    }
    grown = std::max(grown, PeakResidentKib() - before);
  }
  state.counters["peak_growth_kib"] = double(grown);
  if (grown > 8 * 1024) state.SkipWithError("the peak resident size grew by more than 8 MB");
}
BENCHMARK(BM_StrangersLargeMessage)->Iterations(1)->UseRealTime();

}  // namespace
