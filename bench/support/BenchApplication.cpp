#include "support/BenchApplication.h"

#include <QApplication>
#include <QPrinter>
#include <memory>

#include "astro/records/CRecordBase.h"
#include "support/BenchArchive.h"

#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/SymbolFonts.h"
#include "ui/views/OpenViews.h"

void EnsureBenchApplication(bool drawingReady) {
  // Left to the end of the process: destroyed among the static objects, the application would
  // outlive Qt's own thread storage.
  [[maybe_unused]] static QApplication* const app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velmora-bench";
    static char* argv[] = {name, nullptr};
    auto* made = new QApplication(argc, argv);
    InstallFontSubstitutions();
    LoadSymbolFonts();
    return made;
  }();
  if (drawingReady) SetDrawingReady(true);
}

void ShowFrameWithViews(CMainFrame& frame, int views, int width, int height) {
  frame.Create();
  SetMainFrame(&frame);
  frame.resize(width, height);
  frame.show();
  QApplication::processEvents();
  while (OpenViewCount() < views) {
    frame.Dispatch(kCmdNewRecord);
    QApplication::processEvents();
  }
}

namespace {

class NoPrinter : public PrinterProvider {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override { return nullptr; }
};

}  // namespace

void WithBenchFrame(benchmark::State& state, int views,
                    const std::function<void(CMainFrame&)>& body, int width, int height) {
  EnsureBenchApplication();
  if (!SetUpFromTheArchive(state)) return;
  CRecordBase history;
  CRecordBase::SetGlobal(&history);
  {
    CMainFrame frame({}, std::make_shared<NoPrinter>());
    ShowFrameWithViews(frame, views, width, height);
    body(frame);
    SetMainFrame(nullptr);
  }
  CRecordBase::SetGlobal(nullptr);
}
