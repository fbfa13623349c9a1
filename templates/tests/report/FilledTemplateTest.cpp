// Template files filled over the open record windows, and the bound on a document's size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/OsPath.h"
#include "platform/MessageBox.h"
#include "templates/engine/CTemplate.h"
#include "templates/report/FilledTemplate.h"
#include "templates/report/ReportFolders.h"
#include "templates/report/TemplateMode.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/report/DocumentFiles.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

using documenttest::U16;
using documenttest::Write;

// `depth` nested repeat blocks around `inner`.
std::string Nested(int depth, const std::string& inner) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "[<]";
  text += inner;
  for (int i = 0; i < depth; ++i) text += "[>]";
  return text;
}

// No base is open: the blocks walk the three open record windows.
class FilledTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::MakeScratchFolder("filled");
    GlobalFieldSet().ClearRegistry();
    GlobalFieldSet().openBase.Close();
  }

  std::u16string Template(const std::string& name, const std::string& body) {
    Write(folder_ / name, body);
    return U16(folder_ / name);
  }

  fs::path folder_;
  testsupport::ScriptedPresenter presenter_;
  OpenRecordWalkScope windows_{3};
};

TEST_F(FilledTemplateTest, NestedBlocksRepeatForEveryWindowOfTheOuterOne) {
  FilledTemplate filled;
  const std::u16string path = Template("three.txt", Nested(3, "['x']"));
  ASSERT_TRUE(FillTemplateFile(path, TemplateMode::kText, filled));
  EXPECT_EQ(filled.text, std::string(27, 'x'));
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(FilledTemplateTest, ADocumentPastTheBoundStopsTheFillAndWritesNothing) {
  // 150 nested blocks over three windows would write 3^100 copies of the innermost text.
  const std::u16string path = Template("deep.txt", Nested(150, "['x']"));
  CFieldSet frame;
  EXPECT_EQ(frame.RunTemplate(path, TemplateMode::kText), u"");
  const auto asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Ошибка шаблона Formeta");
  EXPECT_EQ(asked[0].text, u"Шаблон " + path + u"\nдаёт документ больше 256 МБ: документ не записан.");
  EXPECT_EQ(asked[0].flags, platform::MB_ICONWARNING);
  const fs::path documents = platform::ToOsPath(ReportDocumentsFolder());
  if (fs::exists(documents)) {
    EXPECT_TRUE(fs::is_empty(documents));
  }
}

}  // namespace
