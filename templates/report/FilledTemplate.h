#pragma once

#include <string>
#include <string_view>

#include "templates/report/TemplateMode.h"

// A template file filled with values, ready to be written as a document.
struct FilledTemplate {
  std::string text;     // the filled document (code page 1251)
  std::u16string name;  // the document name its own "Mask" header value gives
};

// Reads the template file `path` (RTF whole, its line breaks removed; the other modes as they
// are), runs and fills it in `mode` into `result`; false when the file cannot be read, and
// false after the template error box when the document would grow past the fill's bound.
bool FillTemplateFile(std::u16string_view path, TemplateMode mode, FilledTemplate& result);
