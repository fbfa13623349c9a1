// The report export over a scratch program folder, the test main's fresh user folders, a
// scripted message box, a recording shell opener, a fake download hook and a fake report host.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/DownloadHook.h"
#include "core/WaitCursor.h"
#include "core/files/FileSave.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/CodePage1251.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "templates/report/IReportHost.h"
#include "templates/report/TemplateInfo.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/report/DocumentFiles.h"
#include "tests/support/FullFolder.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

using documenttest::FullFolderText;
using documenttest::ReadAll;
using documenttest::U16;
using documenttest::Write;

// An RTF template with the header values Type and, when given, Report.
std::string RtfTemplate(const std::string& utf8Type, const std::string& body,
                        const std::string& report = "") {
  // The header declares \ansicpg1251, so the type has to be stored as bytes of that code page.
  const std::string type = ToCp1251(platform::Utf8ToUtf16(utf8Type));
  std::string text = "{\\rtf1\\ansi\\ansicpg1251\r\n{\\*\\userprops{\\propname Type}\\proptype30{\\staticval " +
                     type + "}";
  // Without this property the template counts as a report; the tests pass "1" to make it a form.
  // An empty type is still written, as an empty value.
  if (!report.empty()) text += "{\\propname Report}\\proptype11{\\staticval " + report + "}";
  return text + "}\r\n" + body + "}\r\n";
}

// Stands in for the application behind the export. Tests change the public fields between calls to
// MakeReport, and the defaults describe a portrait printer with one open record.
class FakeHost : public IReportHost {
 public:
  bool landscape = false;
  int active = 0;
  int open = 1;
  bool PrinterIsLandscape() override { return landscape; }
  int ActiveRecordIndex() override { return active; }
  int OpenRecordCount() override { return open; }
};

// Sets up a program folder, a data folder and a documents folder, and records what the export does
// to the outside: boxes, opened files, downloads and wait cursor changes. Tests put templates into
// a DOT folder, call MakeReport and read these records.
class ReportExportTest : public testing::Test {
 protected:
  void SetUp() override {
    program_ = testsupport::MakeScratchFolder("program");
    // The program folder is passed with a trailing slash, unlike the paths built with U16
    // elsewhere in the tests.
    platform::SetProgramFolder(U16(program_) + u"/");
    fs::create_directories(program_ / "DOT");
    data_ = fs::path(std::getenv("XDG_DATA_HOME")) / "Velmora";
    documents_ = fs::path(std::getenv("HOME")) / "Documents" / "Velmora" / "DOC";
    // The user folders are shared by the tests in the run. Documents left over from an earlier
    // test would shift the numbering away from 001.
    fs::remove_all(data_);
    fs::remove_all(documents_.parent_path());
    previousHost_ = SetReportHost(host_);
    // Keeps each switch in order, so {true, false} means the cursor went on once and off once.
    previousHook_ = CWaitCursor::SetHook([this](bool on) { cursor_.push_back(on); });
    // Downloads are offered only with an address; the fake hook never reaches it.
    RegWriteString(kRegDownloadBaseUrl, u"https://downloads.example/");
    // Plays the server: it writes downloadBody_ to the target and reports 0 even if the body is
    // empty. A failed download therefore shows itself by the missing file, not by the return
    // value.
    previousDownload_ = SetDownloadHook([this](std::u16string_view name,
                                               std::u16string_view target, uint32_t) {
      downloads_.push_back(std::u16string(name) + u" -> " + std::u16string(target));
      // A snapshot of the cursor changes up to this moment, which shows whether the cursor was
      // still on during the download.
      cursorDuringDownload_ = cursor_;
      if (!downloadBody_.empty()) Write(platform::ToOsPath(target), downloadBody_);
      return 0;
    });
  }
  void TearDown() override {
    if (IsSkipped()) return;
    SetDownloadHook(previousDownload_);
    RegWriteString(kRegDownloadBaseUrl, u"");
    CWaitCursor::SetHook(previousHook_);
    SetReportHost(previousHost_);
    platform::SetProgramFolder(u"/");
  }

  // The one box shown: the failed save of `path`.
  void ExpectWriteFailureBox(const fs::path& path) const {
    const auto asked = presenter_.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Невозможно записать файл:\r\n" + U16(path) +
                                 u"\r\nИзменения не сохранены!");
    EXPECT_EQ(asked[0].caption, u"Ошибка записи файла");
  }

  // The documents written so far, by file name.
  std::vector<std::string> Documents() const {
    std::vector<std::string> names;
    // Iterating a missing folder would throw; no folder simply means no documents.
    if (!fs::exists(documents_)) return names;
    for (const auto& entry : fs::directory_iterator(documents_)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted to make comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path program_;
  fs::path data_;
  fs::path documents_;
  std::shared_ptr<FakeHost> host_ = std::make_shared<FakeHost>();
  std::shared_ptr<IReportHost> previousHost_;
  CWaitCursor::Hook previousHook_;
  DownloadHook previousDownload_;
  std::vector<bool> cursor_;
  std::vector<bool> cursorDuringDownload_;
  std::vector<std::u16string> downloads_;
  // Empty means the download hook writes no file.
  std::string downloadBody_;
  testsupport::ScriptedPresenter presenter_;
  testsupport::RecordingShellOpener opener_;
  // The object under test, with template lists of its own; the record position is read from
  // GlobalFieldSet() instead.
  CFieldSet fields_;
};

TEST_F(ReportExportTest, RecordReportWritesANumberedDocumentAndOpensIt) {
  // Both orientations are installed with different bodies, so the text of the finished document
  // tells which template was chosen.
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", "Portrait"));
  Write(program_ / "DOT" / "Rec_Land.rtf", RtfTemplate("Карта", "Landscape"));
  fields_.MakeReport(false);
  ASSERT_EQ(opener_.Urls().size(), 1u);
  // The name is a bare number because the template has no Mask value.
  EXPECT_EQ(opener_.Urls()[0], U16(documents_ / "001.rtf"));
  EXPECT_NE(ReadAll(documents_ / "001.rtf").find("Portrait"), std::string::npos);
  EXPECT_EQ(cursor_, (std::vector<bool>{true, false}));
  // The orientation is asked for again on the second export, which must now take the landscape
  // template and the next number.
  host_->landscape = true;
  fields_.MakeReport(false);
  ASSERT_EQ(opener_.Urls().size(), 2u);
  EXPECT_EQ(opener_.Urls()[1], U16(documents_ / "002.rtf"));
  EXPECT_NE(ReadAll(documents_ / "002.rtf").find("Landscape"), std::string::npos);
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(ReportExportTest, RecordPositionFollowsTheActiveWindow) {
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", "x"));
  Write(program_ / "DOT" / "List_Port.rtf", RtfTemplate("Список", "x"));
  // Window 2 of 3 is active, a value that differs from the default 0, so a position that was never
  // set would be noticed.
  host_->active = 2;
  host_->open = 3;
  fields_.MakeReport(false);
  EXPECT_EQ(GlobalFieldSet().RecordPosition(), 2);
  fields_.MakeReport(true);
  // The list report, chosen by true, starts from position 0 whichever window is active.
  EXPECT_EQ(GlobalFieldSet().RecordPosition(), 0);
  // The walk over the open records must be switched off again once the export is done.
  EXPECT_FALSE(GlobalFieldSet().OpenRecordWalkOn());
  EXPECT_EQ(opener_.Urls().size(), 2u);
}

TEST_F(ReportExportTest, TheListsAreScannedOnceAndFollowTheRules) {
  Write(program_ / "DOT" / "REC_PORT.RTF", RtfTemplate("Карта", "upper"));
  Write(program_ / "DOT" / "Rec_Port.txt", "[Type|Текст]text");
  Write(program_ / "DOT" / "Form.rtf", RtfTemplate("Бланк", "form", "1"));
  Write(program_ / "DOT" / "NoType.rtf", RtfTemplate("", "none"));
  Write(program_ / "DOT" / "Page.html", "<p>[Type|Страница]</p>");
  Write(data_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", "data"));
  Write(data_ / "DOT" / "Extra.rtf", RtfTemplate("Карта", "extra"));
  // Seven files are written, but NoType.rtf has an empty type and is left out; the six are one
  // form and five reports.
  EXPECT_EQ(fields_.ScanTemplates(), 6);
  ASSERT_EQ(fields_.formTemplates.size(), 1u);
  EXPECT_EQ(fields_.formTemplates[0]->title, u"Form");
  std::vector<std::u16string> titles;
  for (const auto& info : fields_.reportTemplates) titles.push_back(info->title);
  // The program folder comes before the data folder. The data folder's Rec_Port is listed as well,
  // not hidden by the file of the same name in the program folder.
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"REC_PORT", u"Rec_Port", u"Page", u"Extra",
                                                 u"Rec_Port"}));
  EXPECT_EQ(fields_.reportTemplates[1]->mode, TemplateMode::kText);
  EXPECT_EQ(fields_.reportTemplates[2]->mode, TemplateMode::kHtml);
  EXPECT_EQ(FromCp1251(fields_.reportTemplates[0]->type), u"Карта");

  // The export finds the program folder's RTF file, and scans no more while its lists last.
  fields_.reportTemplates.clear();
  fields_.MakeReport(false);
  // "upper" rather than "data" shows that the program folder wins and that REC_PORT.RTF answers to
  // Rec_Port.rtf regardless of case.
  EXPECT_NE(ReadAll(documents_ / "001.rtf").find("upper"), std::string::npos);
  fs::remove(program_ / "DOT" / "REC_PORT.RTF");
  // The lists are not scanned again: the entry of the removed file stays and reads nothing.
  fields_.MakeReport(false);
  // The data folder still holds a usable Rec_Port.rtf, but the export doesn't move on to it: the
  // stale entry is chosen, reading it fails and no document is made.
  EXPECT_FALSE(fs::exists(documents_ / "002.rtf"));
  EXPECT_EQ(opener_.Urls().size(), 1u);
  EXPECT_TRUE(presenter_.Asked().empty());
}

TEST_F(ReportExportTest, MissingTemplateAsksAndNoStops) {
  // Both files exist but don't qualify: one has no type, the other is a form because its Report
  // value is 1. The export treats them as missing.
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("", "no type"));
  Write(program_ / "DOT" / "List_Port.rtf", RtfTemplate("Список", "form", "1"));
  presenter_.Script({platform::IDNO, platform::IDNO});
  fields_.MakeReport(false);
  fields_.MakeReport(true);
  const auto asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, u"Шаблон Rec_Port.rtf не найден!\nЗагрузить его с сайта Velmora?");
  EXPECT_EQ(asked[0].caption, u"Ошибка Formeta");
  EXPECT_EQ(asked[0].flags, platform::MB_YESNO);
  EXPECT_EQ(asked[1].text, u"Шаблон List_Port.rtf не найден!\nЗагрузить его с сайта Velmora?");
  EXPECT_TRUE(downloads_.empty());
  EXPECT_TRUE(opener_.Urls().empty());
  EXPECT_TRUE(Documents().empty());
  // The cursor is switched off after a refusal too, once for each of the two exports.
  EXPECT_EQ(cursor_, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ReportExportTest, YesDownloadsIntoTheDataFolderAndGoesOn) {
  presenter_.Script({platform::IDYES});
  downloadBody_ = RtfTemplate("Карта", "downloaded");
  fields_.MakeReport(false);
  ASSERT_EQ(downloads_.size(), 1u);
  // The download goes to the data folder, and the program folder is left as it was.
  EXPECT_EQ(downloads_[0], u"Rec_Port.rtf -> " + U16(data_ / "DOT" / "Rec_Port.rtf"));
  EXPECT_EQ(cursorDuringDownload_, std::vector<bool>{true}) << "the wait cursor stays on";
  EXPECT_EQ(cursor_, (std::vector<bool>{true, false}));
  EXPECT_FALSE(fs::exists(program_ / "DOT" / "Rec_Port.rtf"));
  ASSERT_EQ(opener_.Urls().size(), 1u);
  // The same call goes on after the download: it reads the new template and writes the document
  // without being started again.
  EXPECT_NE(ReadAll(documents_ / "001.rtf").find("downloaded"), std::string::npos);
}

TEST_F(ReportExportTest, FailedOrForeignDownloadStopsSilently) {
  // The empty body leaves no file at all; the HTML body is written as List_Port.rtf but is not an
  // RTF template.
  for (const std::string& body : {std::string(), std::string("<html>Not found</html>")}) {
    presenter_.Clear();
    presenter_.Script({platform::IDYES});
    downloadBody_ = body;
    fields_.MakeReport(true);
    // The question is the one box shown; the failure after it adds no other.
    EXPECT_EQ(presenter_.Asked().size(), 1u);
    // In the second round the hook did write this file, so the export must have deleted it again.
    EXPECT_FALSE(fs::exists(data_ / "DOT" / "List_Port.rtf"));
  }
  EXPECT_EQ(downloads_.size(), 2u);
  EXPECT_TRUE(opener_.Urls().empty());
  EXPECT_TRUE(Documents().empty());
}

TEST_F(ReportExportTest, DocumentsFallBackToTheDataFolder) {
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", "x"));
  fs::remove_all(documents_.parent_path());
  // A plain file now has the name of the folder above DOC, so the documents folder can't be
  // created.
  Write(documents_.parent_path(), "a file where the folder belongs");
  fields_.MakeReport(false);
  ASSERT_EQ(opener_.Urls().size(), 1u);
  // The numbering starts at 001 in the fallback folder, and the opener gets the path actually
  // written.
  EXPECT_EQ(opener_.Urls()[0], U16(data_ / "DOC" / "001.rtf"));
  EXPECT_FALSE(fs::exists(program_ / "DOC"));
  // The user is told where the document went.
  const auto asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Папка документов " + U16(documents_) + u"/ недоступна.\n"
                           u"Документ записан в файл\n" + U16(data_ / "DOC" / "001.rtf"));
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONINFORMATION);
  fs::remove(documents_.parent_path());
}

TEST_F(ReportExportTest, UnreadableTemplateWritesNothing) {
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", "x"));
  // Scanning first puts the template into the list, so removing the file makes the read fail
  // rather than the lookup.
  EXPECT_EQ(fields_.ScanTemplates(), 1);
  fs::remove(program_ / "DOT" / "Rec_Port.rtf");
  fields_.MakeReport(false);
  EXPECT_TRUE(opener_.Urls().empty());
  EXPECT_TRUE(Documents().empty());
  EXPECT_EQ(cursor_, (std::vector<bool>{true, false}));
}

TEST_F(ReportExportTest, FailedWriteLeavesNoPartialDocument) {
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", std::string(20000, 'x')));
  // Going over the file size limit raises SIGXFSZ, which ends the process by default; when
  // ignored, the write returns an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // Lowers the soft limit alone, so it can be raised again afterwards. The 20000-byte body passes
  // 4096 bytes partway through the document.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  fields_.MakeReport(false);
  // The limit holds for the whole process, so it is put back before the checks run.
  setrlimit(RLIMIT_FSIZE, &previous);
  EXPECT_TRUE(opener_.Urls().empty());
  EXPECT_TRUE(Documents().empty());
  ExpectWriteFailureBox(documents_ / "001.rtf");
}

// No documents folder and no data folder to fall back on: the box names the document's place.
TEST_F(ReportExportTest, NoFolderForTheDocumentShowsTheBox) {
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", "x"));
  const fs::path blocker = testsupport::MakeScratchFolder("blocked") / "file";
  Write(blocker, "a file where the folders belong");
  // Both variables point below a plain file, so neither folder tree can be created. They change
  // after SetUp, which has already read the usual values.
  const testsupport::ScopedEnv home("HOME", (blocker / "home").string());
  const testsupport::ScopedEnv data("XDG_DATA_HOME", (blocker / "data").string());
  fields_.MakeReport(false);
  EXPECT_TRUE(opener_.Urls().empty());
  const auto asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Ошибка записи файла");
  EXPECT_NE(asked[0].text.find(u"Невозможно записать файл:"), std::u16string::npos);
}

// A documents folder on a full disk: nothing is written, the box names the document.
TEST_F(ReportExportTest, AFullDocumentsFolderShowsTheBox) {
  testsupport::FullFolder disk(64 * 1024);
  SKIP_UNLESS_MOUNTED(disk);
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", std::string(20000, 'x')));
  fs::remove_all(documents_.parent_path());
  fs::create_directories(documents_.parent_path().parent_path());
  fs::create_directory_symlink(disk.Path(), documents_.parent_path());
  // DOC is made while the disk still has room, so that the failure comes from writing the document
  // and not from making its folder.
  fs::create_directories(documents_);
  disk.Fill();
  fields_.MakeReport(false);
  EXPECT_TRUE(opener_.Urls().empty());
  EXPECT_TRUE(Documents().empty());
  ExpectWriteFailureBox(documents_ / "001.rtf");
  // Removes the link itself; the disk folder it points to is not touched.
  fs::remove(documents_.parent_path());
}

TEST_F(ReportExportTest, FullFolderOverwritesTheLastNameKeepingABackup) {
  Write(program_ / "DOT" / "Rec_Port.rtf", RtfTemplate("Карта", "new"));
  fs::create_directories(documents_);
  for (int n = 1; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.rtf", n);
    // Empty files are enough, since a number counts as used as soon as its name exists.
    Write(documents_ / name, "");
  }
  Write(documents_ / "LST.rtf", "old");
  presenter_.Script({platform::IDOK});
  {
    // The write fault covers the first export alone; the second one below runs without it.
    const ScopedSaveFault fault(SaveFault::kWrite);
    fields_.MakeReport(false);
  }
  EXPECT_TRUE(opener_.Urls().empty());
  // The failed export must leave the earlier document as it was, even though it was aiming at the
  // same name.
  EXPECT_EQ(ReadAll(documents_ / "LST.rtf"), "old");
  fields_.MakeReport(false);
  ASSERT_EQ(opener_.Urls().size(), 1u);
  EXPECT_EQ(opener_.Urls()[0], U16(documents_ / "LST.rtf"));
  EXPECT_NE(ReadAll(documents_ / "LST.rtf").find("new"), std::string::npos);
  // The replaced content moves to the .bak file, so overwriting LST.rtf doesn't lose the previous
  // document.
  EXPECT_EQ(ReadAll(documents_ / "LST.bak"), "old");
  const auto asked = presenter_.Asked();
  // The first export shows the full-folder warning and the failed write, and the second one shows
  // the warning again.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].caption, u"Ошибка создания документа");
  EXPECT_EQ(asked[0].text, FullFolderText(U16(documents_), u"LST.rtf"));
  // The failed write says so.
  EXPECT_EQ(asked[1].text, u"Невозможно записать файл:\r\n" + U16(documents_ / "LST.rtf") +
                               u"\r\nИзменения не сохранены!");
}

}  // namespace
