#include "templates/report/FilledTemplate.h"

#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateFiles.h"

bool FillTemplateFile(std::u16string_view path, TemplateMode mode, FilledTemplate& result) {
  std::string text;
  const bool read =
      mode == TemplateMode::kRtf ? ReadRtfFileBytesW(path, text) : ReadFileBytesW(path, text);
  if (!read) return false;
  CTemplate document;
  document.Run(text, mode);
  result.text = document.Fill();
  result.name = document.DocumentName(std::u16string());
  return true;
}
