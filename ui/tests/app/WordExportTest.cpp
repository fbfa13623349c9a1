// The Word export commands of the main frame over records opened from chart lines: the shipped
// templates of the build in a scratch program folder, the documents in the test main's fresh
// folders, a scripted message box, a recording shell opener, the download through the real
// progress dialog against the HTTPS test server, and the documents read back by LibreOffice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "astro/chart/CChart.h"
#include "core/DownloadHook.h"
#include "core/WaitCursor.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "templates/tables/CFieldSet.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PeerRunner.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CommandTable.h"
#include "ui/app/FrameReportHost.h"
#include "ui/dialogs/DownloadWithProgress.h"
#include "ui/tests/FrameFixture.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/views/ScopedChartFields.h"

namespace fs = std::filesystem;

namespace {

// Runs the two export commands through the frame and judges them by what they leave behind: files,
// paths given to the shell opener, message boxes and wait cursor changes. A common fixture
// prepares folders and templates; one derived from it takes the templates away and serves one over
// HTTPS, another converts the exports for reading. A test sets the printer orientation or download
// address and opens its records before dispatching, since the export depends on them. The opener's
// list grows in order of export, so the tests find their documents by position in it.
constexpr const char* kSoffice = "/usr/bin/soffice";

// Reads in binary so the bytes compare unchanged. A file that cannot be opened gives an empty
// string rather than an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

CDateTime Moment(int year, int month, int day, int hour, int minute) {
  CDateTime moment;
  moment.Set(year, month, day, hour, minute, 0, true, false);
  return moment;
}

// A chart line of a person born in Moscow.
std::u16string MoscowLine(std::u16string_view name, const CDateTime& moment) {
  // The encoded line carries the local time, zone and place, which the peer tests later look for
  // in the exported text.
  CChart chart;
  chart.Name = std::u16string(name);
  chart.LocalMoment = moment;
  // The offset is a fraction of a day: three hours are 3 / 24 = 0.125.
  chart.ZoneOffset = 3.0 / 24;
  chart.Place = u"Москва";
  // Decimal degrees, which the report prints as degrees and minutes: 0.75 x 60 gives 55n45, and
  // 0.6167 x 60 gives 37e37.
  chart.Latitude = 55.75;
  chart.Longitude = 37.6167;
  return chart.EncodeText(false);
}

// Holds what the export tests share. The presenter and the shell opener are members, so they stand
// in for real boxes and programs from before SetUp until after TearDown.
class WordExportTest : public startuptest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    InstallFrameReportHost();
    fs::create_directories(program_ / "DOT");
    // The tests work on copies, because some of them delete or overwrite the templates.
    for (const char* name : {"Rec_Port.rtf", "Rec_Land.rtf", "List_Port.rtf"}) {
      fs::copy_file(fs::path(VELMORA_DOT_DIR) / name, program_ / "DOT" / name);
    }
    // Both environment variables must be set, as a path cannot be built from a null pointer.
    data_ = fs::path(std::getenv("XDG_DATA_HOME")) / "Velmora";
    documents_ = fs::path(std::getenv("HOME")) / "Documents" / "Velmora" / "DOC";
    // Document numbers start at 001 only in a folder without earlier exports, and a template left
    // in the data folder by a download would hide the fact that one is missing.
    fs::remove_all(documents_);
    fs::remove_all(data_ / "DOT");
    // The hook captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    previousCursor_ = CWaitCursor::SetHook([this](bool on) { cursor_.push_back(on); });
  }
  void TearDown() override {
    // A derived SetUp can skip before this class's SetUp has run. Then no previous hook was saved,
    // and restoring the empty member would remove the one in place.
    if (IsSkipped()) {
      FrameTest::TearDown();
      return;
    }
    CWaitCursor::SetHook(previousCursor_);
    SetReportHost(nullptr);
    FrameTest::TearDown();
  }

  // A record window for a chart line.
  CQFView& Open(std::u16string_view name, const CDateTime& moment = Moment(1980, 3, 5, 14, 30)) {
    // The line has to be waiting in the frame before the command runs, since the new record window
    // is filled from it. The new window is the last in the list, hence the count minus one.
    frame_->PendingLine() = MoscowLine(name, moment);
    frame_->Dispatch(kCmdNewRecord);
    QApplication::processEvents();
    return *OpenViewAt(OpenViewCount() - 1);
  }

  std::u16string U16(const fs::path& path) const { return platform::FromOsPath(path.string()); }

  fs::path data_;
  fs::path documents_;
  // One entry per change of the wait cursor, true for on and false for off, in the order they
  // came.
  std::vector<bool> cursor_;
  CWaitCursor::Hook previousCursor_;
  testsupport::ScriptedPresenter presenter_;
  testsupport::RecordingShellOpener shell_;
  ScopedChartFields chartFields_;
};

TEST_F(WordExportTest, TheCurrentRecordGoesIntoANumberedDocumentThatIsOpened) {
  MakeFrame();
  Open(u"Иванов Иван");
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdWordExportCurrent));
  EXPECT_TRUE(frame_->IsCommandEnabled(kCmdWordExportSelected));
  // Drops the changes made while the record was opened, so that the pair checked below belongs to
  // the export alone.
  cursor_.clear();
  frame_->Dispatch(kCmdWordExportCurrent);
  const fs::path first = documents_ / "Иванов Иван001.rtf";
  ASSERT_EQ(shell_.Urls().size(), 1u);
  EXPECT_EQ(shell_.Urls()[0], U16(first));
  const std::string document = ReadAll(first);
  EXPECT_TRUE(document.starts_with("{\\rtf1"));
  // "[FD." begins a template field; finding it in the document would mean that a field was left
  // unfilled.
  EXPECT_EQ(document.find("[FD."), std::string::npos);
  EXPECT_EQ(document.find("\\landscape"), std::string::npos);
  EXPECT_EQ(cursor_, (std::vector<bool>{true, false}));
  // Exporting the same record again must keep the first document, so the number moves on to 002.
  frame_->Dispatch(kCmdWordExportCurrent);
  ASSERT_EQ(shell_.Urls().size(), 2u);
  EXPECT_EQ(shell_.Urls()[1], U16(documents_ / "Иванов Иван002.rtf"));
  EXPECT_TRUE(presenter_.Asked().empty());
  // Nothing is written into the program folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(program_), fs::directory_iterator()), 1);
  // The folder still has DOT as its one entry, and DOT still has the three copied templates.
  EXPECT_EQ(std::distance(fs::directory_iterator(program_ / "DOT"), fs::directory_iterator()), 3);
}

TEST_F(WordExportTest, ADocumentNothingOpensIsNamedInABox) {
  // Made after the fixture's opener, this one receives the calls during the test. It records the
  // path and then answers that nothing opened it.
  testsupport::RecordingShellOpener failing(false);
  MakeFrame();
  Open(u"Иванов Иван");
  frame_->Dispatch(kCmdWordExportCurrent);
  const fs::path written = documents_ / "Иванов Иван001.rtf";
  ASSERT_EQ(failing.Urls(), std::vector<std::u16string>{U16(written)});
  // The failure comes after the writing, so the document must be complete even though no program
  // showed it.
  EXPECT_TRUE(ReadAll(written).starts_with("{\\rtf1"));
  const std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Документ сохранен в файле\n" + U16(written) +
                               u"\nНи одна программа не открыла его.");
  EXPECT_EQ(asked[0].caption, u"Velmora");
  EXPECT_EQ(asked[0].Icon(), unsigned(platform::MB_ICONINFORMATION));
}

TEST_F(WordExportTest, ALandscapePrinterTakesTheLandscapeTemplate) {
  MakeFrame(1000, 800, std::make_shared<startuptest::PdfPrinters>());
  ASSERT_TRUE(frame_->Printer().present);
  // Orientation 2 is landscape, 1 is portrait; the value is read at export time and picks the
  // record template.
  frame_->Printer().mode.orientation = 2;
  Open(u"Иванов Иван");
  frame_->Dispatch(kCmdWordExportCurrent);
  ASSERT_EQ(shell_.Urls().size(), 1u);
  const std::string document = ReadAll(platform::ToOsPath(shell_.Urls()[0]));
  // RTF measures in twips, 1440 to the inch: 16838 x 11906 is A4 on its side and each margin of
  // 1134 is 2 cm. The keywords are matched as one run, so their order counts as well.
  EXPECT_NE(document.find("\\paperw16838\\paperh11906\\margl1134\\margr1134\\margt1134\\margb1134\\landscape"),
            std::string::npos);
}

TEST_F(WordExportTest, TheListHasOneRowPerOpenRecordInOpeningOrder) {
  MakeFrame();
  Open(u"Анна");
  Open(u"Борис");
  Open(u"Вера");
  // Makes a window other than the last one active, to show that neither the rows nor the
  // document's name follow the active record.
  SetActiveViewIndex(1);
  frame_->Dispatch(kCmdWordExportSelected);
  ASSERT_EQ(shell_.Urls().size(), 1u);
  const std::string document = ReadAll(platform::ToOsPath(shell_.Urls()[0]));
  // The frame's own window of the moment, never given a name nor a record, is left out, and
  // the document is named after the first record listed.
  ASSERT_EQ(OpenViewCount(), 4);
  EXPECT_EQ(Count(document, "\\row"), 4) << "the header row and three record rows:\n" << document;
  EXPECT_EQ(shell_.Urls()[0], U16(documents_ / "Анна001.rtf"));
  // RTF writes these letters as bytes of code page 1251 in hexadecimal: \'c0 is А, \'ed is н and
  // \'e0 is а.
  const std::string anna = "\\'c0\\'ed\\'ed\\'e0";
  const std::string boris = "\\'c1\\'ee\\'f0\\'e8\\'f1";
  const std::string vera = "\\'c2\\'e5\\'f0\\'e0";
  // The hexadecimal digits may be in either case, so the search runs on a lower-case copy.
  std::string lower = document;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  const size_t a = lower.find(anna), b = lower.find(boris), v = lower.find(vera);
  // These must stop the test: npos is the largest size_t, so a missing last name would otherwise
  // pass as coming after the others.
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(v, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, v);
  // The list export steps a field set shared by the whole program through the open records; it
  // must leave it at position 0 with the walk switched off.
  EXPECT_EQ(GlobalFieldSet().RecordPosition(), 0);
  EXPECT_FALSE(GlobalFieldSet().OpenRecordWalkOn());
}

// The missing template through the real progress download from the HTTPS test server.
class WordExportDownloadTest : public WordExportTest {
 protected:
  // Builds on the common setup, which supplies the templates. The served copy has to be taken
  // before the loop empties the DOT folder.
  void SetUp() override {
    WordExportTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be looked for again
    // here.
    if (IsSkipped()) return;
    served_ = testsupport::MakeScratchFolder("served");
    fs::copy_file(program_ / "DOT" / "Rec_Port.rtf", served_ / "Rec_Port.rtf");
    for (const auto& entry : fs::directory_iterator(program_ / "DOT")) fs::remove(entry.path());
    server_ = std::make_unique<testsupport::HttpTestServer>(served_);
    ASSERT_TRUE(server_->Running());
    // The server's certificate comes from its own authority, which the client has to be told of
    // before it accepts the connection.
    RegWriteString(kRegUpdateCaFile, U16(server_->CaFile()));
    previousDownload_ = SetDownloadHook(DownloadWithProgress);
  }
  // Undoes the hook and both settings while the base fixture is still in place, so that later
  // tests find neither a download address nor the test authority.
  void TearDown() override {
    if (IsSkipped()) {
      WordExportTest::TearDown();
      return;
    }
    SetDownloadHook(previousDownload_);
    RegWriteString(kRegDownloadBaseUrl, u"");
    RegWriteString(kRegUpdateCaFile, u"");
    WordExportTest::TearDown();
  }

  fs::path served_;
  std::unique_ptr<testsupport::HttpTestServer> server_;
  DownloadHook previousDownload_;
};

TEST_F(WordExportDownloadTest, AMissingTemplateIsFetchedOverHttpsAndTheExportGoesOn) {
  RegWriteString(kRegDownloadBaseUrl, platform::Utf8ToUtf16(server_->Base("normal")));
  MakeFrame();
  Open(u"Иванов Иван");
  // The answer is queued in advance because the question is asked, and has to be answered, inside
  // the dispatch.
  presenter_.Script({platform::IDYES});
  cursor_.clear();
  frame_->Dispatch(kCmdWordExportCurrent);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text,
            u"Шаблон Rec_Port.rtf не найден!\nЗагрузить его с сайта Velmora?");
  // The fetched template must match the served one byte for byte. It is kept in the data folder,
  // and the program folder stays without it.
  EXPECT_EQ(ReadAll(data_ / "DOT" / "Rec_Port.rtf"), ReadAll(served_ / "Rec_Port.rtf"));
  EXPECT_FALSE(fs::exists(program_ / "DOT" / "Rec_Port.rtf"));
  ASSERT_EQ(shell_.Urls().size(), 1u);
  EXPECT_EQ(shell_.Urls()[0], U16(documents_ / "Иванов Иван001.rtf"));
  // Just the first and last changes are fixed: the cursor goes on at the start and is off at the
  // end, whatever the question and the progress dialog do between.
  EXPECT_EQ(cursor_.front(), true);
  EXPECT_EQ(cursor_.back(), false);
  fs::remove(data_ / "DOT" / "Rec_Port.rtf");
}

TEST_F(WordExportDownloadTest, WithoutAnHttpsAddressNoDownloadIsOfferedAndABoxSaysWhy) {
  std::string base = server_->Base("normal");
  // Replaces the five letters of "https" with "http", so the server's real address stays the same
  // except for its scheme.
  base.replace(0, 5, "http");
  RegWriteString(kRegDownloadBaseUrl, platform::Utf8ToUtf16(base));
  MakeFrame();
  Open(u"Иванов Иван");
  frame_->Dispatch(kCmdWordExportCurrent);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text,
            u"Шаблон Rec_Port.rtf не найден!\nАдрес не задан: впишите адрес https:// в настройку "
            u"\"Download Base URL\" файла настроек\n" + U16(startuptest::SettingsFile()));
  EXPECT_EQ(presenter_.Asked()[0].flags, unsigned(platform::MB_ICONSTOP));
  // Shows that the refusal comes before any connection, not after a failed one.
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_FALSE(fs::exists(data_ / "DOT" / "Rec_Port.rtf"));
  EXPECT_TRUE(shell_.Urls().empty());
  // A missing documents folder and an empty one both count as no document written.
  EXPECT_FALSE(fs::exists(documents_) && !fs::is_empty(documents_));
}

// The documents of the three templates for fixed charts, read back by LibreOffice.
class WordExportPeerTest : public WordExportTest {
 protected:
  void SetUp() override {
    // Skips before the common setup, which is why the base TearDown asks whether the test was
    // skipped.
    if (!fs::exists(kSoffice)) GTEST_SKIP() << "LibreOffice is not installed";
    WordExportTest::SetUp();
    if (IsSkipped()) return;
    work_ = testsupport::MakeScratchFolder("peer");
  }

  // Converts the documents to `format` with one LibreOffice call of its own profile.
  bool Convert(const std::vector<fs::path>& files, const std::string& format,
               const fs::path& out) {
    // A profile inside the scratch folder keeps the run apart from the user's own LibreOffice and
    // its settings. All the files go into one call, which shares a single limit of 120 seconds.
    std::vector<std::string> arguments = {
        "-env:UserInstallation=file://" + (work_ / "profile").string(), "--headless",
        "--convert-to", format, "--outdir", out.string()};
    for (const fs::path& file : files) arguments.push_back(file.string());
    const testsupport::PeerRun run =
        testsupport::RunPeer(kSoffice, arguments, std::chrono::seconds(120));
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    return run.exitCode == 0;
  }
  std::string Output(const fs::path& file, const fs::path& out, const std::string& extension) {
    // LibreOffice keeps the stem and changes the extension, so Иванов Иван001.rtf is looked for as
    // Иванов Иван001.txt. The byte order mark is cut off so that callers see text alone.
    std::string text = ReadAll(out / (file.stem().string() + extension));
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
  }
  // Exports the record report of the one open record as portrait and landscape, and the list of
  // three records; gives the three documents.
  std::vector<fs::path> ExportAll() {
    // The callers rely on the order of the result: portrait at 0, landscape at 1, list at 2. A
    // printer must be present for the orientation to be set.
    MakeFrame(1000, 800, std::make_shared<startuptest::PdfPrinters>());
    frame_->Printer().mode.orientation = 1;
    Open(u"Иванов Иван");
    frame_->Dispatch(kCmdWordExportCurrent);
    frame_->Printer().mode.orientation = 2;
    frame_->Dispatch(kCmdWordExportCurrent);
    // The other two records are opened after the single exports, so the first record is still the
    // current one for both of those.
    Open(u"Петров Пётр", Moment(1975, 11, 20, 8, 15));
    Open(u"Сидорова Анна", Moment(1990, 7, 1, 23, 5));
    frame_->Dispatch(kCmdWordExportSelected);
    std::vector<fs::path> files;
    for (const std::u16string& url : shell_.Urls()) files.emplace_back(platform::ToOsPath(url));
    return files;
  }

  fs::path work_;
};

TEST_F(WordExportPeerTest, LibreOfficeReadsTheTextOfTheThreeDocuments) {
  const std::vector<fs::path> files = ExportAll();
  ASSERT_EQ(files.size(), 3u);
  const fs::path out = work_ / "txt";
  ASSERT_TRUE(Convert(files, "txt:Text", out));
  const char* bodies[] = {"Солнце", "Луна",   "Меркурий", "Венера", "Марс",
                          "Юпитер", "Сатурн", "Уран",     "Нептун", "Плутон",
                          "Узел",   "Лилит",  "Селена",   "Хирон",  "Фортуна"};
  // Covers the two record reports only; the list has other contents and is checked after the loop.
  for (int i = 0; i < 2; ++i) {
    const std::string text = Output(files[i], out, ".txt");
    SCOPED_TRACE(files[i].string());
    EXPECT_NE(text.find("Формула: Иванов Иван"), std::string::npos) << text;
    EXPECT_NE(text.find("5 марта 1980 г. 14:30"), std::string::npos);
    EXPECT_NE(text.find("Москва (55n45, 37e37)"), std::string::npos);
    for (const char* body : bodies) EXPECT_NE(text.find(body), std::string::npos) << body;
    EXPECT_NE(text.find("\u2609"), std::string::npos) << "the Sun's glyph";
    EXPECT_EQ(text.find("[FD."), std::string::npos);
    // An RTF escape still visible in the text would mean that LibreOffice had not read it as a
    // letter.
    EXPECT_EQ(text.find("\\'"), std::string::npos);
  }
  const std::string list = Output(files[2], out, ".txt");
  for (const char* name : {"Иванов Иван", "Петров Пётр", "Сидорова Анна"}) {
    EXPECT_EQ(Count(list, name), 1) << name;
  }
  EXPECT_LT(list.find("Иванов Иван"), list.find("Петров Пётр"));
  EXPECT_LT(list.find("Петров Пётр"), list.find("Сидорова Анна"));
}

TEST_F(WordExportPeerTest, PagesPicturesColoursAndTheMaskProperty) {
  const std::vector<fs::path> files = ExportAll();
  ASSERT_EQ(files.size(), 3u);
  const fs::path pdf = work_ / "pdf";
  const fs::path fodt = work_ / "fodt";
  ASSERT_TRUE(Convert(files, "pdf", pdf));
  ASSERT_TRUE(Convert(files, "fodt", fodt));
  // Page sizes in points, A4 upright or on its side. The list is exported with the printer set to
  // landscape, yet its page stays upright.
  const std::string pages[] = {"595.304 x 841.89", "841.89 x 595.304", "595.304 x 841.89"};
  for (int i = 0; i < 3; ++i) {
    const fs::path file = pdf / (files[i].stem().string() + ".pdf");
    const testsupport::PeerRun info =
        testsupport::RunPeer("/usr/bin/pdfinfo", {file.string()}, std::chrono::seconds(60));
    EXPECT_NE(info.output.find(pages[i]), std::string::npos) << info.output;
  }
  // Formula 600 px wide and cosmogram 500 × 500 portrait, 900 and 600 landscape, at 96 ppi.
  const int widths[2][2] = {{600, 500}, {900, 600}};
  for (int i = 0; i < 2; ++i) {
    const fs::path file = pdf / (files[i].stem().string() + ".pdf");
    const testsupport::PeerRun images = testsupport::RunPeer(
        "/usr/bin/pdfimages", {"-list", file.string()}, std::chrono::seconds(60));
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(images.output);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::vector<std::string> row{std::istream_iterator<std::string>(words), {}};
      // Drops the heading, which starts with "page", and the ruler of dashes under it. Asking for
      // more than 12 words makes the indexes up to 12 below valid.
      if (row.size() > 12 && row[0] != "page" && row[0].find('-') == std::string::npos) {
        rows.push_back(row);
      }
    }
    ASSERT_EQ(rows.size(), 2u) << images.output;
    // In the pdfimages table column 3 is the width, 4 the height, 8 the encoding and 12 the
    // horizontal resolution. The cosmogram is square, so one number serves for both its sides.
    EXPECT_EQ(rows[0][3], std::to_string(widths[i][0]));
    EXPECT_EQ(rows[1][3], std::to_string(widths[i][1]));
    EXPECT_EQ(rows[1][4], std::to_string(widths[i][1]));
    for (const auto& row : rows) {
      EXPECT_EQ(row[8], "jpeg");
      EXPECT_EQ(row[12], "96");
    }
  }
  // The fodt format is a single XML file, so properties and colours can be found by a plain text
  // search.
  const std::string document = Output(files[0], fodt, ".fodt");
  EXPECT_NE(document.find("meta:name=\"Mask\""), std::string::npos);
  EXPECT_NE(document.find("#0000ff"), std::string::npos) << "direct glyphs";
  EXPECT_NE(document.find("#ff0000"), std::string::npos) << "retrograde glyphs (Mars in 1980)";
}

TEST_F(WordExportPeerTest, TemplatesResavedByLibreOfficeGiveTheSameText) {
  // The texts to compare with have to be made first, because the templates are overwritten further
  // down.
  const std::vector<fs::path> files = ExportAll();
  ASSERT_EQ(files.size(), 3u);
  const fs::path before = work_ / "before";
  ASSERT_TRUE(Convert(files, "txt:Text", before));
  // Each template to odt and back to rtf, then the same exports again.
  const fs::path odt = work_ / "odt";
  const fs::path rtf = work_ / "rtf";
  std::vector<fs::path> templates;
  for (const char* name : {"Rec_Port.rtf", "Rec_Land.rtf", "List_Port.rtf"}) {
    templates.push_back(program_ / "DOT" / name);
  }
  ASSERT_TRUE(Convert(templates, "odt", odt));
  std::vector<fs::path> odts;
  for (const fs::path& file : templates) odts.push_back(odt / (file.stem().string() + ".odt"));
  ASSERT_TRUE(Convert(odts, "rtf", rtf));
  for (const fs::path& file : templates) {
    // The resaved files take the old names in the scratch program folder, where the export looks
    // for them.
    fs::copy_file(rtf / file.filename(), file, fs::copy_options::overwrite_existing);
  }
  // Drops the templates the field set already holds from the first exports, so that the next ones
  // read the overwritten files.
  frame_->FieldSet().reportTemplates.clear();
  frame_->Printer().mode.orientation = 1;
  // The opener's list already has the first three paths; the count marks where the new ones begin.
  const size_t done = shell_.Urls().size();
  SetActiveViewIndex(1);  // Иванов Иван: the frame's own empty record window is at 0
  frame_->Dispatch(kCmdWordExportCurrent);
  frame_->Printer().mode.orientation = 2;
  frame_->Dispatch(kCmdWordExportCurrent);
  frame_->Dispatch(kCmdWordExportSelected);
  ASSERT_EQ(shell_.Urls().size(), done + 3);
  std::vector<fs::path> again;
  for (size_t i = done; i < shell_.Urls().size(); ++i) {
    again.emplace_back(platform::ToOsPath(shell_.Urls()[i]));
  }
  const fs::path after = work_ / "after";
  ASSERT_TRUE(Convert(again, "txt:Text", after));
  for (int i = 0; i < 3; ++i) {
    // The repeat follows the same order of portrait, landscape and list, so equal indexes compare
    // documents of the same kind.
    EXPECT_EQ(Output(again[i], after, ".txt"), Output(files[i], before, ".txt")) << i;
  }
}

}  // namespace
