// Start-up of the program from the shipped archive appended to this program: the whole run up to
// the first shown window, and the main frame's construction and creation with the full atlas
// and a record history of 5,000 records.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPrinter>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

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
#include "ui/app/CMainFrame.h"
#include "ui/app/PrinterProvider.h"
#include "ui/app/Run.h"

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
  const fs::path folder = g_home / "state" / "Velmora";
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

}  // namespace

int main(int argc, char** argv) {
  // A home of its own, so that the run reads and writes nothing of the user's.
  char pattern[] = "/tmp/velmora-bench-XXXXXX";
  g_home = mkdtemp(pattern);
  for (const char* name : {"config", "data", "state", "program"}) {
    fs::create_directories(g_home / name);
  }
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_home / "data").c_str(), 1);
  setenv("XDG_STATE_HOME", (g_home / "state").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_home);
  return 0;
}
