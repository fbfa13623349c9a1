#pragma once

#include <string_view>

#include "templates/expressions/OutputMode.h"

// The kind of a template file (0 RTF, 1 HTML, 2 plain text), and the mode in which the template
// engine reads and writes it.
using TemplateMode = TemplateOutputMode;

// The extension of a document made in `mode`: "rtf", "htm" or "txt".
std::u16string_view DocumentExtension(TemplateMode mode);
