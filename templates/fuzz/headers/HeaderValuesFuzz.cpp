// Fuzz target for the header readers (templates are outside data): no crash, no read outside
// the input, one value per key, undecoded values taken from the text itself, and a leading
// group always found first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "templates/headers/HeaderValueList.h"
#include "templates/headers/HeaderValues.h"
#include "tests/support/FuzzSupport.h"

namespace {

using testsupport::Require;

constexpr std::string_view kKeys[] = {"Type|30", "Ctg|30",    "Mask|30",
                                      "RGS|30",  "Report|11", "Share|30"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied, so that a read past the text is one past the fuzzer's exact block.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string_view text(input);

  HeaderValueList values;
  ReadHeaderValues(kKeys, values, text);
  Require(values.Count() == int(std::size(kKeys)), "ReadHeaderValues: not one value per key");
  ReadHtmlHeaderValues(kKeys, values, text);
  Require(values.Count() == int(std::size(kKeys)), "ReadHtmlHeaderValues: not one value per key");

  const std::string plain = PlainHeaderValue("Mask", text);
  Require(plain.empty() || text.find("Mask|" + plain) != std::string_view::npos,
          "PlainHeaderValue: a value not in the text");
  HtmlHeaderValue("Mask", text);
  RtfHeaderValue("Mask", text, 30);
  RtfHeaderValue("Report", text, 11);

  // A group in front of the text is the first group, whatever follows.
  const std::string led = "[Type|x]" + input;
  ReadHeaderValues(kKeys, values, led);
  Require(values[0] == "x", "ReadHeaderValues: the leading group lost");
  Require(PlainHeaderValue("Type", led) == "x", "PlainHeaderValue: the leading group lost");
  return 0;
}
