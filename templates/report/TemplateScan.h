#pragma once

#include <string>
#include <string_view>

#include "templates/report/TemplateInfo.h"

// Adds the templates of `folder` (ending with "/") to the lists: "*.rtf" (RTF), then "*.txt"
// (plain text), then "*.htm*" (HTML), each in name order. A template whose header value "Type"
// is empty is left out; one whose "Report" value is exactly "1" goes to `forms`, the others to
// `reports`. Gives the entries made.
int ScanReportTemplateFolder(std::u16string_view folder, TemplateList& reports,
                             TemplateList& forms);
