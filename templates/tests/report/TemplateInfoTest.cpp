/*
 * Checks the lookup of templates by title and the document extension that belongs to each mode.
 * The lookup cases share one small list built with Entry.
 */
#include "templates/report/TemplateInfo.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TemplateInfo> Entry(std::u16string title, TemplateMode mode, std::string path) {
  std::shared_ptr<TemplateInfo> info = NewTemplateInfo();
  info->title = std::move(title);
  info->mode = mode;
  info->path = std::move(path);
  return info;
}

TEST(TemplateInfo, FindsTheFirstEntryOfATitleWithoutLetterCase) {
  // The first two titles differ only in letter case, so the path tells which entry was found: "a"
  // shows that list order decides. The Cyrillic title shows that case is ignored beyond ASCII too.
  const TemplateList list{Entry(u"REC_PORT", TemplateMode::kRtf, "a"),
                          Entry(u"Rec_Port", TemplateMode::kText, "b"),
                          Entry(u"Карта", TemplateMode::kHtml, "d")};
  ASSERT_NE(FindTemplateByTitle(list, u"rec_port"), nullptr);
  EXPECT_EQ(FindTemplateByTitle(list, u"rec_port")->path, "a");
  EXPECT_EQ(FindTemplateByTitle(list, u"КАРТА")->path, "d");
  EXPECT_EQ(FindTemplateByTitle(list, u"Rec_Por"), nullptr);
  EXPECT_EQ(FindTemplateByTitle({}, u"Rec_Port"), nullptr);
}

TEST(TemplateInfo, DocumentExtensionsByMode) {
  EXPECT_EQ(DocumentExtension(TemplateMode::kRtf), u"rtf");
  EXPECT_EQ(DocumentExtension(TemplateMode::kHtml), u"htm");
  EXPECT_EQ(DocumentExtension(TemplateMode::kText), u"txt");
}

}  // namespace
