// Speed of the template engine: a report filled from its template, a deeply nested template
// refused, and a large RTF template read with its line breaks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/text/CodePage1251.h"
#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateFiles.h"
#include "templates/rtf/RtfText.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/engine/TemplateFakes.h"

namespace {

namespace fs = std::filesystem;
using namespace templatetest;

// A report: a dozen fields in the head, then a table row of 7 fields repeated per record.
std::string ReportTemplate() {
  std::string body;
  for (int n = 0; n < 12; ++n) body += "\\b [FD.NAM]\\b0  [IIF(X, 'yes', 'no')]\\par ";
  body += "\\trowd";
  for (int cell = 1; cell <= 7; ++cell) body += "\\cellx" + std::to_string(cell * 1200);
  body += "\\intbl [<]";
  for (int cell = 0; cell < 7; ++cell) body += "[FD.NAM]\\cell ";
  body += "[>]\\row \\pard\\par ";
  return MakeRtfDocument(body);
}

void BM_FillReport(benchmark::State& state) {
  GlobalFieldSet();
  NameProvider provider;
  provider.bools[u"X"] = true;
  std::vector<std::u16string> names;
  for (int n = 0; n < 15; ++n) names.push_back(u"Иванов " + FromCp1251(std::to_string(n)));
  NameWalk walk(provider, names);
  const std::string text = ReportTemplate();
  for (auto _ : state) {
    CTemplate tpl;
    tpl.Run(text, TemplateMode::kRtf);
    benchmark::DoNotOptimize(tpl.Fill());
  }
}
BENCHMARK(BM_FillReport)->Unit(benchmark::kMillisecond);

// A template of 150 nested repeat blocks over three open record windows, filled until the
// document bound refuses it (target: 100 ms).
void BM_RefuseDeepNesting(benchmark::State& state) {
  GlobalFieldSet();
  OpenRecordWalkScope windows(3);
  std::string text;
  for (int i = 0; i < 150; ++i) text += "[<]";
  text += "['x']";
  for (int i = 0; i < 150; ++i) text += "[>]";
  for (auto _ : state) {
    CTemplate tpl;
    tpl.Run(text, TemplateMode::kText);
    benchmark::DoNotOptimize(tpl.Fill());
    if (!tpl.Overflowed()) {
      state.SkipWithError("the deep template was not refused");
      break;
    }
  }
}
BENCHMARK(BM_RefuseDeepNesting)->Unit(benchmark::kMillisecond);

// A 1 MB RTF file made of the paragraphs of a template LibreOffice saved.
void BM_ReadRtfFile(benchmark::State& state) {
  std::ifstream source(std::string(VELMORA_SOURCE_DIR) +
                           "/templates/tests/engine/data/AgeTemplate.rtf",
                       std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  const std::size_t bodyStart = saved.find("\\pgndec\\pard");
  const std::size_t bodyEnd = saved.rfind('}');
  if (bodyStart == std::string::npos || bodyEnd == std::string::npos) {
    state.SkipWithError("the saved template is missing");
    return;
  }
  const std::string paragraphs = saved.substr(bodyStart, bodyEnd - bodyStart);
  std::string large = saved.substr(0, bodyStart);
  while (large.size() < (1u << 20)) large += paragraphs;
  large += "}";
  const fs::path path = fs::temp_directory_path() / ("rtf-bench-" + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary) << large;
  const std::u16string name = FromCp1251(path.string());
  for (auto _ : state) {
    std::string text;
    if (!ReadRtfFileBytesW(name, text)) state.SkipWithError("the file was not read");
    benchmark::DoNotOptimize(text);
  }
  fs::remove(path);
  state.SetBytesProcessed(state.iterations() * int64_t(large.size()));
}
BENCHMARK(BM_ReadRtfFile)->Unit(benchmark::kMillisecond);

}  // namespace
