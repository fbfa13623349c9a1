// The template catalogue of an open record base and its document maker, over the base
// «Клиенты» in a scratch folder and a scripted message box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/files/FileSave.h"
#include "core/memory/StoreLock.h"
#include "core/text/CodePage1251.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "templates/report/TemplateInfo.h"
#include "templates/report/TemplateScan.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/report/DocumentFiles.h"
#include "templates/tests/tables/RecordBaseFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

using documenttest::FullFolderText;
using documenttest::ReadAll;
using documenttest::U16;
using documenttest::Write;

// Template files hold code page 1251 bytes while the literals here are UTF-8, so the text goes
// through UTF-16 on its way.
std::string Cp1251(const std::string& utf8) { return ToCp1251(platform::Utf8ToUtf16(utf8)); }

// An RTF template whose header values are document properties (UTF-8 name and value pairs).
std::string RtfTemplate(const std::vector<std::pair<std::string, std::string>>& properties,
                        const std::string& body) {
  // The rtf1 group stays open until the last brace after the body. The body goes in unconverted,
  // so a caller passes ASCII or bytes already in 1251.
  std::string text = "{\\rtf1\\ansi\\ansicpg1251\r\n{\\*\\userprops";
  for (const auto& [name, value] : properties) {
    // Only the value is converted; a property name is written as it stands and has to be ASCII.
    text += "{\\propname " + name + "}\\proptype30{\\staticval " + Cp1251(value) + "}";
  }
  return text + "}\r\n" + body + "}\r\n";
}

// A plain-text template of bracket groups and a body.
std::string TextTemplate(const std::string& groups, const std::string& body = "text") {
  return Cp1251(groups + body);
}

// Keeps the order of the list, so a comparison with the result checks the scan order as well as
// the titles.
std::vector<std::u16string> Titles(const TemplateList& list) {
  std::vector<std::u16string> titles;
  for (const auto& info : list) titles.push_back(info->title);
  return titles;
}

// Gives each test its own base file, data folder and runtime folder. The field set is global to
// the process, so it is reset both before and after a test.
class TemplateCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::MakeScratchFolder("catalogue");
    runtime_.emplace("XDG_RUNTIME_DIR", (folder_ / "run").string());
    fs::create_directories(folder_ / "run");
    path_ = U16(folder_ / "Клиенты.vbs");
    // The data folder bears the base file's name without the extension, and Dot inside it is the
    // folder scanned on opening.
    data_ = folder_ / "Клиенты";
    dot_ = data_ / "Dot";
    basetest::ResetFieldSet();
    // The further folders survive a reopening of the base, so a leftover entry would add its
    // templates to the next test's counts.
    GlobalFieldSet().openBase.templateFolders.clear();
    ResetMemoryPools();
    ASSERT_TRUE(basetest::WriteBase(path_));
  }
  void TearDown() override {
    GlobalFieldSet().openBase.templateFolders.clear();
    basetest::ResetFieldSet();
    // The runtime folder's variable is released last, after the field set has been reset.
    runtime_.reset();
  }

  // Needs the base written by SetUp. The login is set before the opening, and the result refers to
  // the global field set, so it stays usable after CloseBase.
  CFieldSet& Open() {
    CFieldSet& fields = GlobalFieldSet();
    fields.userLogin = u"tester";
    EXPECT_TRUE(fields.OpenBase(path_));
    return fields;
  }

  fs::path folder_;
  fs::path data_;
  fs::path dot_;
  // Optional because its value depends on the scratch folder, which exists only once SetUp has
  // run.
  std::optional<testsupport::ScopedEnv> runtime_;
  std::u16string path_;
  testsupport::ScriptedPresenter presenter_;
};

TEST_F(TemplateCatalogueTest, OpeningListsTheTemplatesOfTheBasesDotFolder) {
  Write(dot_ / "Карта.rtf", RtfTemplate({{"Type", "Карта"}, {"Ctg", "Люди"}, {"Mask", "К"}}, "x"));
  // The Report group with 1 sends a template to formTemplates instead of reportTemplates.
  Write(dot_ / "Бланк.txt", TextTemplate("[Type|Бланк][Report|1]"));
  Write(dot_ / "Страница.htm", "<p>[Type|Страница]</p>");
  // Of the next three entries none is listed: the extension .html is not taken, a template without
  // a type is dropped, and a folder named like a template is neither listed nor entered.
  Write(dot_ / "Длинная.html", "<p>[Type|Длинная]</p>");
  Write(dot_ / "Пустой.rtf", RtfTemplate({{"Ctg", "Люди"}}, "no type"));
  Write(dot_ / "Папка.rtf" / "inner.rtf", RtfTemplate({{"Type", "Карта"}}, "x"));
  // The program's folder name is another folder here.
  Write(data_ / "DOT" / "Чужой.rtf", RtfTemplate({{"Type", "Карта"}}, "x"));

  CFieldSet& fields = Open();
  EXPECT_EQ(Titles(fields.reportTemplates), (std::vector<std::u16string>{u"Карта", u"Страница"}));
  EXPECT_EQ(Titles(fields.formTemplates), std::vector<std::u16string>{u"Бланк"});
  const TemplateInfo& card = *fields.reportTemplates[0];
  EXPECT_EQ(card.mode, TemplateMode::kRtf);
  EXPECT_EQ(FromCp1251(card.type), u"Карта");
  EXPECT_EQ(FromCp1251(card.category), u"Люди");
  EXPECT_EQ(FromCp1251(card.mask), u"К");
  EXPECT_EQ(FromCp1251(card.path), U16(dot_ / "Карта.rtf"));
  EXPECT_EQ(fields.reportTemplates[1]->mode, TemplateMode::kHtml);
  EXPECT_EQ(fields.formTemplates[0]->mode, TemplateMode::kText);
  // Two report templates and one form template; the skipped entries do not count.
  EXPECT_EQ(fields.ReloadTemplates(), 3);
  EXPECT_TRUE(presenter_.Asked().empty());

  ASSERT_TRUE(fields.CloseBase());
  EXPECT_TRUE(fields.reportTemplates.empty());
  EXPECT_TRUE(fields.formTemplates.empty());
}

TEST_F(TemplateCatalogueTest, FurtherFoldersFollowWithOrWithoutATrailingSeparator) {
  Write(dot_ / "Свой.txt", TextTemplate("[Type|Свой]"));
  Write(folder_ / "a" / "Первый.txt", TextTemplate("[Type|Первый]"));
  Write(folder_ / "b" / "Второй.txt", TextTemplate("[Type|Второй][Report|1]"));
  CFieldSet& fields = Open();
  EXPECT_EQ(Titles(fields.reportTemplates), std::vector<std::u16string>{u"Свой"});

  // One folder without a separator, one with it, and an empty entry that must add nothing.
  fields.openBase.templateFolders = {U16(folder_ / "a"), U16(folder_ / "b") + u"/", u""};
  // One template from Dot and one from each of the two folders. The lists are rebuilt and not
  // appended to, or the Dot template would appear twice below.
  EXPECT_EQ(fields.ReloadTemplates(), 3);
  EXPECT_EQ(Titles(fields.reportTemplates), (std::vector<std::u16string>{u"Свой", u"Первый"}));
  EXPECT_EQ(Titles(fields.formTemplates), std::vector<std::u16string>{u"Второй"});
  EXPECT_EQ(FromCp1251(fields.reportTemplates[1]->path), U16(folder_ / "a" / "Первый.txt"));

  // The folders stay with the base's user and are scanned again by the next opening.
  ASSERT_TRUE(fields.OpenBase(path_));
  EXPECT_EQ(fields.reportTemplates.size() + fields.formTemplates.size(), 3u);
}

TEST_F(TemplateCatalogueTest, ShareModesOfEveryKind) {
  // The value is compared without regard to case but as a whole: "yes " with its trailing blank
  // and "nope" both fall back to 0.
  const struct {
    const char* value;
    int32_t mode;
  } cases[] = {{"yes", 1}, {"YES", 1}, {"Yes", 1},  {"no", 2},  {"NO", 2},
               {"", 0},    {"да", 0},  {"yes ", 0}, {"nope", 0}};
  const fs::path folder = folder_ / "share";
  for (size_t i = 0; i < std::size(cases); ++i) {
    char name[16];
    // The two-digit number makes the names sort in the order of the cases, which the index i + 1
    // below relies on.
    std::snprintf(name, sizeof name, "t%02zu.txt", i);
    Write(folder / name, TextTemplate(std::string("[Type|x][Share|") + cases[i].value + "]"));
  }
  Write(folder / "rtf.rtf", RtfTemplate({{"Type", "x"}, {"Share", "No"}}, "body"));
  Write(folder / "page.htm", "<p>[Type|x]</p><p>[Share|yEs]</p>");
  CFieldSet& fields = GlobalFieldSet();
  // The scan works without an open base. Nine text files, one RTF file and one page make 11.
  EXPECT_EQ(fields.ScanTemplateFolder(U16(folder) + u"/"), int(std::size(cases)) + 2);
  ASSERT_EQ(fields.reportTemplates.size(), std::size(cases) + 2);
  // The RTF file comes first, then the text files, then the page, whatever their names. The title
  // is the file name without its extension, not the type "x".
  EXPECT_EQ(fields.reportTemplates[0]->title, u"rtf");
  EXPECT_EQ(fields.reportTemplates[0]->shareMode, 2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(fields.reportTemplates[i + 1]->shareMode, cases[i].mode) << cases[i].value;
  }
  EXPECT_EQ(fields.reportTemplates.back()->shareMode, 1);

  // The report export reads no share mode.
  TemplateList reports;
  TemplateList forms;
  EXPECT_EQ(ScanReportTemplateFolder(U16(folder) + u"/", reports, forms),
            int(std::size(cases)) + 2);
  EXPECT_TRUE(std::all_of(reports.begin(), reports.end(),
                          [](const auto& info) { return info->shareMode == 0; }));
}

TEST_F(TemplateCatalogueTest, RtfHeadersAreReadWithinTheFirst50000Bytes) {
  // Line breaks count against the limit and are removed before the headers are read, so a
  // group broken over lines still reads.
  const fs::path folder = folder_ / "limit";
  const std::string group = Cp1251("[Type|Кар\r\nта]");
  // Puts the given number of two-byte line breaks between the RTF start and the group, so the
  // group begins at head + 2 * breaks.
  const auto padded = [&](size_t breaks) {
    std::string text = "{\\rtf1\\ansi\\ansicpg1251 ";
    for (size_t i = 0; i < breaks; ++i) text += "\r\n";
    return text + group + " body}";
  };
  const size_t head = padded(0).find('[');
  // The head is 24 bytes and the group 14, so 24981 breaks put the group at offset 49986 and its
  // last byte is exactly the 50000th.
  Write(folder / "inside.rtf", padded((50000 - head - group.size()) / 2));
  // Here 24989 breaks start the group at offset 50002, wholly past the limit, so no type is found
  // and the file is not listed.
  Write(folder / "beyond.rtf", padded((50000 - head) / 2 + 1));
  // A document property is found whatever the size.
  Write(folder / "property.rtf",
        RtfTemplate({{"Type", "Свойство"}}, std::string(60000, 'x') + group));

  CFieldSet& fields = GlobalFieldSet();
  EXPECT_EQ(fields.ScanTemplateFolder(U16(folder) + u"/"), 2);
  EXPECT_EQ(Titles(fields.reportTemplates), (std::vector<std::u16string>{u"inside", u"property"}));
  // The type was written with a line break in its middle and comes back joined.
  EXPECT_EQ(FromCp1251(fields.reportTemplates[0]->type), u"Карта");

  // The report export reads the whole file and lists all three.
  TemplateList reports;
  TemplateList forms;
  EXPECT_EQ(ScanReportTemplateFolder(U16(folder) + u"/", reports, forms), 3);
}

TEST_F(TemplateCatalogueTest, DocumentsGoIntoTheDataFolderUnderTheFirstFreeName) {
  Write(dot_ / "Отчёт.rtf", RtfTemplate({{"Type", "Отчёт"}, {"Mask", "Иванов.И."}}, "Hello"));
  Write(dot_ / "Без маски.txt", TextTemplate("[Type|Текст]", "Строка"));
  CFieldSet& fields = Open();
  ASSERT_EQ(fields.reportTemplates.size(), 2u);
  const std::u16string rtf = U16(dot_ / "Отчёт.rtf");
  // The mask loses its dots and a three-digit number follows. With 001 taken the first document
  // gets 002, and as that file then exists the next gets 003.
  Write(data_ / "ИвановИ001.rtf", "taken");
  EXPECT_EQ(fields.MakeDocument(rtf, TemplateMode::kRtf), U16(data_ / "ИвановИ002.rtf"));
  EXPECT_EQ(fields.MakeDocument(rtf, TemplateMode::kRtf), U16(data_ / "ИвановИ003.rtf"));
  EXPECT_NE(ReadAll(data_ / "ИвановИ002.rtf").find("Hello"), std::string::npos);
  EXPECT_EQ(ReadAll(data_ / "ИвановИ001.rtf"), "taken");

  const std::u16string text = U16(dot_ / "Без маски.txt");
  // Without a mask the name is the number alone.
  EXPECT_EQ(fields.MakeDocument(text, TemplateMode::kText), U16(data_ / "001.txt"));
  EXPECT_NE(ReadAll(data_ / "001.txt").find(Cp1251("Строка")), std::string::npos);

  // A template that cannot be read writes nothing.
  EXPECT_EQ(fields.MakeDocument(U16(dot_ / "missing.rtf"), TemplateMode::kRtf), u"");
  // The name that an RTF document without a mask would have taken first.
  EXPECT_FALSE(fs::exists(data_ / "001.rtf"));
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(TemplateCatalogueTest, ADocumentThatCannotBeCreatedGivesNothing) {
  // The slash in the mask makes its first part a folder below the data folder.
  Write(dot_ / "Отчёт.txt", TextTemplate("[Type|Отчёт][Mask|Папка/Имя]"));
  CFieldSet& fields = Open();
  const std::u16string path = U16(dot_ / "Отчёт.txt");
  // The mask's folder is a file.
  Write(data_ / "Папка", "a file");
  EXPECT_EQ(fields.MakeDocument(path, TemplateMode::kText), u"");
  // Without an open base there is no data folder.
  ASSERT_TRUE(fields.CloseBase());
  // The template file is still there, so the empty result comes from the closed base alone.
  EXPECT_EQ(fields.MakeDocument(path, TemplateMode::kText), u"");
  EXPECT_EQ(fields.ReloadTemplates(), 0);
  if (geteuid() == 0) return;  // permissions do not bind root
  ASSERT_TRUE(fields.OpenBase(path_));
  fs::remove(data_ / "Папка");
  fs::create_directories(data_ / "Папка");
  // Without write permission the folder can be listed and entered, but no file can be created in
  // it.
  fs::permissions(data_ / "Папка", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(fields.MakeDocument(path, TemplateMode::kText), u"");
  // Write permission comes back, as entries of the folder could not be removed without it.
  fs::permissions(data_ / "Папка", fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(data_ / "Папка"));
}

TEST_F(TemplateCatalogueTest, AFullFolderReplacesTheLastNameKeepingABackup) {
  Write(dot_ / "Отчёт.txt", TextTemplate("[Type|Отчёт][Mask|Ив]", "новый"));
  CFieldSet& fields = Open();
  // Takes all numbers from 001 to 999, which leaves only the name ending in LST.
  for (int n = 1; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.txt", n);
    Write(data_ / (std::string("Ив") + name), "");
  }
  Write(data_ / "ИвLST.txt", "old");
  const std::u16string path = U16(dot_ / "Отчёт.txt");
  // The first call shows two boxes and the second call one.
  presenter_.Script({platform::IDOK, platform::IDOK, platform::IDOK});
  {
    // The fault lasts for this block only, so the second call can write.
    const ScopedSaveFault fault(SaveFault::kWrite);
    EXPECT_EQ(fields.MakeDocument(path, TemplateMode::kText), u"");
  }
  // A failed write leaves the earlier document as it was.
  EXPECT_EQ(ReadAll(data_ / "ИвLST.txt"), "old");
  EXPECT_EQ(fields.MakeDocument(path, TemplateMode::kText), U16(data_ / "ИвLST.txt"));
  EXPECT_NE(ReadAll(data_ / "ИвLST.txt").find(Cp1251("новый")), std::string::npos);
  // The replaced document is kept under the same name with the extension .bak.
  EXPECT_EQ(ReadAll(data_ / "ИвLST.bak"), "old");
  // The full folder's warning, the failed write's box, then the warning again.
  const auto asked = presenter_.Asked();
  // Stops the test on a wrong count, since the lines below index into the list.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].text, u"Невозможно записать файл:\r\n" + U16(data_ / "ИвLST.txt") +
                               u"\r\nИзменения не сохранены!");
  EXPECT_EQ(asked[2].text, FullFolderText(U16(data_), u"ИвLST.txt"));
  EXPECT_EQ(asked[2].caption, u"Ошибка создания имени файла");
  EXPECT_EQ(asked[2].flags, platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace
