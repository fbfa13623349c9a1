// Speed of a picture export (target: a 4000 × 3000 JPEG of the formula with both labels,
// drawing and encoding, in under 1.5 s).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QPainter>
#include <filesystem>
#include <string>

#include "astro/formula/CChartDoc.h"
#include "support/BenchApplication.h"
#include "ui/blocks/CQFWnd.h"
#include "ui/dialogs/PictureExport.h"
#include "ui/drawing/COstrelDC.h"

namespace {

void BM_FormulaJpegOf4000x3000(benchmark::State& state) {
  EnsureBenchApplication();
  CChartDoc doc;
  doc.Chart.Name = u"Анна Петрова";
  doc.Chart.LocalMoment.Set(1990, 7, 15, 12, 0, 0, true, false);
  doc.BuildFormula();
  QWidget host;
  CQFWnd window;
  window.Create(&host);
  window.SetDocument(&doc);
  window.setGeometry(0, 0, 800, 600);
  window.Rescale(-1, -1, true);
  window.LayoutPlanets(true);
  stPictureSettings settings;
  settings.sizeMode = 1;
  settings.width = 4000;
  settings.height = 3000;
  settings.showName = true;
  settings.showDate = true;
  std::string folder = (std::filesystem::temp_directory_path() / "velmora-picture-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::u16string path = (std::filesystem::path(folder) / "formula.jpg").u16string();
  for (auto _ : state) {
    COstrelDC surface;
    const bool made = ComposePicture(surface, settings, doc.Chart,
                                     [&window](QPainter& painter, int width, int height) {
                                       window.DrawTo(painter, width, height);
                                     });
    if (!made || !surface.SaveImage(path, 90)) state.SkipWithError("not written");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FormulaJpegOf4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
