// Fuzz target for the RTF and HTML decoders and the brace balancer (template texts are outside
// data): no crash, no read outside the input, balanced braces from BalanceRtfBraces, and the
// escapers' output read back by the decoders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "templates/fuzz/rtf/RtfBracesBalanced.h"
#include "templates/rtf/HtmlText.h"
#include "templates/rtf/RtfText.h"
#include "tests/support/FuzzSupport.h"

using testsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied, so that a read past the text is one past the fuzzer's exact block.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string_view text(input);

  RtfToPlain(text);
  RtfToPlainFull(text);
  HtmlToPlain(text);
  const std::string balanced = BalanceRtfBraces(text);
  Require(RtfBracesBalanced(balanced), "BalanceRtfBraces left unbalanced braces");
  Require(BalanceRtfBraces(balanced) == balanced, "BalanceRtfBraces of a balanced text changed it");

  // Text without markup characters comes back from its escaped forms.
  std::string plain;
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && c != '\\' && c != '{' && c != '}' && c != '<' && c != '>' && c != '&' &&
        c != '"' && (byte < 145 || byte > 151) && byte != 160) {
      plain += c;
    }
  }
  Require(RtfToPlain(RtfEscapeText(plain)) == plain, "RTF escape did not read back");
  Require(HtmlToPlain(HtmlEscapeText(plain)) == plain, "HTML escape did not read back");
  return 0;
}
