// The local link of the update client served by the listener: a DEALER on 127.0.0.1, as the
// updater, sends job requests and reads the start-download answers, each message handled under
// the store lock (target at least 5,000 round trips/s).

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zmq.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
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

void BM_LocalJobRequests(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("velmora-update-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path packed = frametest::PackUpdaterProgram(folder, "#!/bin/sh\nexit 0\n");
  if (packed.empty() || CSxArr::OpenOwnImage(platform::FromOsPath(packed.string())) != CSxArr::kOk) {
    state.SkipWithError("no archive");
    return;
  }
  QuietHost host;
  MessagingRuntime runtime;
  CUpdateClient client(runtime, host);
  if (runtime.StartSecureChannel() != 0) {
    state.SkipWithError("no channel");
    return;
  }
  std::atomic<bool> opened{false};
  runtime.Post([&] { opened = client.OpenLocalPort(); });
  for (int i = 0; i < 5000 && client.LocalPort() == 0 && !opened; ++i) usleep(1000);
  const int port = client.LocalPort();
  if (port == 0 || !LaunchUpdater(static_cast<uint16_t>(port), "127.0.0.1")) {
    state.SkipWithError("no local port or no updater");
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
  zmq_connect(dealer, ("tcp://127.0.0.1:" + std::to_string(port)).c_str());
  const Guid session = LocalSessionId();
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
  runtime.StopSecureChannel();
  EndUpdaterLaunch();
  CSxArr::Instance().Close();
  std::error_code error;
  fs::remove_all(folder, error);
}
BENCHMARK(BM_LocalJobRequests)->UseRealTime();

}  // namespace
