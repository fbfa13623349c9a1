#pragma once

#include <string>
#include <string_view>

#include "templates/report/TemplateMode.h"

// The header values of a template file that its list entry keeps (code page 1251).
struct TemplateHeaders {
  std::string type;      // "Type"
  std::string category;  // "Ctg"
  std::string mask;      // "Mask"
  std::string report;    // "Report": "1" for a form
  std::string share;     // "Share": read only when asked for
};

// Reads the header values of a template text: RTF and plain-text templates through the RTF
// reader (bracket groups, then the document's own properties), HTML through the HTML reader.
// With `withShare` the value "Share" is read too.
TemplateHeaders ReadTemplateHeaders(std::string_view text, TemplateMode mode,
                                    bool withShare = false);
