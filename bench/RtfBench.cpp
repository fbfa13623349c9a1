// Speed of the RTF writer (targets: escaping 1 MB of mixed Cyrillic and Latin text and decoding
// 1 MB of RTF as LibreOffice writes it, each in under 10 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "core/text/CodePage1251.h"
#include "templates/rtf/RtfText.h"

namespace {

constexpr size_t kMegabyte = 1 << 20;

std::string MixedText() {
  const std::string words =
      ToCp1251(u"Иванов Иван 1980 г., Москва; Formula type 6 — орбита 3, «Ёлка» и ёжик. ");
  std::string text;
  while (text.size() < kMegabyte) text += words;
  text.resize(kMegabyte);
  return text;
}

// Paragraphs as LibreOffice writes them: Unicode escapes with hex fallbacks, groups, control
// words and source line breaks.
std::string LibreOfficeRtf() {
  const std::string paragraph =
      "\\pard\\plain \\s0\\rtlch\\af8\\afs24\\alang1081 \\ltrch\\lang1033\\langfe2052\\hich\\af3"
      "\\loch\\nowidctlpar\\hyphpar0\\ltrpar\\cf0\\f3\\fs24\\lang1033\\kerning1\\dbch\\af6"
      "\\langfe2052\\ql\\ltrpar{\\hich\\af5\\loch\\lang1049\\f5\\loch\n"
      "\\u1048\\'3f\\u1074\\'3f\\u1072\\'3f\\u1085\\'3f\\u1086\\'3f\\u1074\\'3f }{\\hich\\af5"
      "\\loch\\f5\\loch\n1980 \\u1025\\'3f\\u1105\\'3f \\{x\\} \\\\ a\\tab b\\u8220\\'93q"
      "\\u8221\\'94\\u8212\\'97}{\\*\\bkmkstart n1}{\\*\\bkmkend n1}\n\\par ";
  std::string rtf = "{\\rtf1\\ansi\\deff3\\adeflang1025\n";
  while (rtf.size() < kMegabyte) rtf += paragraph;
  rtf += "}";
  return rtf;
}

void BM_RtfEscape(benchmark::State& state) {
  const std::string text = MixedText();
  for (auto _ : state) benchmark::DoNotOptimize(RtfEscapeText(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RtfEscape)->Unit(benchmark::kMillisecond);

void BM_RtfToPlain(benchmark::State& state) {
  const std::string rtf = LibreOfficeRtf();
  for (auto _ : state) benchmark::DoNotOptimize(RtfToPlain(rtf));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_RtfToPlain)->Unit(benchmark::kMillisecond);

}  // namespace
