#include "templates/report/TemplateScan.h"

#include "core/files/CMyFileFind.h"
#include "core/text/CodePage1251.h"
#include "templates/engine/TemplateFiles.h"
#include "templates/report/TemplateHeaders.h"

namespace {

struct Pattern {
  std::u16string_view pattern;
  TemplateMode mode;
};

constexpr Pattern kPatterns[] = {
    {u"*.rtf", TemplateMode::kRtf},
    {u"*.txt", TemplateMode::kText},
    {u"*.htm*", TemplateMode::kHtml},
};

// Makes the entry of one found file; false when it is not a template of the lists.
bool AddTemplate(const CMyFileFind& find, TemplateMode mode, TemplateList& reports,
                 TemplateList& forms) {
  const std::u16string path = find.GetFilePath();
  std::string text;
  const bool read =
      mode == TemplateMode::kRtf ? ReadRtfFileBytesW(path, text) : ReadFileBytesW(path, text);
  if (!read) return false;
  const TemplateHeaders headers = ReadTemplateHeaders(text, mode);
  if (headers.type.empty()) return false;
  std::shared_ptr<TemplateInfo> info = NewTemplateInfo();
  info->mode = mode;
  info->type = headers.type;
  info->mask = headers.mask;
  info->path = ToCp1251(path);
  info->category = headers.category;
  info->title = find.GetFileTitle();
  (headers.report == "1" ? forms : reports).push_back(std::move(info));
  return true;
}

}  // namespace

int ScanReportTemplateFolder(std::u16string_view folder, TemplateList& reports,
                             TemplateList& forms) {
  int count = 0;
  for (const Pattern& pattern : kPatterns) {
    CMyFileFind find;
    if (!find.FindFile(std::u16string(folder) + std::u16string(pattern.pattern))) continue;
    bool more = true;
    while (more) {
      more = find.FindNextFile();
      if (find.MatchesMask(CMyFileFind::kAttributeDirectory)) continue;
      if (AddTemplate(find, pattern.mode, reports, forms)) ++count;
    }
  }
  return count;
}
