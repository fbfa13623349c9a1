// Speed of the report export (targets: the first scan of a templates folder of 100 RTF, text
// and HTML templates of 50 KB each under 30 ms; Rec_Port filled against a chart without
// pictures under 2 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "astro/tests/ChartLineFixture.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"
#include "support/BenchScratch.h"
#include "templates/charts/ChartFieldProvider.h"
#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateFiles.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/report/TemplateMode.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/charts/FakeChartSource.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTemplateBytes = 50 * 1024;
constexpr int kTemplates = 100;

// A program folder whose DOT/ holds 100 templates of 50 KB, a third of each kind, their
// header values at the start and fields on every line after them.
fs::path MakeTemplatesFolder() {
  const fs::path program = BenchScratchFolder() / "scan-program";
  fs::create_directories(program / "DOT");
  const std::string rtfLine =
      "\\pard\\plain\\f0\\fs24 [FD.NAM] \\'c8\\'e2\\'e0\\'ed [FD.BDY|2] [FD.P.SUN.SGN]\\par\r\n";
  const std::string textLine = "[FD.NAM] [FD.BDY|2] [FD.PLC]\r\n";
  const std::string htmlLine = "<p>[FD.NAM] [FD.BDY|2] [FD.PLC]</p>\r\n";
  for (int i = 0; i < kTemplates; ++i) {
    std::string body;
    std::string name = std::to_string(100 + i);
    if (i % 3 == 0) {
      body =
          "{\\rtf1\\ansi\\ansicpg1251\\deff0\r\n{\\*\\userprops{\\propname Type}\\proptype30"
          "{\\staticval \\'ca\\'e0\\'f0\\'f2\\'e0}{\\propname Ctg}\\proptype30{\\staticval Test}"
          "{\\propname Mask}\\proptype30{\\staticval [FD.NAM]}}\r\n";
      while (body.size() < kTemplateBytes) body += rtfLine;
      body += "}";
      name += ".rtf";
    } else if (i % 3 == 1) {
      body = "[Type|Test][Ctg|Test][Mask|[FD.NAM]]\r\n";
      while (body.size() < kTemplateBytes) body += textLine;
      name += ".txt";
    } else {
      body = "<html><body>[Type|Test][Ctg|Test]\r\n";
      while (body.size() < kTemplateBytes) body += htmlLine;
      body += "</body></html>";
      name += ".htm";
    }
    std::ofstream(program / "DOT" / name, std::ios::binary) << body;
  }
  return program;
}

// Every iteration is the first scan of a new field set.
void BM_ScanTemplates(benchmark::State& state) {
  static const fs::path program = MakeTemplatesFolder();
  platform::SetProgramFolder(platform::FromOsPath(program.string()) + u"/");
  int listed = 0;
  for (auto _ : state) {
    CFieldSet fields;
    listed = fields.ScanTemplates();
    benchmark::DoNotOptimize(fields.reportTemplates.data());
  }
  if (listed != kTemplates) {
    state.SkipWithError(("listed " + std::to_string(listed) + " of 100").c_str());
  }
}
BENCHMARK(BM_ScanTemplates)->Unit(benchmark::kMillisecond);

// The shipped Rec_Port read and filled for one open record whose pictures cannot be made, as
// the record export does before it writes the document.
void BM_ExportRecPort(benchmark::State& state) {
  charttest::FakeChartSource source;
  source.charts.push_back(chartline::FixtureChart());
  source.failRender = true;
  ChartFieldProvider provider(source);
  InstallFieldProvider(&provider);
  GlobalFieldSet().SetRecordPosition(0);
  const std::u16string path = platform::FromOsPath(VELMORA_DOT_DIR "/Rec_Port.rtf");
  std::string filled;
  for (auto _ : state) {
    std::string text;
    if (!ReadRtfFileBytesW(path, text)) break;
    CTemplate document;
    document.Run(text, TemplateMode::kRtf);
    filled = document.Fill();
    benchmark::DoNotOptimize(filled.data());
  }
  InstallFieldProvider(nullptr);
  if (filled.find("[FD.") != std::string::npos || filled.find("\\'c8\\'e2\\'e0\\'ed") == std::string::npos) {
    state.SkipWithError("Rec_Port not filled");
  }
}
BENCHMARK(BM_ExportRecPort)->Unit(benchmark::kMillisecond);

}  // namespace
