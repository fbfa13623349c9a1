// Speed and memory of printing (targets: one page with every block at 600 dpi into a PDF
// under 2 s with a peak resident memory under 300 MB; printing n open records grows linearly,
// at the same pages per second).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QPrinter>
#include <filesystem>
#include <memory>

#include "astro/records/CRecordBase.h"
#include "support/BenchApplication.h"
#include "support/BenchScratch.h"
#include "support/BenchArchive.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/app/PrintFlags.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/views/OpenViews.h"

namespace {

// A PDF printer on A4 at 600 dots per inch writing into the temporary folder.
class PdfPrinter : public PrinterProvider {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(600);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(
        (BenchScratchFolder() / "print.pdf").string()));
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
  }
};

// Confirms every print dialog.
class AcceptingDialogs : public DialogProvider {
 public:
  int RunModal(QDialog&) override { return kDialogCancelled; }
  std::optional<std::u16string> ChooseSaveFile(QWidget*, const stSaveFileQuestion&) override {
    return std::nullopt;
  }
  std::optional<std::u16string> ChooseFolder(QWidget*, std::u16string_view,
                                             std::u16string_view) override {
    return std::nullopt;
  }
  bool RunPrintDialog(QWidget*, QPrinter&) override { return true; }
};

// Peak resident memory of the process, megabytes.
double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// Prints `records` open records with every block (57607 for one, 32838 for more).
void PrintOpenRecords(benchmark::State& state, int records) {
  EnsureBenchApplication();
  if (!SetUpFromTheArchive(state)) return;
  PrintFlags().fill(true);
  CRecordBase history;
  CRecordBase::SetGlobal(&history);
  const std::shared_ptr<DialogProvider> previous =
      SetDialogProvider(std::make_shared<AcceptingDialogs>());
  {
    CMainFrame frame({}, std::make_shared<PdfPrinter>());
    ShowFrameWithViews(frame, records);
    const int command = records == 1 ? kCmdPrint : kCmdPrintAllOpen;
    for (auto _ : state) {
      frame.Dispatch(command);
      benchmark::ClobberMemory();
    }
    state.counters["peak_MB"] = PeakResidentMegabytes();
    // Pages per second: the same for every count when printing grows linearly.
    state.counters["pages"] =
        benchmark::Counter(records, benchmark::Counter::kIsIterationInvariantRate);
    SetMainFrame(nullptr);
  }
  SetDialogProvider(previous);
  CRecordBase::SetGlobal(nullptr);
}

void BM_PrintOnePage(benchmark::State& state) { PrintOpenRecords(state, 1); }
BENCHMARK(BM_PrintOnePage)->Unit(benchmark::kMillisecond);

void BM_PrintAllOpen(benchmark::State& state) { PrintOpenRecords(state, int(state.range(0))); }
// Short enough for the one-iteration smoke run; add ->Arg(20) for the full comparison.
BENCHMARK(BM_PrintAllOpen)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
