#include "core/text/CodePage1251.h"
#include "templates/engine/CTemplate.h"
#include "templates/headers/HeaderValues.h"
#include "templates/rtf/ReplaceAll.h"

namespace {

// Record values go into a file name: none of them may choose a folder or a drive.
void WithoutPathSeparators(std::string& value) {
  for (char& c : value) {
    if (c == '/' || c == '\\' || c == ':') c = '_';
  }
}

}  // namespace

std::u16string CTemplate::DocumentName(std::u16string mask) {
  std::string text = ToCp1251(mask);
  if (text.empty()) {
    switch (mode_) {
      case TemplateMode::kRtf:
        text = RtfHeaderValue("Mask", text_, 30);
        break;
      case TemplateMode::kHtml:
        text = HtmlHeaderValue("Mask", text_);
        break;
      case TemplateMode::kText:
      case TemplateMode::kNone:
        text = PlainHeaderValue("Mask", text_);
        break;
    }
  }
  CTemplate name;
  name.SetFieldTextFilter(WithoutPathSeparators);
  name.Run(text, mode_);
  std::string filled = name.FillPlain();
  ReplaceAll(filled, "\\\\", "\\");
  return FromCp1251(filled);
}

std::string CTemplate::DocumentNameA(std::u16string mask) {
  return ToCp1251(DocumentName(std::move(mask)));
}
