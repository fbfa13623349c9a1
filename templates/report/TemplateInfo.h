#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/CTextSplitterA.h"
#include "templates/report/TemplateMode.h"

// One entry of a template list: a template file with its header values.
struct TemplateInfo {
  TemplateMode mode = TemplateMode::kRtf;  // the file's kind, by its extension
  std::string type;                        // header value "Type" (code page 1251)
  std::string mask;                        // header value "Mask": the document name mask
  std::string path;                        // full path of the template file (code page 1251)
  std::string category;                    // header value "Ctg"
  std::u16string title;                    // the file name without its extension
  CTextSplitterA words;                    // word list, blank-separated; filled by its users
  int32_t shareMode = 0;                   // 0 none, 1 "yes", 2 "no" (the base's catalogue)
};

// Destroys an entry: its word list, then its texts.
void TemplateInfoFree(TemplateInfo* info);

// A new empty entry, freed by TemplateInfoFree when its list lets it go.
std::shared_ptr<TemplateInfo> NewTemplateInfo();

// A template list: entries in the order they were found.
using TemplateList = std::vector<std::shared_ptr<TemplateInfo>>;

// The first entry of `list` whose title equals `title` without letter case; null when none.
const TemplateInfo* FindTemplateByTitle(const TemplateList& list, std::u16string_view title);
