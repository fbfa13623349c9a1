#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "templates/report/TemplateInfo.h"

// How a folder of templates is read; the defaults are the report export's.
struct TemplateScanRules {
  // Pattern of the HTML templates.
  std::u16string_view htmlPattern = u"*.htm*";
  // Bytes of an RTF template read for its header values (0: the whole file).
  long long rtfLimit = 0;
  // The header value "Share" gives the entry's share mode.
  bool readShare = false;
};

// The rules of a record base's own catalogue: "*.htm" only, the RTF headers within the first
// 50,000 bytes, the share mode read.
TemplateScanRules BaseCatalogueScanRules();

// Adds the templates of `folder` (ending with "/") to the lists: "*.rtf" (RTF), then "*.txt"
// (plain text), then the HTML pattern, each in name order. A template whose header value "Type"
// is empty is left out; one whose "Report" value is exactly "1" goes to `forms`, the others to
// `reports`. Gives the entries made.
int ScanReportTemplateFolder(std::u16string_view folder, TemplateList& reports, TemplateList& forms,
                             const TemplateScanRules& rules = {});

// Share mode of a "Share" value: 1 for "yes", 2 for "no" (any letter case), else 0.
int32_t ShareModeOf(std::string_view share);
