// Record bases of the record-base layer: opening a written base, editing its records through
// the change journal.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/store/MemoryPools.h"
#include "platform/OsPath.h"
#include "support/BenchScratch.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/RecordBaseState.h"
#include "templates/tests/tables/RecordBaseFixture.h"

namespace {

namespace fs = std::filesystem;

// Times two operations on one written base: opening it, and changing a text field in each record
// of one table. The base file is written on first use and shared by both cases. They work through
// the global field set, which is reset together with the memory pools before each open, so no
// iteration starts from the state left by the last.
constexpr int kRecords = 10000;
constexpr int kTables = 10;

// The run's scratch folder, also the lock folder.
const fs::path& Folder() {
  static const bool lockFolderSet = [] {
    // The static initialiser sets the variable once, before the first path from this folder is
    // handed out.
    return setenv("XDG_RUNTIME_DIR", BenchScratchFolder().c_str(), 1) == 0;
  }();
  (void)lockFolderSet;
  return BenchScratchFolder();
}

// The written base of kRecords records in kTables tables, once per run.
const std::u16string& BasePath() {
  static const std::u16string path = [] {
    const std::u16string written = platform::FromOsPath((Folder() / "Клиенты.vbs").string());
    basetest::BaseShape shape;
    shape.records = kRecords;
    shape.changeLog = false;
    // 10 - 4 gives six extra tables.
    shape.extraTables = kTables - 4;
    if (!basetest::WriteBase(written, shape)) std::abort();
    return written;
  }();
  return path;
}

void OpenFreshBase() {
  basetest::ResetFieldSet();
  ResetMemoryPools();
  CFieldSet& fields = GlobalFieldSet();
  fields.userLogin = u"tester";
  fields.OpenBase(BasePath());
}

void BM_OpenBase(benchmark::State& state) {
  // Writes the base before the loop, so that the first iteration does not time its creation.
  BasePath();
  for (auto _ : state) {
    state.PauseTiming();
    basetest::ResetFieldSet();
    ResetMemoryPools();
    state.ResumeTiming();
    CFieldSet& fields = GlobalFieldSet();
    fields.userLogin = u"tester";
    benchmark::DoNotOptimize(fields.OpenBase(BasePath()));
  }
  // Checks the base left open by the last iteration, so it must come before the reset below.
  if (GlobalFieldSet().Registry().at(basetest::kTableA)->Count() != kRecords) {
    state.SkipWithError("the base did not open with its records");
  }
  basetest::ResetFieldSet();
}
BENCHMARK(BM_OpenBase)->Unit(benchmark::kMillisecond);

void BM_RecordEdits(benchmark::State& state) {
  const uint32_t name = basetest::Key(u"NM");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenFreshBase();
    CRecordList& clients = *GlobalFieldSet().Registry().at(basetest::kTableA);
    // The counter gives each iteration its own text, ending in 1, then 2 and so on.
    const std::u16string text = u"Правка " + platform::FromOsPath(std::to_string(++round));
    clients.First();
    state.ResumeTiming();
    int changed = 0;
    for (int i = 0; i < kRecords; ++i) {
      // The results are summed, and the total must reach kRecords for the iteration to count as
      // good.
      changed += clients.SetText(name, text);
      clients.Next();
    }
    if (changed != kRecords) state.SkipWithError("a change was refused");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
  basetest::ResetFieldSet();
}
BENCHMARK(BM_RecordEdits)->Unit(benchmark::kMillisecond);

}  // namespace
