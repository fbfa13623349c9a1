/*
 * Scans a folder for template files and sorts them into reports and forms. For each pattern the
 * found files are read, their header values taken and an entry made from them. The rules passed in
 * set the HTML pattern, how much of an RTF file is read and whether the share mode is filled.
 */
#include "templates/report/TemplateScan.h"

#include "core/files/CMyFileFind.h"
#include "core/text/CodePage1251.h"
#include "core/text/LetterCase.h"
#include "templates/engine/TemplateFiles.h"
#include "templates/report/TemplateHeaders.h"

namespace {

// Ties a file pattern to the mode in which its matches are read.
struct Pattern {
  std::u16string_view pattern;
  TemplateMode mode;
};

// Makes the entry of one found file; false when it is not a template of the lists.
bool AddTemplate(const CMyFileFind& find, TemplateMode mode, const TemplateScanRules& rules,
                 TemplateList& reports, TemplateList& forms) {
  const std::u16string path = find.GetFilePath();
  std::string text;
  // The byte limit applies to RTF only; text and HTML files are read without it.
  const bool read = mode == TemplateMode::kRtf ? ReadRtfFileBytesW(path, text, rules.rtfLimit)
                                               : ReadFileBytesW(path, text);
  if (!read) return false;
  const TemplateHeaders headers = ReadTemplateHeaders(text, mode, rules.readShare);
  // The type value is what marks a file as a template, so other files in the folder are passed
  // over here.
  if (headers.type.empty()) return false;
  std::shared_ptr<TemplateInfo> info = NewTemplateInfo();
  info->mode = mode;
  info->type = headers.type;
  info->mask = headers.mask;
  info->path = ToCp1251(path);
  info->category = headers.category;
  info->title = find.GetFileTitle();
  // Without the rule, the share mode keeps its default of 0.
  if (rules.readShare) info->shareMode = ShareModeOf(headers.share);
  (headers.report == "1" ? forms : reports).push_back(std::move(info));
  return true;
}

}  // namespace

TemplateScanRules BaseCatalogueScanRules() {
  return TemplateScanRules{.htmlPattern = u"*.htm", .rtfLimit = 50000, .readShare = true};
}

int32_t ShareModeOf(std::string_view share) {
  // Converted to UTF-16 for the comparison without letter case; "YES" gives 1, an empty or other
  // value 0.
  const std::u16string value = FromCp1251(share);
  if (EqualsNoCase(value, u"yes")) return 1;
  if (EqualsNoCase(value, u"no")) return 2;
  return 0;
}

int ScanReportTemplateFolder(std::u16string_view folder, TemplateList& reports, TemplateList& forms,
                             const TemplateScanRules& rules) {
  const Pattern patterns[] = {
      {u"*.rtf", TemplateMode::kRtf},
      {u"*.txt", TemplateMode::kText},
      {rules.htmlPattern, TemplateMode::kHtml},
  };
  int count = 0;
  for (const Pattern& pattern : patterns) {
    CMyFileFind find;
    // A pattern without matches does not end the scan; the next one is tried.
    if (!find.FindFile(std::u16string(folder) + std::u16string(pattern.pattern))) continue;
    bool more = true;
    while (more) {
      // The result tells whether another file follows, so the current one is still handled when it
      // is false. It is stored before the directory check so that the continue cannot lose it.
      more = find.FindNextFile();
      if (find.MatchesMask(CMyFileFind::kAttributeDirectory)) continue;
      // Counts entries made, not files found: three matches of which one has no type add 2.
      if (AddTemplate(find, pattern.mode, rules, reports, forms)) ++count;
    }
  }
  return count;
}
