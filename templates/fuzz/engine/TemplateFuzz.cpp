// Fuzz target for the template engine (templates are outside data: they can be downloaded):
// Run and Fill of RTF, HTML and plain-text templates with a fake field provider and walk: no
// crash, no hang, and an RTF document always has balanced braces. The first byte chooses the
// mode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "templates/engine/CTemplate.h"
#include "templates/fuzz/rtf/RtfBracesBalanced.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/engine/TemplateFakes.h"
#include "tests/support/FuzzSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using testsupport::Require;
using namespace templatetest;

// Number of opening brackets.
size_t Brackets(std::string_view text) {
  size_t count = 0;
  for (size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  static const bool fieldSet = (GlobalFieldSet(), true);
  (void)fieldSet;
  // Boxes go to the presenter, not to standard error: a run would write hundreds of megabytes.
  static testsupport::ScriptedPresenter presenter;
  presenter.Clear();
  static NameProvider provider;
  provider.fields[u"FD.RAW"] = u"}{x}";
  provider.bools[u"X"] = true;
  // Every nesting level repeats its block once per record: more than a few levels get one
  // record, so that a run stays short.
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  NameWalk walk(provider, Brackets(input) > 12 ? std::vector<std::u16string>{u"a"}
                                                 : std::vector<std::u16string>{u"a", u"b"});
  const TemplateMode mode = TemplateMode(data[0] % 3);
  CTemplate tpl;
  tpl.Run(input, mode);
  const std::string filled = tpl.Fill();
  if (mode == TemplateMode::kRtf) Require(RtfBracesBalanced(filled), "an RTF document is unbalanced");
  tpl.FillPlain();
  tpl.Run(filled.substr(0, 4096), mode);
  tpl.Fill();
  return 0;
}
