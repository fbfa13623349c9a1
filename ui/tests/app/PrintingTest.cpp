// Printing, the print preview, page setup and the page-layout commands of the main frame,
// checked against PDF files read back with poppler's pdfinfo and pdftoppm.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CommandTable.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/ScriptedDialogProvider.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/views/ViewLayout.h"
#include "ui/windows/GroupTablePrinting.h"
#include "ui/windows/ICommonWnd.h"

namespace {

using namespace startuptest;

// A grey picture of one PDF page.
struct GreyPage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  // Rows lie one after another from the top with no padding. The indices are not checked here;
  // Darkest cuts its rectangle to the page before it calls this.
  int At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // The darkest pixel of the rectangle, within the page.
  int Darkest(int x0, int y0, int x1, int y1) const {
    // Starts at white, so a rectangle that is empty or wholly off the page gives 255, the same as
    // blank paper. The right and bottom bounds are exclusive: x from 0 to 4 looks at columns 0 to
    // 3.
    int darkest = 255;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
        darkest = std::min(darkest, At(x, y));
    }
    return darkest;
  }
};

// Page `page` (from 1) of `pdf` at 150 dots per inch in grey (pdftoppm).
GreyPage RenderPage(const fs::path& pdf, int page) {
  // The prefix has no extension: with -singlefile pdftoppm adds just ".pgm" and no page number,
  // which is the name opened below. The scratch folder keeps the picture apart from the PDF under
  // test.
  const fs::path prefix = testsupport::MakeScratchFolder("pages") / "page";
  const testsupport::PeerRun run = testsupport::RunProgram(
      "pdftoppm", {"-r", "150", "-gray", "-f", std::to_string(page), "-l", std::to_string(page),
                   "-singlefile", pdf.string(), prefix.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::ifstream in(prefix.string() + ".pgm", std::ios::binary);
  std::string magic;
  GreyPage grey;
  int maximum = 0;
  in >> magic >> grey.width >> grey.height >> maximum;
  // Takes the single whitespace byte that ends the PGM header. The >> before it stops right after
  // the maximum, so without this step the pixels would be read shifted by one byte.
  in.get();
  // P5 is the binary grey format. Its pixels take one byte each for a maximum up to 255, which is
  // what the size of the read below relies on.
  EXPECT_EQ(magic, "P5");
  grey.pixels.resize(size_t(grey.width) * size_t(grey.height));
  in.read(reinterpret_cast<char*>(grey.pixels.data()), std::streamsize(grey.pixels.size()));
  return grey;
}

// The lines of pdfinfo about `pdf`, by field name.
std::map<std::string, std::string> PdfInfo(const fs::path& pdf) {
  const testsupport::PeerRun run = testsupport::RunProgram("pdfinfo", {pdf.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::map<std::string, std::string> fields;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    // The first colon ends the field's name, so a value with colons of its own, such as a time,
    // stays whole. A line without a colon is skipped, and a field with nothing after its colon is
    // kept as an empty text.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = line.find_first_not_of(' ', colon + 1);
    fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  return fields;
}

// Device pixels at 600 dpi to pixels of the 150 dpi picture.
int At150(double device) { return int(device / 4.0); }

// The 600 dpi frame's inner line, 239 + 23 device pixels in from every edge, in pixels of the
// 150 dpi picture with its pen.
const int kFrameInside = At150(239 + 23) + 3;

// Each of the first `pages` pages of `pdf` is landscape, the formula inks its right half inside
// the frame and nothing runs over the frame's bottom towards the paper's edge.
void ExpectLandscapeFormulasInsideTheFrame(const fs::path& pdf, int pages) {
  for (int number = 1; number <= pages; ++number) {
    const GreyPage page = RenderPage(pdf, number);
    // A failed ASSERT leaves this helper but not the test that called it, so later pages are
    // skipped while the caller goes on.
    ASSERT_GT(page.width, page.height);
    // The limit of 128 asks for dark ink. The frame is printed in light grey, 0xC8 = 200, so a
    // stray piece of it could not satisfy this check.
    EXPECT_LT(page.Darkest(page.width / 2, kFrameInside, page.width - kFrameInside,
                           page.height - kFrameInside),
              128)
        << number;
    // The strip begins four pixels below the outer frame line and runs to the paper's edge. On
    // landscape A4, 1240 pixels high, that is from row 1240 - 59 + 4 = 1185 downwards.
    EXPECT_EQ(page.Darkest(0, page.height - At150(239) + 4, page.width, page.height), 255)
        << number;
  }
}

// A group window as the print job sees it, recording what it is given.
class RecordingGroup : public GroupTablePrinting {
 public:
  // The getters hand the job whatever the test put in the public fields, so one object can play a
  // hidden window, a short table or a long one between two commands.
  bool GroupShown() const override { return shown; }
  int TableWidth() const override { return width; }
  int TableHeight() const override { return height; }
  int RowCount() const override { return rows; }
  int FirstRowHeight() const override { return rowHeight; }
  void SetPrintScale(float value) override { scale = value; }
  void SetRowsPerPage(int value) override { rowsPerPage = value; }
  // Notes the monochrome state at the moment of the call, because the job switches it off again
  // when it ends and a later look would find false whatever happened here. Nothing is drawn, so
  // the pages stay empty but are still counted in the PDF.
  void PrintPage(int page, QPainter&) override {
    pages.push_back(page);
    monochrome.push_back(MonochromePrinting());
  }

  // With these defaults the table is 1000 wide on 1900 usable units of portrait A4, which gives
  // the scale 1.9 that the expected row and page numbers of the tests are worked out from.
  bool shown = true;
  int width = 1000;
  int height = 400;
  int rows = 60;
  int rowHeight = 20;
  float scale = 0;
  int rowsPerPage = 0;
  std::vector<int> pages;
  std::vector<bool> monochrome;
};

// The fixture of the printing tests. They script the answers of the dialogs first, then send a
// command to the frame, and then look at the PDF, the stored settings and the view. An answer has
// to be scripted before the command that opens its dialog, since Dispatch runs the whole job
// before it returns.
class PrintingTest : public FrameTest {
 protected:
  // The frame gets a printer that writes PDF files, so a print command leaves something to read
  // back. The grey argument is handed to that printer and decides whether the group table is
  // printed in monochrome.
  CMainFrame& MakePrintingFrame(bool grey = false) {
    return MakeFrame(1000, 800, std::make_shared<PdfPrinters>(grey));
  }
  // The path is taken from the frame's own printer, so it follows the frame made last and needs
  // one to exist. The file itself is there only once a job has run, which the tests of cancelled
  // jobs make use of.
  fs::path Pdf() const {
    return fs::path(frame_->Printer().printer->outputFileName().toStdString());
  }
  static void ShowPageLayout(CQFView& view) {
    // The tab bar is found by its object name, which is its control number written as text. Index
    // 3 is the page-layout tab; the events are then run so that the blocks have their page
    // positions before a test reads their geometry.
    view.findChild<QTabBar*>(QString::number(CQFView::kTabBar))->setCurrentIndex(3);
    QApplication::processEvents();
  }
  // Answers the next print dialog OK.
  void AcceptPrint() {
    // The callback gets the printer as the dialog would, so it may change the settings too;
    // returning true stands for OK and false for Cancel.
    dialogs_.ScriptPrintDialogs({[](QPrinter&) { return true; }});
  }

  testsupport::ScriptedDialogProvider dialogs_;
};

TEST(SizeForRatioTest, KeepsTheValueAndDividesByTheRatio) {
  // A ratio of 0 gives height 0 instead of a division by zero. Otherwise the height is the value
  // over the ratio as a whole number: 300 / 1.5 = 200 and 100 / 3 = 33.
  const struct {
    int value;
    float ratio;
    int width;
    int height;
  } cases[] = {{300, 1.5f, 300, 200}, {300, 0.0f, 300, 0}, {100, 3.0f, 100, 33}, {7, 0.5f, 7, 14}};
  for (const auto& c : cases) {
    const BlockSize size = SizeForRatio(c.value, c.ratio);
    EXPECT_EQ(size.width, c.width) << c.value << " " << c.ratio;
    EXPECT_EQ(size.height, c.height) << c.value << " " << c.ratio;
  }
}

TEST(GroupTablePagesTest, PagesFollowThePaperTheMarginsAndTheTable) {
  // Margins are in hundredths of a millimetre and paper sizes in tenths, so a margin of 1000 takes
  // 100 units off its side: A4 keeps 2100 - 100 - 100 = 1900 of its width.
  const std::array<int, 4> margins{1000, 1000, 1000, 1000};
  PagePaper a4;
  a4.paperCode = 9;
  a4.paperWidth = 2100;
  a4.paperLength = 2970;
  PagePaper a4Landscape = a4;
  a4Landscape.orientation = 2;
  PagePaper unknownSize;  // no length or width: the code's size, portrait when narrower
  unknownSize.orientation = 2;
  unknownSize.paperCode = 8;  // A3 2970 x 4200
  // In the cases below W and H are the usable width and height, the scale is W over the table's
  // width, R is the scaled row height and T the height of the rows plus one header row. The four
  // table numbers are width, pixel height, row count and row height.
  const struct {
    const char* name;
    PagePaper paper;
    std::array<int, 4> margins;
    GroupTableMeasures table;
    float scale;
    int rowsPerPage;
    int pageCount;
  } cases[] = {
      // W = 2100 - 200 = 1900, H = 2970 - 200 = 2770
      {"fits", a4, margins, {950, 300, 10, 20}, 2.0f, -1, 1},
      // R = 40, T = 101 × 40 = 4040 > 2770: (2770 - 40) / 40 = 68 rows, (4040 - 40) / 2730 + 1
      {"taller", a4, margins, {950, 300, 100, 20}, 2.0f, 68, 2},
      // W = 2970 - 200 = 2770, H = 1900; R = 2770 / 1385 × 30 = 60, T = 61 × 60 = 3660
      {"landscape", a4Landscape, margins, {1385, 0, 60, 30}, 2.0f, 30, 2},
      // A3 portrait by its size: W = 2770, H = 4000; R = 20, T = 301 × 20 = 6020
      {"paper code", unknownSize, margins, {2770, 0, 300, 20}, 1.0f, 199, 2},
      // no rows: the pixel height × scale; 2000 × 2 = 4000 > 2770 but R = 0
      {"no rows", a4, margins, {950, 2000, 0, 0}, 2.0f, -1, 1},
      // a table of no width keeps scale 1
      {"no width", a4, margins, {0, 100, 5, 20}, 1.0f, -1, 1},
      // R rounds to 0 with many rows
      {"row of zero", a4, margins, {19000, 0, 5000, 5}, 0.1f, -1, 1},
      // margins leave no room for more than a row: H = 2970 - 2900 = 70 <= R = 100
      {"no room", a4, {0, 14500, 0, 14500}, {2100, 0, 100, 100}, 1.0f, -1, 1},
  };
  for (const auto& c : cases) {
    // A rowsPerPage of -1 means the table is not split and goes on one page. When it is split, the
    // header is repeated: in "landscape" (1900 - 60) / 60 gives 30 rows, and the 3600 units of
    // rows over 1840 usable ones give 1 + 1 = 2 pages.
    const GroupTablePages pages = PlanGroupTablePages(c.paper, c.margins, c.table);
    EXPECT_FLOAT_EQ(pages.scale, c.scale) << c.name;
    EXPECT_EQ(pages.rowsPerPage, c.rowsPerPage) << c.name;
    EXPECT_EQ(pages.pageCount, c.pageCount) << c.name;
  }
}

TEST_F(PrintingTest, PrintFlagsAreWrittenAsTenDigitsAndReadBack) {
  CMainFrame& frame = MakeFrame();
  SavePrintFlags();
  // Reads the settings file by another route than the program's own reader, so a mistake that
  // writing and reading share cannot hide.
  EXPECT_EQ(SettingsAsPythonReadsThem()["Print Flags"], "1111111111");
  frame.Dispatch(kCmdPrintScores);
  // The command turns over position 2 alone and stores the whole text at once, without a separate
  // save.
  EXPECT_EQ(SettingsAsPythonReadsThem()["Print Flags"], "1101111111");
  EXPECT_EQ(frame.CommandCheckState(kCmdPrintScores), kUnchecked);
  // A copy, not a reference: LoadPrintFlags overwrites the shared set, and comparing that set with
  // itself would prove nothing.
  const PrintFlagSet written = PrintFlags();
  LoadPrintFlags();
  EXPECT_EQ(PrintFlags(), written);
  frame.Dispatch(kCmdPrintScores);
  EXPECT_EQ(RegReadString(kRegPrintFlags, u""), u"1111111111");
}

// Counts how often the default printer is asked for.
class CountingPrinters : public PdfPrinters {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override {
    // Counts the request and then passes it on, so the frame still gets a working PDF printer.
    ++asked;
    return PdfPrinters::DefaultPrinter();
  }
  int asked = 0;
};

TEST_F(PrintingTest, ThePrinterIsAskedForWhenFirstNeededAndOnce) {
  auto printers = std::make_shared<CountingPrinters>();
  // Built directly instead of through MakeFrame, so that no record window is opened. The count of
  // 0 after it then belongs to the constructor alone.
  CMainFrame frame(StartupHooks{}, printers);
  EXPECT_EQ(printers->asked, 0);
  EXPECT_TRUE(frame.Printer().present);
  // Goes through the const overload, which has to give the printer already fetched by the line
  // before. A separate fetch there would raise the count to 2.
  EXPECT_EQ(std::as_const(frame).Printer().mode.orientation, 1);
  EXPECT_EQ(printers->asked, 1);
}

TEST_F(PrintingTest, AnOpenRecordAsksForThePrinterOnlyForThePageLayout) {
  auto printers = std::make_shared<CountingPrinters>();
  MakeFrame(1000, 800, printers);
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  // Asking for a printer can be slow, so opening a record must manage without it while the page is
  // set to portrait.
  EXPECT_EQ(printers->asked, 0);
  // The portrait layout, as with a printer set up in portrait.
  EXPECT_EQ(view->Block(u"QF")->PageRectangle(), (PageRect{107, 1487, 1200, 2631}));
  // The page-layout tab is the first thing here to need the real paper. The request must leave the
  // formula's rectangle as it was, since the printer is in portrait as well.
  ShowPageLayout(*view);
  EXPECT_EQ(printers->asked, 1);
  EXPECT_EQ(view->Block(u"QF")->PageRectangle(), (PageRect{107, 1487, 1200, 2631}));
}

TEST_F(PrintingTest, ALandscapePageAsksForThePrinterWhenARecordOpens) {
  // Stored before the frame is made, because the first record is laid out while the frame opens.
  RegWriteBool(kRegPagePortrait, false);
  auto printers = std::make_shared<CountingPrinters>();
  MakeFrame(1000, 800, printers);
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  // Landscape cannot be settled from the setting alone: it counts only when there is a printer, as
  // the second half shows, so the printer is asked for already when the record opens.
  EXPECT_EQ(printers->asked, 1);
  EXPECT_EQ(view->Block(u"QF")->PageRectangle(), (PageRect{1738, 250, 2599, 1066}));

  // Without a printer a landscape setting still lays the page out in portrait.
  auto none = std::make_shared<NoPrinters>();
  // Replaces the first frame, so the view is fetched anew through CurrentView() instead of using
  // the old pointer.
  MakeFrame(1000, 800, none);
  ASSERT_NE(CurrentView(), nullptr);
  EXPECT_EQ(CurrentView()->Block(u"QF")->PageRectangle(), (PageRect{107, 1487, 1200, 2631}));
  EXPECT_FALSE(frame_->PrinterIsLandscape());
}

TEST_F(PrintingTest, WithoutAPrinterEveryPrintCommandOnlySaysSo) {
  testsupport::ScriptedPresenter presenter;
  CMainFrame& frame = MakeFrame();
  for (int id :
       {kCmdPageSetup, kCmdPrint, kCmdPrintPreview, kCmdPrintAllOpen, kCmdPrintCompatibility}) {
    // Cleared for each command, so that the count of one box below belongs to this command and not
    // to the ones before it.
    presenter.Clear();
    frame.Dispatch(id);
    const std::vector<testsupport::AskedBox> asked = presenter.Asked();
    ASSERT_EQ(asked.size(), 1u) << id;
    EXPECT_EQ(asked[0].text, u"На компьютере не установлен принтер!") << id;
    EXPECT_EQ(asked[0].caption, u"") << id;
    EXPECT_EQ(asked[0].flags, platform::MB_OK) << id;
  }
  // The box has to come before any dialog, and the preview command must leave the record area in
  // place.
  EXPECT_TRUE(dialogs_.PrinterCalls().empty());
  EXPECT_FALSE(frame.PreviewOn());
  EXPECT_EQ(frame.CentralPages()->currentWidget(), frame.MdiArea());
}

TEST_F(PrintingTest, WithoutASystemPrinterThePdfPrinterTakesThePageSetupAndWritesTheNamedFile) {
  testsupport::ScriptedPresenter presenter;
  // This printer source stands for a computer with no system printer where PDF output is still
  // possible; with no printers whatsoever the commands would stop at the message box.
  CMainFrame& frame = MakeFrame(1000, 800, std::make_shared<NoSystemPrinter>());
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  view->Document().Chart.Name = u"Иван Петров";
  view->UpdateCaption();
  ShowPageLayout(*view);
  // The PDF printer has to keep this change, because the page is printed later by a separate
  // command. Orientation 2 in the mode stands for landscape and 1 for portrait.
  dialogs_.ScriptPageSetups({[](QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    return true;
  }});
  frame.Dispatch(kCmdPageSetup);
  ASSERT_TRUE(frame.Printer().pdf);
  EXPECT_EQ(frame.Printer().mode.orientation, 2);
  EXPECT_EQ(view->Orientation(), u"LAND");

  // The Cyrillic file name also checks that the path reaches the PDF writer and the poppler
  // programs unharmed.
  const fs::path pdf = testsupport::MakeScratchFolder("chosen") / "карта.pdf";
  dialogs_.ScriptSaveFiles({U16(pdf)});
  frame.Dispatch(kCmdPrint);
  EXPECT_TRUE(presenter.Asked().empty());
  // No print dialog: the file chooser alone, proposing the record's name in the documents.
  EXPECT_EQ(dialogs_.PrinterCalls(), (std::vector<std::string>{"page setup"}));
  // Exactly one question, and its proposal is made of the record's name plus the suffix, which is
  // why the name was set and the caption updated before printing.
  ASSERT_EQ(dialogs_.SaveQuestions().size(), 1u);
  const stSaveFileQuestion& question = dialogs_.SaveQuestions()[0];
  EXPECT_EQ(question.fileName, u"Иван Петров.pdf");
  EXPECT_EQ(question.defaultSuffix, u"pdf");
  EXPECT_EQ(question.folder, U16(FolderOf(platform::KnownFolder::kDocuments) / "Velmora"));

  const std::map<std::string, std::string> info = PdfInfo(pdf);
  EXPECT_EQ(info.at("Pages"), "1");
  double width = 0;
  double height = 0;
  // The text starts like "841.89 x 595.28 pts", in points of 1/72 inch. A4 is 297 x 210 mm: 297 /
  // 25.4 × 72 = 841.89 and 210 / 25.4 × 72 = 595.28, wide side first for landscape.
  ASSERT_EQ(std::sscanf(info.at("Page size").c_str(), "%lf x %lf", &width, &height), 2);
  EXPECT_NEAR(width, 841.89, 0.5);
  EXPECT_NEAR(height, 595.28, 0.5);

  // The blocks ink where the landscape layout puts them (600 dpi, origin 239 device pixels).
  const GreyPage page = RenderPage(pdf, 1);
  ASSERT_NEAR(page.width, 1754, 1);
  // Device pixels for a tenth of a millimetre, about 2.39. The left edge 1738 of the formula
  // becomes 4154 device pixels, plus the origin 239 is 4393, and over 4 that is column 1098 of the
  // picture.
  const float px = 600 * 0.0398406374501992f * 0.1f;
  for (std::u16string_view name : {u"QF", u"CS", u"AN", u"TN"}) {
    const PageRect r = view->Block(name)->PageRectangle();
    const int x0 = At150(int(float(r.Left) * px) + 239);
    const int y0 = At150(int(float(r.Top) * px) + 239);
    const int x1 = At150(int(float(r.Right) * px) + 239);
    const int y1 = At150(int(float(r.Bottom) * px) + 239);
    EXPECT_LT(page.Darkest(x0, y0, x1, y1), 128) << platform::Utf16ToUtf8(name);
  }
  // Between the frame and the page's edge the paper stays white.
  EXPECT_EQ(page.Darkest(0, 0, page.width, At150(239) - 4), 255);

  // The next PDF is proposed in the folder the last one went to.
  frame.Dispatch(kCmdPrint);
  // The question is looked at, not the result: the folder now comes from the file chosen before,
  // and with a trailing slash, unlike the first proposal.
  ASSERT_EQ(dialogs_.SaveQuestions().size(), 2u);
  EXPECT_EQ(dialogs_.SaveQuestions()[1].folder, U16(pdf.parent_path()) + u"/");
}

TEST_F(PrintingTest, WithoutASystemPrinterEveryPrintCommandAsksForItsPdfFile) {
  testsupport::ScriptedPresenter presenter;
  CMainFrame& frame = MakeFrame(1000, 800, std::make_shared<NoSystemPrinter>());
  frame.Dispatch(kCmdNewRecord);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 2);
  const fs::path folder = testsupport::MakeScratchFolder("pdfs");
  // The answers are used up in this order, one for each command below that needs a file; nullopt
  // stands for Cancel.
  dialogs_.ScriptSaveFiles({U16(folder / "all.pdf"), U16(folder / "group.pdf"), std::nullopt});
  frame.Dispatch(kCmdPrintAllOpen);
  RecordingGroup group;
  QWidget widget;
  frame.SetGroupWindow(nullptr, &widget, &group);
  frame.Dispatch(kCmdPrintCompatibility);
  // The frame holds plain pointers to two locals of this test and outlives them, so they are taken
  // back before the test ends.
  frame.SetGroupWindow(nullptr, nullptr, nullptr);
  frame.Dispatch(kCmdPrint);  // cancelled in the chooser
  ASSERT_EQ(dialogs_.SaveQuestions().size(), 3u);
  EXPECT_EQ(dialogs_.SaveQuestions()[0].fileName, u"Velmora.pdf");
  EXPECT_EQ(dialogs_.SaveQuestions()[1].fileName, u"VelmoraResults.pdf");
  EXPECT_EQ(PdfInfo(folder / "all.pdf").at("Pages"), "2");
  EXPECT_EQ(PdfInfo(folder / "group.pdf").at("Title"), "VelmoraResults");
  // The group window was asked for its single page, so the job ran through it and did not print
  // the open records again.
  EXPECT_EQ(group.pages, (std::vector<int>{0}));
  EXPECT_TRUE(dialogs_.PrinterCalls().empty());
  EXPECT_TRUE(presenter.Asked().empty());

  // The preview needs no file.
  frame.Dispatch(kCmdPrintPreview);
  EXPECT_TRUE(frame.PreviewOn());
  // Still the three questions of the commands before. The same command is sent once more to close
  // the preview, so that the next print starts from the record area.
  EXPECT_EQ(dialogs_.SaveQuestions().size(), 3u);
  frame.Dispatch(kCmdPrintPreview);

  // A file that cannot be written is named in a box.
  const std::u16string blocked = U16(folder / "all.pdf" / "x.pdf");
  dialogs_.ScriptSaveFiles({blocked});
  frame.Dispatch(kCmdPrint);
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(presenter.Asked()[0].text, u"Не удалось записать файл\n" + blocked);
  EXPECT_EQ(presenter.Asked()[0].caption, u"Velmora");
}

TEST_F(PrintingTest, OneRecordPrintsOnePageWithItsFrameAndBlocks) {
  CMainFrame& frame = MakePrintingFrame();
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  // Its place on the page is checked to be white further down, which shows that the flag reaches
  // the printed page and that no neighbour spreads into the gap.
  PrintFlags()[kPrintCosmogram] = false;  // white where the cosmogram would be
  AcceptPrint();
  frame.Dispatch(kCmdPrint);
  EXPECT_EQ(dialogs_.PrinterCalls(), (std::vector<std::string>{"print"}));
  const std::map<std::string, std::string> info = PdfInfo(Pdf());
  EXPECT_EQ(info.at("Pages"), "1");
  EXPECT_EQ(info.at("Title"), "Велмора");
  EXPECT_NE(info.at("Page size").find("(A4)"), std::string::npos) << info.at("Page size");

  // 600 dpi: PX = 600 / 25.1, px = PX / 10; the page origin (239, 239), the inset 23.
  const float px = 600 * 0.0398406374501992f * 0.1f;
  const int origin = 239;
  // One millimetre in the program's measure: 2.39 × 10 = 23.9, cut to 23. The assertion ties the
  // numbers of this test to the 23 used in kFrameInside.
  const int inset = int(px * 10);
  ASSERT_EQ(inset, 23);
  const GreyPage page = RenderPage(Pdf(), 1);
  ASSERT_EQ(page.width, 1240);
  // A row half way down crosses the two vertical frame lines at right angles, so a window one
  // pixel high and a few wide is enough to find them.
  const int middle = page.height / 2;
  // The outer and inner frame lines, light grey, left and top; the right edge at the page
  // width less the right margin's 239 pixels.
  EXPECT_NEAR(page.Darkest(At150(origin) - 2, middle, At150(origin) + 2, middle + 1), 0xC8, 8);
  EXPECT_NEAR(
      page.Darkest(At150(origin + inset) - 1, middle, At150(origin + inset) + 3, middle + 1), 0xC8,
      8);
  // Here half of that row number, about 438, serves as a column: it lies well between the left and
  // right frame lines, where the top line passes.
  EXPECT_NEAR(page.Darkest(middle / 2, At150(origin) - 2, middle / 2 + 1, At150(origin) + 2), 0xC8,
              8);
  const int right = 4961 - origin;  // A4 at 600 dpi is 4961 pixels wide
  EXPECT_NEAR(page.Darkest(At150(right) - 2, middle, At150(right) + 2, middle + 1), 0xC8, 8);
  // Outside the lines the paper must be blank on both sides. Four pixels are left free so that the
  // soft edge of the line does not count as ink.
  EXPECT_EQ(page.Darkest(At150(right) + 4, middle, page.width, middle + 1), 255);
  EXPECT_EQ(page.Darkest(0, middle, At150(origin) - 4, middle + 1), 255);

  // Each printed block inks inside its rectangle only.
  auto blockRect = [&](std::u16string_view name) {
    const PageRect r = view->Block(name)->PageRectangle();
    // Left, top, right and bottom in picture pixels. Each edge is cut to a whole device pixel
    // before the origin is added, and cut again when it is divided by 4.
    return std::array<int, 4>{
        At150(int(float(r.Left) * px) + origin), At150(int(float(r.Top) * px) + origin),
        At150(int(float(r.Right) * px) + origin), At150(int(float(r.Bottom) * px) + origin)};
  };
  const auto formula = blockRect(u"QF");
  EXPECT_LT(page.Darkest(formula[0], formula[1], formula[2], formula[3]), 128);
  const auto angles = blockRect(u"AN");
  EXPECT_LT(page.Darkest(angles[0], angles[1], angles[2], angles[3]), 128);
  const auto cosmogram = blockRect(u"CS");
  // The rectangle is taken two pixels smaller on every side, because rounding could otherwise
  // bring in the edge of something beside it. Fully white is asked for, not just light.
  EXPECT_EQ(page.Darkest(cosmogram[0] + 2, cosmogram[1] + 2, cosmogram[2] - 2, cosmogram[3] - 2),
            255);

  // Afterwards the view is on screen again.
  EXPECT_FALSE(view->PrintMode());
  // Three separate states were switched for the job. One left on would make the view draw for
  // paper while it is on screen, or carry into the next job.
  EXPECT_FALSE(view->Cosmogram().PrintMode());
  EXPECT_FALSE(MonochromePrinting());
}

TEST_F(PrintingTest, OverlappingBlocksPrintInTheScreensStackingOrder) {
  CMainFrame& frame = MakePrintingFrame();
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  // The formula moved over the cosmogram's middle; nothing else on the page.
  PrintFlags() = PrintFlagsFromText(u"1000100000");
  // Set in tenths of a millimetre: 80 mm wide and 70 mm high. The views are not closed between the
  // prints below, so this place holds for all of them.
  view->FormulaWindow().SetPageRectangle({300, 500, 1100, 1200});
  // Prints with the given flags and gives the pixels of that one rectangle, row by row. The
  // rectangle is the same each time, so equal indices in two results are the same spot on paper.
  const auto printed = [&](std::string_view flags) {
    PrintFlags() = PrintFlagsFromText(std::u16string(flags.begin(), flags.end()));
    AcceptPrint();
    frame.Dispatch(kCmdPrint);
    const GreyPage page = RenderPage(Pdf(), 1);
    // The formula's rectangle less a pixel round it, at 150 dpi.
    const float px = 600 * 0.0398406374501992f * 0.1f;
    std::vector<uint8_t> inside;
    for (int y = At150(int(500 * px) + 239) + 1; y < At150(int(1200 * px) + 239) - 1; ++y) {
      for (int x = At150(int(300 * px) + 239) + 1; x < At150(int(1100 * px) + 239) - 1; ++x)
        inside.push_back(uint8_t(page.At(x, y)));
    }
    return inside;
  };
  // The share of pixels that differ plainly (the PDF's compressed pictures vary by a few grey
  // levels from one print to the next).
  const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Needs two pictures of the same size, with at least one pixel. A comparison gives 0 or 1 and
    // is added up, so the result is a share: 50 of 1000 pixels give 0.05.
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += std::abs(int(a[i]) - int(b[i])) > 32;
    return double(count) / double(a.size());
  };
  const std::vector<uint8_t> formulaAlone = printed("1000000000");
  const std::vector<uint8_t> cosmogramAlone = printed("0000100000");
  // Guards the comparisons that follow: were the two blocks nearly alike in this area, a match
  // with either of them would say nothing about which lies on top.
  ASSERT_GT(differing(formulaAlone, cosmogramAlone), 0.1);
  // On screen the formula lies over the cosmogram, and so on paper.
  EXPECT_LT(differing(printed("1000100000"), formulaAlone), 0.001);
  // Changes nothing but the order of the widgets on screen. The same flags must now print the
  // other block on top, so the order is taken afresh at each print.
  view->Cosmogram().raise();
  EXPECT_LT(differing(printed("1000100000"), cosmogramAlone), 0.001);
}

TEST_F(PrintingTest, PrintFlagsOffLeaveOnlyTheNameText) {
  CMainFrame& frame = MakePrintingFrame();
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  PrintFlags() = PrintFlagsFromText(u"0000000000");
  AcceptPrint();
  frame.Dispatch(kCmdPrint);
  const GreyPage unnamed = RenderPage(Pdf(), 1);
  // With all flags off even the page frame is gone, and an unnamed record has no name to print.
  // This blank sheet is the base for the named print below, where any ink must come from the name.
  EXPECT_EQ(unnamed.Darkest(0, 0, unnamed.width, unnamed.height), 255);

  view->Document().Chart.Name = u"Иван Петров";
  view->UpdateCaption();
  AcceptPrint();
  frame.Dispatch(kCmdPrint);
  const GreyPage named = RenderPage(Pdf(), 1);
  const PageRect r = view->Block(u"TN")->PageRectangle();
  const float px = 600 * 0.0398406374501992f * 0.1f;
  const int x0 = At150(int(float(r.Left) * px) + 239);
  const int y0 = At150(int(float(r.Top) * px) + 239);
  const int x1 = At150(int(float(r.Right) * px) + 239) + 1;
  const int y1 = At150(int(float(r.Bottom) * px) + 239) + 1;
  EXPECT_LT(named.Darkest(x0, y0, x1, y1), 128);
  // Together the two strips cover the page below and above the name's rectangle, with a pixel of
  // slack for rounding.
  EXPECT_EQ(named.Darkest(0, y1 + 1, named.width, named.height), 255);
  EXPECT_EQ(named.Darkest(0, 0, named.width, y0 - 1), 255);
}

TEST_F(PrintingTest, PrintAllOpenGivesOnePagePerRecordInOpeningOrder) {
  CMainFrame& frame = MakePrintingFrame();
  // Two more records beside the one that opened with the frame make three pages.
  frame.Dispatch(kCmdNewRecord);
  frame.Dispatch(kCmdNewRecord);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 3);
  PrintFlags() = PrintFlagsFromText(u"0000000000");
  // The names grow from first to last, so the column where a page's ink ends tells which record it
  // shows. The flags are all off, which leaves the name as the sole ink.
  const std::u16string names[] = {u"А", u"Бббббббб", u"Вввввввввввввввввввв"};
  for (int i = 0; i < 3; ++i) {
    OpenViewAt(i)->Document().Chart.Name = names[i];
    OpenViewAt(i)->UpdateCaption();
  }
  AcceptPrint();
  frame.Dispatch(kCmdPrintAllOpen);
  const std::map<std::string, std::string> info = PdfInfo(Pdf());
  EXPECT_EQ(info.at("Pages"), "3");
  EXPECT_EQ(info.at("Title"), "Velmora");
  // Longer names ink further right: the pages follow the opening order.
  int lastRight = 0;
  for (int page = 1; page <= 3; ++page) {
    const GreyPage grey = RenderPage(Pdf(), page);
    int right = 0;
    // Looks for the rightmost dark pixel of the page. A blank page leaves 0, which fails the
    // comparison with lastRight even on page 1, so a missing name is noticed too.
    for (int y = 0; y < grey.height; ++y) {
      for (int x = 0; x < grey.width; ++x) {
        if (grey.At(x, y) < 128) right = std::max(right, x);
      }
    }
    EXPECT_GT(right, lastRight) << page;
    lastRight = right;
  }
  // The frame keeps the facts of its last job after it has ended, and they must agree with the
  // PDF.
  EXPECT_EQ(frame.PageCount(), 3);
  EXPECT_TRUE(frame.PrintAll());
}

TEST_F(PrintingTest, CancelInThePrintDialogPrintsNothing) {
  CMainFrame& frame = MakePrintingFrame();
  CQFView* view = CurrentView();
  // Taken before the command, because the job could move the blocks to their paper positions and a
  // cancelled one must leave them where they were.
  const QRect formula = view->FormulaWindow().geometry();
  dialogs_.ScriptPrintDialogs({[](QPrinter&) { return false; }});
  frame.Dispatch(kCmdPrint);
  EXPECT_EQ(dialogs_.PrinterCalls().size(), 1u);
  // The dialog was shown, as the call count says, yet no file came of it: the job must not be
  // begun on the printer before OK.
  EXPECT_FALSE(fs::exists(Pdf()));
  EXPECT_FALSE(view->PrintMode());
  EXPECT_EQ(view->FormulaWindow().geometry(), formula);
}

TEST_F(PrintingTest, WithoutARecordWindowThePrintAndLayoutCommandsDoNothing) {
  testsupport::ScriptedPresenter presenter;
  CMainFrame& frame = MakePrintingFrame();
  // The events are run so that the closed windows are really gone; until then their views would
  // still count as open and the commands would have something to print.
  frame.MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 0);
  for (int id :
       {kCmdPrint, kCmdPrintPreview, kCmdPrintAllOpen, kCmdSaveDefaultLayout, kCmdResetLayout}) {
    frame.Dispatch(id);
  }
  // Unlike a missing printer, a missing record is passed over in silence: no box, no dialog, no
  // preview and no file.
  EXPECT_TRUE(presenter.Asked().empty());
  EXPECT_TRUE(dialogs_.PrinterCalls().empty());
  EXPECT_FALSE(frame.PreviewOn());
  EXPECT_FALSE(fs::exists(Pdf()));
  // Default layouts are stored under names that start with "SZ ", so the absence of such a name
  // shows that saving the layout wrote nothing without a view to take it from.
  EXPECT_TRUE(platform::SettingsStore().ValueNames().empty() ||
              std::ranges::none_of(platform::SettingsStore().ValueNames(),
                                   [](const std::u16string& n) { return n.starts_with(u"SZ "); }));
}

TEST_F(PrintingTest, ABlockTooLargeForASurfaceStaysWhiteAndTheRestPrints) {
  CMainFrame& frame = MakePrintingFrame();
  CQFView* view = CurrentView();
  // A 1 m square at 600 dpi needs more than 1 GiB of surface.
  view->Cosmogram().SetPageRectangle({0, 0, 10000, 10000});
  AcceptPrint();
  frame.Dispatch(kCmdPrint);
  const GreyPage page = RenderPage(Pdf(), 1);
  const int middle = page.height / 2;
  // The frame line shows that the page was begun and drawn, so the failed block did not end the
  // job.
  EXPECT_NEAR(page.Darkest(At150(239) - 2, middle, At150(239) + 2, middle + 1), 0xC8, 8);
  const PageRect r = view->Block(u"QF")->PageRectangle();
  const float px = 600 * 0.0398406374501992f * 0.1f;
  EXPECT_LT(
      page.Darkest(At150(int(float(r.Left) * px) + 239), At150(int(float(r.Top) * px) + 239),
                   At150(int(float(r.Right) * px) + 239), At150(int(float(r.Bottom) * px) + 239)),
      128);
  // The print mode has to be left on this path as well, where one of the blocks could not be
  // drawn.
  EXPECT_FALSE(view->PrintMode());
}

TEST_F(PrintingTest, GroupTableNeedsAShownGroupWindow) {
  testsupport::ScriptedPresenter presenter;
  CMainFrame& frame = MakePrintingFrame();
  // Sent twice in two different states: here no group window is set at all, and below one is set
  // but reports that it is not shown. Both must end in the same box.
  frame.Dispatch(kCmdPrintCompatibility);
  RecordingGroup group;
  group.shown = false;
  QWidget widget;
  frame.SetGroupWindow(nullptr, &widget, &group);
  frame.Dispatch(kCmdPrintCompatibility);
  const std::vector<testsupport::AskedBox> asked = presenter.Asked();
  ASSERT_EQ(asked.size(), 2u);
  for (const testsupport::AskedBox& box : asked) {
    EXPECT_EQ(box.text, u"Для печати сводной таблицы\nнеобходимо открыть ее!");
    EXPECT_EQ(box.caption, u"Velmora: печать сводной таблицы");
    EXPECT_EQ(box.Icon(), unsigned(platform::MB_ICONSTOP));
  }
  // The window was never asked to draw, so its state is checked before the job begins.
  EXPECT_TRUE(group.pages.empty());
  EXPECT_FALSE(fs::exists(Pdf()));
  frame.SetGroupWindow(nullptr, nullptr, nullptr);
}

TEST_F(PrintingTest, GroupTablePrintsItsPagesWithoutADialogAndMonochromeOnlyForGrey) {
  // The second turn repeats the job on a printer that prints in grey. The layout numbers must come
  // out alike and just the monochrome state may differ.
  for (bool grey : {false, true}) {
    CMainFrame& frame = MakePrintingFrame(grey);
    RecordingGroup group;
    QWidget widget;
    frame.SetGroupWindow(nullptr, &widget, &group);
    frame.Dispatch(kCmdPrintCompatibility);
    // W = 1900: scale 1.9, R = 38, T = 61 × 38 = 2318 ≤ 2770: one page.
    EXPECT_EQ(group.pages, (std::vector<int>{0})) << grey;
    // The recorder adds to its lists and does not start them anew, so the pages of the first job
    // would be counted into the second.
    group.pages.clear();
    group.monochrome.clear();
    group.rows = 200;  // T = 201 × 38 = 7638: (2770 - 38) / 38 = 71 rows, 7600 / 2732 + 1 = 3
    frame.Dispatch(kCmdPrintCompatibility);
    EXPECT_FLOAT_EQ(group.scale, 1.9f);
    EXPECT_EQ(group.rowsPerPage, 71);
    EXPECT_EQ(group.pages, (std::vector<int>{0, 1, 2}));
    // Monochrome has to be on during every one of the three pages for the grey printer and during
    // none for the colour one, and the next line checks that it ends with the job.
    EXPECT_EQ(group.monochrome, std::vector<bool>(3, grey));
    EXPECT_FALSE(MonochromePrinting());
    EXPECT_TRUE(dialogs_.PrinterCalls().empty());
    const std::map<std::string, std::string> info = PdfInfo(Pdf());
    EXPECT_EQ(info.at("Pages"), "3");
    EXPECT_EQ(info.at("Title"), "VelmoraResults");
    frame.SetGroupWindow(nullptr, nullptr, nullptr);
    // The record windows of this turn are closed, and the group pointers taken back, before the
    // loop makes the next frame.
    frame_->MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
  }
}

TEST_F(PrintingTest, TheGroupWindowPrintsItsTableFromThePageOriginOnEveryPage) {
  CMainFrame& frame = MakePrintingFrame();
  // Five new records share nearly every place: the statistics hold some seventy rows.
  for (int i = 0; i < 4; ++i) frame.Dispatch(kCmdNewRecord);
  // Named, so that they take part in the group.
  for (int i = 0; i < OpenViewCount(); ++i) OpenViewAt(i)->Document().Chart.Name = u"Запись";
  frame.Dispatch(kCmdGroupCompatibility);
  QApplication::processEvents();
  ICommonWnd& window = *frame.GroupWindow();
  // The group window has several tables; the tab shown decides which one is printed, and this one
  // is long enough for a second page.
  window.ShowTab(ICommonWnd::kStatisticsTab);
  frame.Dispatch(kCmdPrintCompatibility);
  // Asserted and not assumed, because the checks of the repeated header mean something only with a
  // page after the first.
  ASSERT_GE(frame.PageCount(), 2);
  EXPECT_EQ(PdfInfo(Pdf()).at("Pages"), std::to_string(frame.PageCount()));
  // Margins of 10 mm at 600 dpi: the ink starts at 239 device pixels.
  const int origin = At150(239);
  for (int page = 1; page <= frame.PageCount(); ++page) {
    const GreyPage grey = RenderPage(Pdf(), page);
    // The top and left margins must be blank. One pixel is left free before the origin, since 239
    // / 4 is cut to 59.
    EXPECT_EQ(grey.Darkest(0, 0, grey.width, origin - 1), 255) << page;
    EXPECT_EQ(grey.Darkest(0, 0, origin - 1, grey.height), 255) << page;
    // Every page starts with the header row.
    EXPECT_LT(grey.Darkest(origin, origin, origin + 40, origin + 12), 255) << page;
  }
  // With room for all rows on one page, page 0 is drawn and page 1 has no rows left, which
  // DrawPage reports with false.
  window.SetRowsPerPage(int(window.RowCount()));
  QPainter painter;
  QImage image(100, 100, QImage::Format_ARGB32);
  painter.begin(&image);
  EXPECT_TRUE(window.DrawPage(0, painter));
  EXPECT_FALSE(window.DrawPage(1, painter));
  // The painter is declared before the image and so lives longer. It has to let go of the image
  // here, before the image is destroyed.
  painter.end();
}

TEST_F(PrintingTest, PageSetupTakesPaperOrientationAndMarginsInMillimetres) {
  // The dialog may leave the page layout in either unit. The margins stored must be the same, so
  // they have to be converted and not taken as plain numbers.
  for (QPageLayout::Unit unit : {QPageLayout::Millimeter, QPageLayout::Inch}) {
    // The first turn stores a landscape page and its margins; without a fresh start the second
    // would open with them and have no portrait geometry to compare with.
    ResetUserFolders();
    CMainFrame& frame = MakePrintingFrame();
    CQFView* view = CurrentView();
    ShowPageLayout(*view);
    const QRect portraitFormula = view->FormulaWindow().geometry();
    AcceptPrint();
    frame.Dispatch(kCmdPrintPreview);
    ASSERT_TRUE(frame.PreviewOn());
    dialogs_.ScriptPageSetups({[unit](QPrinter& printer) {
      QPageLayout layout = printer.pageLayout();
      layout.setOrientation(QPageLayout::Landscape);
      layout.setUnits(unit);
      // The margins are meant in millimetres whichever unit is set: 15 mm is given as 15 or as 15
      // / 25.4 = 0.59 inch, and both must come back as 1500 hundredths of a millimetre.
      const double mm = unit == QPageLayout::Inch ? 1 / 25.4 : 1.0;
      layout.setMargins(QMarginsF(15 * mm, 10 * mm, 10 * mm, 10 * mm));
      printer.setPageLayout(layout);
      return true;
    }});
    frame.Dispatch(kCmdPageSetup);
    // Page setup closes the preview, whose pages were made for the old paper.
    EXPECT_FALSE(frame.PreviewOn());
    EXPECT_EQ(frame.Margins(), (std::array<int, 4>{1500, 1000, 1000, 1000})) << unit;
    EXPECT_EQ(frame.Printer().mode.orientation, 2);
    std::map<std::string, std::string> values = SettingsAsPythonReadsThem();
    EXPECT_EQ(values["Page"], "1500|1000|1000|1000") << unit;
    EXPECT_EQ(values["Page Portrait"], "0");
    // The page-layout view was laid out for the landscape page.
    EXPECT_EQ(view->Orientation(), u"LAND");
    EXPECT_NE(view->FormulaWindow().geometry(), portraitFormula);

    // Cancelled: nothing changes.
    dialogs_.ScriptPageSetups({[](QPrinter& printer) {
      // The callback changes the printer before it answers Cancel. The printer's own layout must
      // therefore be put back, which the check of pageLayout() below looks at beside the frame's
      // mode.
      QPageLayout layout = printer.pageLayout();
      layout.setOrientation(QPageLayout::Portrait);
      printer.setPageLayout(layout);
      return false;
    }});
    frame.Dispatch(kCmdPageSetup);
    EXPECT_EQ(frame.Printer().mode.orientation, 2);
    EXPECT_EQ(frame.Printer().printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(SettingsAsPythonReadsThem()["Page"], "1500|1000|1000|1000");
    frame_->MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
  }
}

TEST_F(PrintingTest, LandscapePrintsOnALandscapePage) {
  CMainFrame& frame = MakePrintingFrame();
  dialogs_.ScriptPageSetups({[](QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    return true;
  }});
  frame.Dispatch(kCmdPageSetup);
  AcceptPrint();
  frame.Dispatch(kCmdPrint);
  const std::string size = PdfInfo(Pdf()).at("Page size");
  double width = 0;
  double height = 0;
  ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &width, &height), 2) << size;
  EXPECT_NEAR(width, 841.89, 0.5) << size;
  EXPECT_NEAR(height, 595.28, 0.5) << size;
  // The wide side comes first but poppler still names the size A4, so the sheet was turned and not
  // replaced by a custom size.
  EXPECT_NE(size.find("(A4)"), std::string::npos) << size;
}

TEST_F(PrintingTest, EveryOpenRecordTakesTheLandscapeLayoutAndPrintsInsideTheSheet) {
  CMainFrame& frame = MakePrintingFrame();
  frame.Dispatch(kCmdNewRecord);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 2);
  // Neither view shows its page layout; the second has a landscape default of its own.
  RegWriteString(u"SZ AN LAND", u"2000|1100|2300|1800");
  // By now the landscape rectangle for one block is stored. The change of orientation reads it, so
  // it has to be there before the page setup runs.
  dialogs_.ScriptPageSetups({[](QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    return true;
  }});
  frame.Dispatch(kCmdPageSetup);
  // Both records must follow, though neither shows its page layout. The formula gets its built-in
  // landscape rectangle and "AN" the stored one, so the choice is made block by block.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(OpenViewAt(i)->Block(u"QF")->PageRectangle(), (PageRect{1738, 250, 2599, 1066}));
    EXPECT_EQ(OpenViewAt(i)->Block(u"AN")->PageRectangle(), (PageRect{2000, 1100, 2300, 1800}));
  }
  AcceptPrint();
  frame.Dispatch(kCmdPrintAllOpen);
  ASSERT_EQ(PdfInfo(Pdf()).at("Pages"), "2");
  ExpectLandscapeFormulasInsideTheFrame(Pdf(), 2);
}

TEST_F(PrintingTest, ThePrintDialogsOrientationIsFollowedByEveryOpenRecordAndStored) {
  CMainFrame& frame = MakePrintingFrame();
  frame.Dispatch(kCmdNewRecord);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 2);
  CQFView* shown = OpenViewAt(0);
  ShowPageLayout(*shown);
  const QRect portraitFormula = shown->FormulaWindow().geometry();
  // The orientation changes inside the print dialog, after the command has begun. The views must
  // be laid out again between the dialog and the first page, or landscape paper would get portrait
  // blocks.
  const auto printTurned = [&](QPageLayout::Orientation orientation) {
    dialogs_.ScriptPrintDialogs({[orientation](QPrinter& printer) {
      printer.setPageOrientation(orientation);
      return true;
    }});
    frame.Dispatch(kCmdPrintAllOpen);
    ASSERT_EQ(PdfInfo(Pdf()).at("Pages"), "2");
  };

  printTurned(QPageLayout::Landscape);
  EXPECT_EQ(frame.Printer().mode.orientation, 2);
  // The choice made in the print dialog is stored like one made in page setup, so it also holds
  // for the next start.
  EXPECT_EQ(SettingsAsPythonReadsThem()["Page Portrait"], "0");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(OpenViewAt(i)->Orientation(), u"LAND") << i;
    EXPECT_EQ(OpenViewAt(i)->Block(u"QF")->PageRectangle(), (PageRect{1738, 250, 2599, 1066}));
  }
  // This record shows its page layout, so its formula must have moved on screen too, not just in
  // the page rectangles.
  EXPECT_NE(shown->FormulaWindow().geometry(), portraitFormula);
  ExpectLandscapeFormulasInsideTheFrame(Pdf(), 2);

  // Turned back by the next print dialog.
  printTurned(QPageLayout::Portrait);
  EXPECT_EQ(frame.Printer().mode.orientation, 1);
  EXPECT_EQ(SettingsAsPythonReadsThem()["Page Portrait"], "1");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(OpenViewAt(i)->Orientation(), u"PORT") << i;
    EXPECT_EQ(OpenViewAt(i)->Block(u"QF")->PageRectangle(), (PageRect{107, 1487, 1200, 2631}));
  }
  // Exactly the old geometry: turning there and back must not add up rounding differences.
  EXPECT_EQ(shown->FormulaWindow().geometry(), portraitFormula);
  // Page 2 belongs to the record whose page layout was not on screen, the one more easily left
  // behind.
  const GreyPage page = RenderPage(Pdf(), 2);
  EXPECT_LT(page.width, page.height);
  // The formula in the lower left, inside the frame.
  EXPECT_LT(
      page.Darkest(kFrameInside, page.height / 2, page.width / 2, page.height - kFrameInside),
      128);
}

TEST_F(PrintingTest, ThePortraitPagePrintsTheLunarDayInAPlaceOfItsOwn) {
  CMainFrame& frame = MakePrintingFrame();
  // 600 dpi on A4 from the page origin of 10 mm, in pixels of the 150 dpi picture.
  const float px = 600 * 0.0398406374501992f * 0.1f;
  // Keeps the fraction until the division by 4, unlike the other tests, which cut to whole device
  // pixels first; the result can differ by one picture pixel.
  const auto at = [px](int tenths) { return At150(double(float(tenths) * px) + 239); };
  const PageRect day = CurrentView()->Block(u"DT")->PageRectangle();
  // The second turn is the real proof of a place of its own: with this block off and all others
  // on, no dark ink may remain in its rectangle.
  for (const bool printed : {true, false}) {
    PrintFlags().fill(true);
    PrintFlags()[kPrintLunarDay] = printed;
    AcceptPrint();
    frame.Dispatch(kCmdPrint);
    const GreyPage page = RenderPage(Pdf(), 1);
    EXPECT_EQ(page.Darkest(at(day.Left), at(day.Top), at(day.Right), at(day.Bottom)) < 128,
              printed);
  }
}

TEST_F(PrintingTest, EveryDefaultBlockPrintsInsideThePageFrame) {
  CMainFrame& frame = MakePrintingFrame();
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  // 600 dpi on A4: the frame's inner line, its pen half included, bounds every block.
  const float px = 600 * 0.0398406374501992f * 0.1f;
  // 239 + 23 + 7 = 269 device pixels, where 7 is 0.3 mm cut to whole pixels. A block that starts
  // nearer to the paper's edge would touch the frame.
  const int inside = 239 + 23 + int(px * 3);
  for (QPageLayout::Orientation orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
    dialogs_.ScriptPageSetups({[orientation](QPrinter& printer) {
      printer.setPageOrientation(orientation);
      return true;
    }});
    frame.Dispatch(kCmdPageSetup);
    const bool landscape = orientation == QPageLayout::Landscape;
    ASSERT_EQ(view->Orientation(), landscape ? u"LAND" : u"PORT");
    // A4 at 600 dpi: 297 mm are 7016 device pixels and 210 mm are 4961. Nothing is printed here;
    // the rectangles are checked by calculation alone.
    const int width = landscape ? 7016 : 4961;
    const int height = landscape ? 4961 : 7016;
    for (std::u16string_view name :
         {u"QF", u"CS", u"AN", u"FR", u"YR", u"RN", u"DT", u"TD", u"TN", u"TP"}) {
      const PageRect r = view->Block(name)->PageRectangle();
      const std::string label = platform::Utf16ToUtf8(name) + (landscape ? " LAND" : " PORT");
      EXPECT_GE(int(float(r.Left) * px) + 239, inside) << label;
      EXPECT_GE(int(float(r.Top) * px) + 239, inside) << label;
      // For the formula in landscape the right edge is 2599 × 2.39 = 6212, plus 239 is 6451, and
      // the limit is 7016 - 269 = 6747.
      EXPECT_LE(int(float(r.Right) * px) + 239, width - inside) << label;
      EXPECT_LE(int(float(r.Bottom) * px) + 239, height - inside) << label;
    }
  }
}

TEST_F(PrintingTest, ARecordsOwnLayoutComesBackWhenThePageTurnsBack) {
  CMainFrame& frame = MakePrintingFrame();
  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  ShowPageLayout(*view);
  view->FormulaWindow().SetPageRectangle({100, 200, 300, 400});
  // Marks the rectangles as this record's own. The mark has to be remembered with the portrait
  // layout, since it is dropped for landscape and expected back at the end.
  view->SetOwnLayout(true);
  const auto turn = [&](QPageLayout::Orientation orientation) {
    dialogs_.ScriptPageSetups({[orientation](QPrinter& printer) {
      printer.setPageOrientation(orientation);
      return true;
    }});
    frame.Dispatch(kCmdPageSetup);
  };
  turn(QPageLayout::Landscape);
  EXPECT_EQ(view->FormulaWindow().PageRectangle(), (PageRect{1738, 250, 2599, 1066}));
  EXPECT_FALSE(view->OwnLayout());
  // The position on screen is worked out from the page rectangle by the view's own scale, so this
  // fails if the rectangle was changed but the widget was not moved.
  const PageRect screen = view->Page().PageScale().PageToScreen({1738, 250, 2599, 1066});
  EXPECT_EQ(view->FormulaWindow().pos(), QPoint(screen.Left, screen.Top));
  // The same orientation again changes nothing.
  view->FormulaWindow().SetPageRectangle({1700, 260, 2500, 1000});
  // A page setup that ends with the same orientation must not lay the page out again, or it would
  // undo blocks the user has moved.
  turn(QPageLayout::Landscape);
  EXPECT_EQ(view->FormulaWindow().PageRectangle(), (PageRect{1700, 260, 2500, 1000}));
  turn(QPageLayout::Portrait);
  EXPECT_EQ(view->FormulaWindow().PageRectangle(), (PageRect{100, 200, 300, 400}));
  EXPECT_TRUE(view->OwnLayout());
}

TEST_F(PrintingTest, ThePreviewReplacesTheRecordAreaMenusAndToolbar) {
  CMainFrame& frame = MakePrintingFrame();
  ASSERT_TRUE(frame.ToolBarShown());
  frame.Dispatch(kCmdPrintPreview);
  ASSERT_TRUE(frame.PreviewOn());
  EXPECT_NE(qobject_cast<QPrintPreviewWidget*>(frame.CentralPages()->currentWidget()), nullptr);
  EXPECT_EQ(frame.ShownMenuSet(), MenuSet::kPreview);
  const QList<QAction*> bar = frame.menuBar()->actions();
  ASSERT_EQ(bar.size(), 1);
  EXPECT_EQ(bar[0]->text(), QStringLiteral("Окно"));
  // The bar is hidden and its command unchecked, yet ToolBarShown() stays true: it holds the
  // user's choice, by which the bar is brought back after the preview.
  EXPECT_TRUE(frame.ToolBar()->isHidden());
  EXPECT_EQ(frame.CommandCheckState(kCmdToolBar), kUnchecked);
  EXPECT_TRUE(frame.ToolBarShown());
  EXPECT_FALSE(frame.PrintGroupTable());
  EXPECT_EQ(frame.PageCount(), 1);

  // "Печать..." prints the record as 57607 does.
  AcceptPrint();
  frame.Dispatch(kCmdPrint);
  EXPECT_EQ(PdfInfo(Pdf()).at("Title"), "Велмора");

  // The same command opens and closes the preview, so its effect depends on PreviewOn().
  frame.Dispatch(kCmdPrintPreview);
  EXPECT_FALSE(frame.PreviewOn());
  EXPECT_EQ(frame.CentralPages()->currentWidget(), frame.MdiArea());
  EXPECT_EQ(frame.ShownMenuSet(), MenuSet::kRecord);
  EXPECT_FALSE(frame.ToolBar()->isHidden());
  EXPECT_EQ(frame.CommandCheckState(kCmdToolBar), kChecked);
  // The preview's page is taken out of the stack when it closes; otherwise each preview would
  // leave one more page behind.
  EXPECT_EQ(frame.CentralPages()->count(), 1);
}

// The item of `id` in the menu bar's menu titled `title`, or null.
QAction* BarItem(QMenuBar* bar, const QString& title, int id) {
  // The title is compared as written, with its "&". An action without data reads as 0, so a search
  // for a non-zero command passes over separators.
  for (QAction* entry : bar->actions()) {
    QMenu* menu = entry->menu<QMenu*>();
    if (menu == nullptr || menu->title() != title) continue;
    for (QAction* item : menu->actions()) {
      if (item->data().toInt() == id) return item;
    }
  }
  return nullptr;
}

TEST_F(PrintingTest, TheRecordMenuOpensThePreviewOnItsFirstPageAndCloseEndsIt) {
  CMainFrame& frame = MakePrintingFrame();
  QAction* item = BarItem(frame.menuBar(), QStringLiteral("&Документ"), kCmdPrintPreview);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Предварительный просмотр..."));
  ASSERT_TRUE(item->isEnabled());
  // Triggered through the menu and not by Dispatch, so the link from the item to its command is
  // tested as well.
  item->trigger();
  ASSERT_TRUE(frame.PreviewOn());
  auto* preview = qobject_cast<QPrintPreviewWidget*>(frame.CentralPages()->currentWidget());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->pageCount(), 1);
  EXPECT_EQ(preview->currentPage(), 1);  // the widget counts from 1
  // The preview's menu bar has an item with the same command number but another text, so the
  // command that opened the preview also closes it.
  QAction* close = BarItem(frame.menuBar(), QStringLiteral("Окно"), kCmdPrintPreview);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QStringLiteral("Закрыть"));
  close->trigger();
  EXPECT_FALSE(frame.PreviewOn());
  EXPECT_EQ(frame.CentralPages()->currentWidget(), frame.MdiArea());
  EXPECT_EQ(item->text(), QStringLiteral("Предварительный просмотр..."));

  // Without a printer the item only says so.
  testsupport::ScriptedPresenter presenter;
  MakeFrame();
  // Looked up again in the new frame's menu bar, as the earlier item belongs to the frame that was
  // replaced.
  item = BarItem(frame_->menuBar(), QStringLiteral("&Документ"), kCmdPrintPreview);
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(presenter.Asked()[0].text, u"На компьютере не установлен принтер!");
  EXPECT_FALSE(frame_->PreviewOn());
}

// On screen the hidden record area deactivates its window while the preview shows.
TEST_F(PrintingTest, TheRecordActiveBeforeThePreviewIsActiveAfterIt) {
  CMainFrame& frame = MakePrintingFrame();
  QMdiSubWindow* record = frame.MdiArea()->currentSubWindow();
  ASSERT_NE(record, nullptr);
  frame.Dispatch(kCmdPrintPreview);
  ASSERT_TRUE(frame.PreviewOn());
  // Does by hand what hiding the area does on screen, so the test does not depend on how the
  // platform it runs on treats activation. The frame must have noted the record beforehand to find
  // it again.
  frame.MdiArea()->setActiveSubWindow(nullptr);
  frame.Dispatch(kCmdPrintPreview);
  ASSERT_FALSE(frame.PreviewOn());
  EXPECT_EQ(frame.MdiArea()->currentSubWindow(), record);
  EXPECT_EQ(frame.ShownMenuSet(), MenuSet::kRecord);
}

TEST_F(PrintingTest, AHiddenToolbarStaysHiddenAfterThePreview) {
  // Written before the frame exists, because the toolbar's first state is read from the setting
  // when the frame is made.
  platform::SettingsStore().WriteInteger(kRegShowTBar, 0);
  CMainFrame& frame = MakePrintingFrame();
  EXPECT_TRUE(frame.ToolBar()->isHidden());
  EXPECT_EQ(frame.CommandCheckState(kCmdToolBar), kUnchecked);
  // Opens the preview and closes it. Closing must go by the stored choice and not simply show the
  // bar again.
  frame.Dispatch(kCmdPrintPreview);
  frame.Dispatch(kCmdPrintPreview);
  EXPECT_TRUE(frame.ToolBar()->isHidden());
  EXPECT_EQ(frame.CommandCheckState(kCmdToolBar), kUnchecked);
  EXPECT_FALSE(frame.ToolBarShown());
}

TEST_F(PrintingTest, PrintElementsRelayOutOnlyPageLayoutViews) {
  CMainFrame& frame = MakeFrame();
  frame.Dispatch(kCmdNewRecord);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), 2);
  CQFView* page = OpenViewAt(0);
  CQFView* other = OpenViewAt(1);
  ShowPageLayout(*page);
  ASSERT_TRUE(page->Cosmogram().isVisible());
  // Noted and not assumed: what matters is that the command leaves it unchanged in a view that
  // does not show its page layout.
  const bool otherCosmogram = other->Cosmogram().isVisible();
  frame.Dispatch(kCmdPrintCosmogram);
  EXPECT_FALSE(page->Cosmogram().isVisible());
  EXPECT_EQ(other->Cosmogram().isVisible(), otherCosmogram);
  EXPECT_EQ(frame.CommandCheckState(kCmdPrintCosmogram), kUnchecked);
  // Turns over each flag once, whatever its state. The cosmogram was switched off above and so
  // comes back on, while the nine others go off: that gives "0000100000" below.
  for (int i = 0; i < kPrintFlagCount; ++i) {
    const int id = kPrintFlagCommands[i];
    const bool before = PrintFlags()[size_t(i)];
    EXPECT_TRUE(frame.IsCommandEnabled(id)) << id;
    frame.Dispatch(id);
    EXPECT_EQ(PrintFlags()[size_t(i)], !before) << id;
    EXPECT_EQ(frame.CommandCheckState(id), before ? kUnchecked : kChecked) << id;
  }
  EXPECT_EQ(SettingsAsPythonReadsThem()["Print Flags"], "0000100000");
  EXPECT_TRUE(page->Cosmogram().isVisible());
  EXPECT_FALSE(page->FormulaWindow().isVisible());
}

TEST_F(PrintingTest, SaveResetAndDeleteTheDefaultLayout) {
  CMainFrame& frame = MakeFrame();
  CQFView* view = CurrentView();
  ShowPageLayout(*view);
  view->FormulaWindow().SetPageRectangle({100, 200, 300, 400});
  frame.Dispatch(kCmdSaveDefaultLayout);
  // The name of a stored value is made of "SZ", the block and the orientation; its text holds
  // left, top, right and bottom. The blocks not moved are stored too, with their present
  // rectangles.
  std::map<std::string, std::string> values = SettingsAsPythonReadsThem();
  EXPECT_EQ(values["SZ QF PORT"], "100|200|300|400");
  EXPECT_EQ(values["SZ CS PORT"], "104|277|1310|1480");
  EXPECT_EQ(values["SZ TN PORT"], "828|22|1846|99");

  // 32811: the stored default comes back, the record is modified and laid out again.
  view->FormulaWindow().SetPageRectangle({5, 6, 7, 8});
  // Both marks are set to the opposite of what the command should leave, so the checks after it
  // cannot pass on the old state.
  view->SetModified(false);
  view->SetOwnLayout(true);
  frame.Dispatch(kCmdResetLayout);
  EXPECT_EQ(view->FormulaWindow().PageRectangle(), (PageRect{100, 200, 300, 400}));
  EXPECT_TRUE(view->Modified());
  EXPECT_FALSE(view->OwnLayout());

  // 32863: every "SZ " value of both orientations goes, the others stay; then as 32811.
  RegWriteString(u"SZ QF LAND", u"1|2|3|4");
  // Stands for a setting that has nothing to do with layouts, to show that the removal goes by the
  // name's beginning and does not empty the file.
  RegWriteBool(kRegShowTBar, true);
  view->FormulaWindow().SetPageRectangle({5, 6, 7, 8});
  view->SetModified(false);
  frame.Dispatch(kCmdResetDefaultLayout);
  values = SettingsAsPythonReadsThem();
  for (const auto& [name, value] : values) EXPECT_FALSE(name.starts_with("SZ ")) << name;
  EXPECT_EQ(values["Show TBar"], "1");
  EXPECT_EQ(values["Print Flags"].size(), 0u);  // never written here
  // Now that the stored rectangle is gone too, the reset falls back to the built-in one and not to
  // 100|200|300|400 as before.
  EXPECT_EQ(view->FormulaWindow().PageRectangle(), (PageRect{107, 1487, 1200, 2631}));
  EXPECT_TRUE(view->Modified());
  const PageRect screen = view->Page().PageScale().PageToScreen({107, 1487, 1200, 2631});
  EXPECT_EQ(view->FormulaWindow().pos(), QPoint(screen.Left, screen.Top));
}

TEST_F(PrintingTest, ResettingTheDefaultLayoutWithoutASettingsFileEndsThere) {
  CMainFrame& frame = MakeFrame();
  CQFView* view = CurrentView();
  ShowPageLayout(*view);
  // Deleted after the frame has been made, since opening it may write settings; the next line
  // makes sure that the store sees the file as missing.
  std::filesystem::remove(SettingsFile());
  ASSERT_FALSE(platform::SettingsStore().Exists());
  view->FormulaWindow().SetPageRectangle({5, 6, 7, 8});
  view->SetModified(false);
  frame.Dispatch(kCmdResetDefaultLayout);
  // The command stops before the layout step: the block keeps its place, the record is not marked
  // as modified, and no empty settings file is made.
  EXPECT_EQ(view->FormulaWindow().PageRectangle(), (PageRect{5, 6, 7, 8}));
  EXPECT_FALSE(view->Modified());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(PrintingTest, EveryPrintingCommandIsRoutedOnAFrameWithARecord) {
  CMainFrame& frame = MakePrintingFrame();
  ASSERT_NE(CurrentView(), nullptr);
  for (int id :
       {kCmdPageSetup, kCmdPrint, kCmdPrintPreview, kCmdPrintAllOpen, kCmdPrintCompatibility,
        kCmdSaveDefaultLayout, kCmdResetDefaultLayout, kCmdResetLayout}) {
    // Two separate conditions: a command can be enabled and still have no handler, and then its
    // menu item would do nothing. The commands are looked up here, not run.
    EXPECT_TRUE(frame.IsCommandEnabled(id)) << id;
    EXPECT_NE(FindCommandHandler(id), nullptr) << id;
  }
}

}  // namespace
