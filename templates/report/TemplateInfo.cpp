/*
 * Creates, frees and finds template list entries.
 */
#include "templates/report/TemplateInfo.h"

#include "core/text/LetterCase.h"

void TemplateInfoFree(TemplateInfo* info) { delete info; }

std::shared_ptr<TemplateInfo> NewTemplateInfo() {
  return std::shared_ptr<TemplateInfo>(new TemplateInfo, TemplateInfoFree);
}

const TemplateInfo* FindTemplateByTitle(const TemplateList& list, std::u16string_view title) {
  for (const std::shared_ptr<TemplateInfo>& info : list) {
    // Null entries are skipped. The pointer returned stays owned by the list and is valid only
    // while its entry lives.
    if (info && EqualsNoCase(info->title, title)) return info.get();
  }
  return nullptr;
}
