// Speed of the header readers (target: the five keys of a 1 MB RTF template whose document
// properties stand at its end in under 5 ms; every export's first scan and every catalogue
// reload read all templates).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "templates/headers/HeaderValueList.h"
#include "templates/headers/HeaderValues.h"

namespace {

constexpr size_t kMegabyte = 1 << 20;

// Paragraphs as a word processor writes them, with fields and a condition, then the
// document properties.
std::string PropertiesAtTheEnd() {
  const std::string paragraph =
      "\\pard\\plain \\s0\\rtlch\\af8\\afs24\\alang1081 \\ltrch\\lang1033\\langfe2052\\hich\\af3"
      "\\loch\\nowidctlpar\\ql\\ltrpar{\\hich\\af5\\loch\\lang1049\\f5\\loch\n"
      "\\u1048\\'3f\\u1074\\'3f [FD.NAM] }{\\f5 [FD.P.SUN.SGN] [FD.P.MOON.NAM|20]"
      " [#IF FD.LP > 30]\\u1082\\'3f[#ENDIF]}\n\\par ";
  std::string rtf = "{\\rtf1\\ansi\\deff3\\adeflang1025\n";
  while (rtf.size() < kMegabyte) rtf += paragraph;
  rtf +=
      "{\\*\\userprops {\\propname Type}\\proptype30{\\staticval \\'ca\\'e0\\'f0\\'f2\\'e0}"
      "{\\propname Ctg}\\proptype30{\\staticval Natal}"
      "{\\propname Mask}\\proptype30{\\staticval [FD.NAM]}"
      "{\\propname RGS}\\proptype30{\\staticval 1}"
      "{\\propname Report}\\proptype11{\\staticval 1}}}";
  return rtf;
}

void BM_ReadHeaderValues(benchmark::State& state) {
  constexpr std::string_view kKeys[] = {"Type|30", "Ctg|30", "Mask|30", "RGS|30", "Report|11"};
  const std::string rtf = PropertiesAtTheEnd();
  HeaderValueList values;
  for (auto _ : state) {
    ReadHeaderValues(kKeys, values, rtf);
    benchmark::DoNotOptimize(values);
  }
  if (values[2] != "[FD.NAM]" || values[4] != "1") state.SkipWithError("properties not read");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_ReadHeaderValues)->Unit(benchmark::kMillisecond);

}  // namespace
