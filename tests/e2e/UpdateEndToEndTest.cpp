// The whole update road on 127.0.0.1: velmora asks the service for a newer version, the user
// agrees, velmora writes its updater out of its archive and starts it, the updater downloads
// and checks the program, asks for the restart, velmora finishes and closes, and the updater
// replaces velmora's file and starts the new one.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "messaging/channel/ClientCertificate.h"
#include "platform/OsPath.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kServiceScript[] = VELMORA_SOURCE_DIR "/tests/peers/update_service.py";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::u16string Wide(const std::string& text) { return platform::FromOsPath(text); }

// Waits up to `seconds` for `done`.
template <typename Done>
bool WaitFor(Done done, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A program of the run: started with this process's environment, its output into a file;
// killed at destruction when it still runs.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const fs::path& output) {
    std::vector<char*> pointers;
    for (const std::string& item : argv) pointers.push_back(const_cast<char*>(item.c_str()));
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, pointers.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Waits up to `seconds` for the end; its exit status, -1 when it was killed or did not end.
  int Wait(int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (Clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// How many TCP sockets of process `pid` listen.
int ListeningSockets(pid_t pid) {
  std::vector<std::string> listening;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode;
      if (state == "0A") listening.push_back("socket:[" + inode + "]");
    }
  }
  int count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string link = fs::read_symlink(entry.path(), error).string();
    for (const std::string& socket : listening) count += link == socket;
  }
  return count;
}

enum class Service { kStandIn, kPython };

struct Scenario {
  const char* name;
  Service service;
  bool goodCrc;
};

class UpdateEndToEndTest : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    // The client certificate in the common folder; the service admits its public file.
    ASSERT_TRUE(ProgramCertificate());
    // The stand-in reads every certificate of the folder, pyzmq's authenticator "*.key" only.
    fs::copy_file(common_ / "QFCert" / "proxy.cert", allowed_ / "client.key");
    // The served program: a script that leaves a marker.
    served_ = testsupport::MakeScratchFolder("served") / "velmora";
    std::ofstream(served_, std::ios::binary)
        << "#!/bin/sh\n# the new velmora\necho \"started $#\" > '" << marker_.string() << "'\n";
    // The copy of the packed program that the run updates.
    program_ = programFolder_ / "velmora";
    fs::copy_file(VELMORA_PROGRAM, program_);
    fs::permissions(program_, fs::perms(0755));
    original_ = FileText(program_);
    // The web host of the service's address.
    std::ofstream(webFolder_ / "service_ip.txt") << "127.0.0.1";
  }

  // Starts the service of the scenario; false when it did not come up.
  bool StartService() {
    const Scenario& scenario = GetParam();
    std::vector<std::string> argv;
    if (scenario.service == Service::kStandIn) {
      argv = {VELMORA_FAKE_SERVICE, allowed_.string(), serviceState_.string(), served_.string(),
              "1040039", scenario.goodCrc ? "good" : "bad-crc", "100"};
    } else {
      argv = {"/usr/bin/python3", kServiceScript, allowed_.string(), "1000000", "100",
              served_.string(), "100", "1040039"};
    }
    service_ = std::make_unique<Child>(argv, work_ / "service.out");
    if (!service_->Started()) return false;
    if (scenario.service == Service::kStandIn) {
      return WaitFor([&] { return fs::exists(serviceState_ / "port.txt"); }, 30);
    }
    // The python service prints "PORT PUBLIC_KEY" first.
    std::string line;
    if (!WaitFor(
            [&] {
              line = FileText(work_ / "service.out");
              return line.find('\n') != std::string::npos;
            },
            30)) {
      return false;
    }
    line.resize(line.find('\n'));
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) return false;
    std::ofstream(serviceState_ / "port.txt") << line.substr(0, blank);
    std::ofstream(serviceState_ / "key.txt") << line.substr(blank + 1);
    return true;
  }

  // The settings of the run, in the settings file that both programs read.
  void WriteSettings(const testsupport::HttpTestServer& web) {
    RegWriteBool(kRegAutoUpdate, true);
    RegWriteString(kRegUpdateAddressUrl, Wide(web.Base("normal") + "service_ip.txt"));
    RegWriteString(kRegUpdateServicePort, Wide(FileText(serviceState_ / "port.txt")));
    RegWriteString(kRegUpdateServiceKey, Wide(FileText(serviceState_ / "key.txt")));
    RegWriteString(kRegUpdateCaFile, Wide(web.CaFile().string()));
  }

  // The boxes both programs showed, one line each.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> lines;
    std::ifstream in(boxLog_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string Diagnosis() const {
    return "velmora:\n" + FileText(work_ / "velmora.out") + "\nservice:\n" +
           FileText(work_ / "service.out") + FileText(serviceState_ / "received.txt") +
           "\nboxes:\n" + FileText(boxLog_);
  }

  // Temporary download files left beside the program.
  std::vector<fs::path> TempFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(programFolder_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("MRT", 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

  fs::path work_ = testsupport::MakeScratchFolder("e2e");
  fs::path common_ = testsupport::MakeScratchFolder("common");
  testsupport::ScopedEnv commonEnv_{"VELMORA_COMMON_DIR", common_.string()};
  fs::path allowed_ = testsupport::MakeScratchFolder("allowed");
  fs::path serviceState_ = testsupport::MakeScratchFolder("service");
  fs::path webFolder_ = testsupport::MakeScratchFolder("web");
  fs::path programFolder_ = testsupport::MakeScratchFolder("program");
  fs::path marker_ = work_ / "marker.txt";
  fs::path boxLog_ = work_ / "boxes.txt";
  fs::path served_;
  fs::path program_;
  std::string original_;
  std::unique_ptr<Child> service_;
  testsupport::ScopedEnv platform_{"QT_QPA_PLATFORM", "offscreen"};
  testsupport::ScopedEnv answers_{"VELMORA_SCRIPTED_ANSWERS", "6,6"};
  testsupport::ScopedEnv log_{"VELMORA_SCRIPTED_LOG", boxLog_.string()};
  // A sanitised updater on a loaded machine can take longer than the usual wait to confirm.
  testsupport::ScopedEnv confirm_{"VELMORA_CONFIRM_TIME_MS", "60000"};
};

TEST_P(UpdateEndToEndTest, UpdatesTheProgramOnLoopback) {
  ASSERT_TRUE(StartService()) << Diagnosis();
  testsupport::HttpTestServer web(webFolder_);
  ASSERT_TRUE(web.Running());
  WriteSettings(web);

  Child velmora({program_.string()}, work_ / "velmora.out");
  ASSERT_TRUE(velmora.Started());
  const char* dataHome = getenv("XDG_DATA_HOME");
  ASSERT_NE(dataHome, nullptr);
  const fs::path updater = fs::path(dataHome) / "Velmora" / "marloupdate";

  if (GetParam().goodCrc) {
    EXPECT_EQ(velmora.Wait(75), 0) << Diagnosis();
    ASSERT_TRUE(WaitFor([&] { return FileText(marker_) == "started 0\n"; }, 15)) << Diagnosis();
    EXPECT_EQ(FileText(program_), FileText(served_));
    EXPECT_TRUE(fs::exists(updater));
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u) << Diagnosis();
    EXPECT_EQ(boxes[0].rfind("0x44\t", 0), 0u) << boxes[0];  // the newer-version question
    EXPECT_EQ(boxes[1],
              "0x1044\tЗагрузка обновлений velmora\tДля завершения обновления требуется "
              "перезапустить программу velmora.\\nВыполнить перезапуск?");
  } else {
    // The updater gives up; velmora hears the bye and goes on running until stopped.
    ASSERT_TRUE(WaitFor(
        [&] {
          const auto boxes = Boxes();
          return !boxes.empty() &&
                 boxes.back() == "0x40\tОшибка загрузки\tНе удалось выполнить загрузку файла.";
        },
        70))
        << Diagnosis();
    // Velmora hears the bye and gives up its local port (the probe sees the service's port).
    EXPECT_GE(ListeningSockets(service_->Pid()), 1);
    EXPECT_TRUE(WaitFor([&] { return ListeningSockets(velmora.Pid()) == 0; }, 15)) << Diagnosis();
    velmora.Stop();
    EXPECT_EQ(FileText(program_), original_);
    EXPECT_FALSE(fs::exists(marker_));
  }
  EXPECT_TRUE(TempFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Services, UpdateEndToEndTest,
                         ::testing::Values(Scenario{"StandIn", Service::kStandIn, true},
                                           Scenario{"Python", Service::kPython, true},
                                           Scenario{"WrongFileCrc", Service::kStandIn, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
