// Start-up of the program from the shipped archive appended to this program: a cold start (a new
// process each repetition) to the first shown window beside a bare window with an MDI area
// started the same way (target: at most 1.2 times the bare window, counter floor_ratio); the
// velmora program itself started to its first record window painted, beside a Qt window with
// menus, an MDI area and a child of text in two faces started to its first paint (target: at
// most twice that floor, counter floor_ratio; pinned to one core, within 1.5 times its figure
// on every core); the whole run in this process; and the main
// frame's construction and creation with the full atlas and a record history of 5,000 records.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPrinter>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/SxPaths.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "tests/support/ScopedCores.h"
#include "tests/support/TempHome.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/PrinterProvider.h"
#include "ui/app/RecordPaintMark.h"
#include "ui/app/Run.h"
#include "ui/drawing/FontConfigLoad.h"

namespace {

namespace fs = std::filesystem;

class NoPrinters : public PrinterProvider {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override { return nullptr; }
};

// Answers every box without showing it.
class SilentPresenter : public platform::MessagePresenter {
 public:
  int Show(std::u16string_view, std::u16string_view, unsigned flags) override {
    return platform::FirstButtonOf(flags);
  }
};

fs::path g_home;

// A record history of `count` records in the local data folder (none: no file).
void WriteHistory(int count) {
  CRecordBase base;
  std::u16string text;
  for (int i = 0; i < count; ++i) {
    CPersonRecord record;
    record.SetName(FormatText(u"Запись %05d", i), base);
    text += FormatZetLine(record, base, false);
  }
  const fs::path folder = fs::path(getenv("XDG_STATE_HOME")) / "Velmora";
  fs::create_directories(folder);
  if (count == 0) {
    fs::remove(folder / "CHist.ini");
    return;
  }
  std::ofstream(folder / "CHist.ini", std::ios::binary) << ToCp1251(text);
}

void BM_RunToTheFirstShownWindow(benchmark::State& state) {
  StartupContext context;
  context.printers = std::make_shared<NoPrinters>();
  context.presenter = std::make_shared<SilentPresenter>();
  std::chrono::steady_clock::time_point started;
  double seconds = 0;
  context.observer = [&](RunStep step) {
    if (step != RunStep::kFrameShown) return;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    QTimer::singleShot(0, [] { MainFrame()->close(); });
  };
  for (auto _ : state) {
    started = std::chrono::steady_clock::now();
    if (Run(context) != 1) {
      state.SkipWithError("the run did not start: is this program packed?");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_RunToTheFirstShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The child of a cold start: tells the parent through `fd` once its first window is shown, then
// closes it and ends. `bare`: a main window with an MDI area and nothing else.
int RunColdChild(bool bare, int fd) {
  auto report = [fd] {
    const char byte = 1;
    if (::write(fd, &byte, 1) != 1) std::_Exit(3);
    ::close(fd);
  };
  if (bare) {
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(800, 600);
    window.show();
    report();
    return 0;
  }
  StartupContext context;
  context.printers = std::make_shared<NoPrinters>();
  context.presenter = std::make_shared<SilentPresenter>();
  context.observer = [&](RunStep step) {
    if (step != RunStep::kFrameShown) return;
    report();
    QTimer::singleShot(0, [] { MainFrame()->close(); });
  };
  return Run(context) == 1 ? 0 : 2;
}

// Milliseconds from the spawn of `argv` (with `extraEnv` added to the environment) until it
// writes its one byte to the descriptor whose number stands for "{fd}" in an argument or in
// `extraEnv`; negative when it ended or fell silent for half a minute first. The child is
// killed then.
double MillisecondsToMark(std::vector<std::string> argv, std::string extraEnv) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  // The write end alone goes to the child.
  ::fcntl(pipeFds[1], F_SETFD, 0);
  const std::string fd = std::to_string(pipeFds[1]);
  auto substitute = [&fd](std::string& text) {
    if (const size_t at = text.find("{fd}"); at != std::string::npos) text.replace(at, 4, fd);
  };
  for (std::string& arg : argv) substitute(arg);
  substitute(extraEnv);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** variable = environ; *variable != nullptr; ++variable) env.push_back(*variable);
  if (!extraEnv.empty()) env.push_back(extraEnv.data());
  env.push_back(nullptr);
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, args[0], nullptr, nullptr, args.data(), env.data());
  ::close(pipeFds[1]);
  pollfd wait{pipeFds[0], POLLIN, 0};
  char byte = 0;
  const bool painted =
      spawned == 0 && ::poll(&wait, 1, 30000) == 1 && ::read(pipeFds[0], &byte, 1) == 1;
  const auto seen = std::chrono::steady_clock::now();
  ::close(pipeFds[0]);
  if (spawned != 0) return -1;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!painted) return -1;
  return std::chrono::duration<double, std::milli>(seen - started).count();
}

// Seconds from the start of a new process of this program (`mode` "bare" or "program") until
// its first window is shown; negative when it failed.
double ColdStart(const char* mode) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  return MillisecondsToMark({self, "--cold-child", mode, "{fd}"}, {}) / 1000;
}

// Each repetition starts the bare window and then the program, each in a new process.
void BM_ColdStartToTheFirstShownWindow(benchmark::State& state) {
  double program = 0;
  double bare = 0;
  for (auto _ : state) {
    const double floor = ColdStart("bare");
    const double seconds = ColdStart("program");
    if (floor < 0 || seconds < 0) {
      state.SkipWithError("a cold start failed: is this program packed?");
      return;
    }
    bare += floor;
    program += seconds;
    state.SetIterationTime(seconds);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare * 1000 / runs;
  state.counters["floor_ratio"] = program / bare;
}
BENCHMARK(BM_ColdStartToTheFirstShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FrameWithTheFullAtlasAndHistory(benchmark::State& state) {
  if (CSxArr::OpenOwnImage(ModuleFilePath()) != CSxArr::kOk) {
    state.SkipWithError("this program is not packed");
    return;
  }
  platform::SetProgramFolder(platform::FromOsPath((g_home / "program").string()) + u"/");
  const int count = int(state.range(0));
  WriteHistory(count);
  SilentPresenter presenter;
  platform::ScopedMessagePresenter scope(presenter);
  auto printers = std::make_shared<NoPrinters>();
  int records = 0;
  for (auto _ : state) {
    CRecordBase history;
    CRecordBase::SetGlobal(&history);
    {
      CMainFrame frame({}, printers);
      frame.Create();
      records = history.Count();
    }
    CRecordBase::SetGlobal(nullptr);
  }
  if (records != count) state.SkipWithError("the history was not read");
}
BENCHMARK(BM_FrameWithTheFullAtlasAndHistory)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

double FloorToFirstPaint() { return MillisecondsToMark({VELMORA_PAINT_FLOOR, "{fd}"}, {}); }

double ProgramToFirstRecordPaint() {
  return MillisecondsToMark({VELMORA_PROGRAM},
                                  std::string(kFirstPaintFdVariable) + "={fd}");
}

// Each repetition starts the floor and the program, each in a new process, after one start of
// each that is not counted (the page cache filled, the program's first-run files written). The
// argument: the cores the two run on (0: all of them); the started processes inherit them.
void BM_ColdStartToTheFirstRecordWindowPainted(benchmark::State& state) {
  const testsupport::ScopedCores cores(static_cast<int>(state.range(0)));
  if (FloorToFirstPaint() < 0 || ProgramToFirstRecordPaint() < 0) {
    state.SkipWithError("the floor or the program did not paint: is velmora built?");
    return;
  }
  double program = 0;
  double floor = 0;
  for (auto _ : state) {
    const double floorMs = FloorToFirstPaint();
    const double programMs = ProgramToFirstRecordPaint();
    if (floorMs < 0 || programMs < 0) {
      state.SkipWithError("a start did not reach its first paint");
      return;
    }
    floor += floorMs;
    program += programMs;
    state.SetIterationTime(programMs / 1000);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["floor_ms"] = floor / runs;
  state.counters["floor_ratio"] = program / floor;
}
BENCHMARK(BM_ColdStartToTheFirstRecordWindowPainted)
    ->ArgName("cores")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A home and temporary folder of its own, so that the run reads and writes nothing of the
  // user's; removed with all it holds at the end.
  static const testsupport::TempHome home(testsupport::TempHome::Temporary::kOwn);
  g_home = home.Root();
  fs::create_directories(g_home / "program");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The cold program starts as the program's entry does.
  if (argc == 4 && std::string(argv[1]) == "--cold-child" && std::string(argv[2]) == "program") {
    StartLoadingFontConfig();
  }
  QApplication app(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--cold-child") {
    return RunColdChild(std::string(argv[2]) == "bare", std::atoi(argv[3]));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
