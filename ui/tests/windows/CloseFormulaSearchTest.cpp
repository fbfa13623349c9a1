// The close-formula search over fixture reference bases: the command's refusals, the download of
// a missing base through a fake hook, the results window (rows, selection, card, hand-over,
// reuse, placement), the update check of the base's stamp, the card's layout and the picture
// decoder.
#include <gtest/gtest.h>
#include <iostream>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "astro/ephemeris/ChartRefresh.h"
#include "astro/formula/FormulaSimilarity.h"
#include "astro/records/ZetBase.h"
#include "astro/tests/FormulaFixture.h"
#include "core/DownloadHook.h"
#include "core/settings/AppFolders.h"
#include "core/tests/FileTestSupport.h"
#include "core/settings/CRegFont.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "ui/app/CommandTable.h"
#include "ui/app/StoredPlacement.h"
#include "ui/dialogs/DownloadWithProgress.h"
#include "ui/dialogs/IDbViewDlg.h"
#include "ui/dialogs/IRecordMatchDlg.h"
#include "ui/dialogs/ReportList.h"
#include "ui/drawing/BmpFiles.h"
#include "ui/drawing/Drawing.h"
#include "ui/drawing/RecordPictures.h"
#include "ui/tests/FrameFixture.h"
#include "ui/tests/support/ScriptedDialogProvider.h"
#include "ui/tests/support/UiHarness.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/windows/CCardWnd.h"
#include "ui/windows/CloseFormulaSearch.h"
#include "ui/windows/ICommonWnd.h"
#include "ui/windows/IInfoWnd.h"
#include "ui/windows/ISearchDlg.h"

namespace fs = std::filesystem;

namespace {

using formulatest::Signs;
using startuptest::U16;

// Runs the close-formula search from command to results window, with message boxes caught by
// presenter_, downloads by a hook and files in scratch folders reached through Os. A typical test
// makes a frame with a known formula, writes a reference base with WriteReference, starts the
// search, and compares the rows with a ranking worked out separately from FormulaSimilarity. The
// base is loaded once per process and then shared by later searches, so the fixture resets it
// around each test. The last tests use no frame and check the card's layout and the picture
// decoder.
fs::path Os(const std::u16string& path) { return fs::path(platform::ToOsPath(path)); }

// Signs of a formula: `seed` 0 is the reference; others change `changes` bodies of it.
Signs SignsOf(int seed, int changes) {
  Signs signs = formulatest::kTwoCycles;
  // The seed fixes the draw, so a given record gets the same formula on each run. A body may be
  // drawn twice or get the sign it already had, so `changes` is the most that can differ, not an
  // exact number.
  std::mt19937 random{uint32_t(seed)};
  std::uniform_int_distribution<int> body(0, 13), sign(0, 11);
  for (int i = 0; i < changes; ++i) signs[size_t(body(random))] = uint8_t(sign(random));
  return signs;
}

// A reference base of `count` records written with SaveReference at `path`: record i has the
// name "Персона i", its formula changed in i % 9 bodies, notes "заметка|i" on every third.
void WriteReference(const std::u16string& path, int count) {
  CRecordBase base;
  for (int index = 0; index < count; ++index) {
    CChartDoc doc;
    // Records whose index divides by 9 (0, 9, 18 and so on) get no changes and carry the reference
    // signs exactly, so a base with any records holds at least one perfect match. The others drift
    // further as index % 9 grows, which spreads the scores.
    formulatest::BuildWithSigns(doc, 6, SignsOf(index + 1, index % 9));
    CPersonRecord record(doc.Chart);
    CDateTime moment(0);
    // The remainders keep each part valid, and days stop at 28 so that every month has them. Index
    // 59 gives 4 December 2009, 11:59.
    moment.Set(1950 + index % 60, 1 + index % 12, 1 + index % 28, index % 24, index % 60, 0, true,
               true);
    record.Chart.SetMoment(moment, 3.0 / 24.0);
    record.Chart.Place = u"Москва";
    // The record keeps an index into the base's pool of names, so it must be named with the same
    // base that stores it.
    record.SetName(FormatText(u"Персона %d", index), base);
    if (index % 3 == 0) {
      record.NotesIndex = base.AddNote(CRecordNote(FormatText(u"заметка|%d", index)));
    }
    base.StoreRecord(base, true, false, false, record);
  }
  fs::create_directories(Os(path).parent_path());
  // A failed assertion leaves only this helper: the calling test is marked as failed but goes on
  // without its file.
  ASSERT_TRUE(base.SaveReference(path));
}

// What the fake download hook was asked.
struct Download {
  std::u16string remote;
  std::u16string target;
  // The update check passes 0 for the stamp file and the length read from the stamp for the base
  // itself.
  uint32_t size;
};

class CloseFormulaSearchTest : public startuptest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // A base left loaded by an earlier test would be searched instead of the file this test
    // writes, and the questions about an absent base would not appear.
    ResetReferenceBase();
    // Downloads are offered only with an address; the fake hook below never reaches it.
    RegWriteString(kRegDownloadBaseUrl, u"https://downloads.example/");
    fixture_ = U16(testsupport::MakeScratchFolder("reference") / "QF.qfb");
    // The hook captures this fixture, so it must not outlive it; the one it replaces is kept for
    // TearDown. It records each request, and copies a file only for names a test has put into
    // serve_.
    previous_ = SetDownloadHook([this](std::u16string_view remote, std::u16string_view target,
                                       uint32_t size) {
      downloads_.push_back({std::u16string(remote), std::u16string(target), size});
      if (const auto found = serve_.find(std::u16string(remote)); found != serve_.end()) {
        // Taking the error code keeps a failed copy from throwing through the code under test; the
        // target is then simply not there.
        std::error_code error;
        fs::copy_file(Os(found->second), Os(std::u16string(target)),
                      fs::copy_options::overwrite_existing, error);
      }
      // The answer is 0 whether or not a file was copied, so the search has to notice by itself
      // that nothing arrived.
      return 0;
    });
  }
  void TearDown() override {
    RegWriteString(kRegDownloadBaseUrl, u"");
    // Puts back the hook found in SetUp, also after the HTTPS test has replaced the fake one with
    // the real one.
    SetDownloadHook(previous_);
    FrameTest::TearDown();
    ResetReferenceBase();
  }

  // A frame with one record window whose formula is the reference formula of `type`.
  CQFView& FrameWithView(int type = 6) {
    MakeFrame();
    CQFView* view = CurrentView();
    // A function that returns a value cannot use the ASSERT macros, so a null view is only
    // reported here before it is used.
    EXPECT_NE(view, nullptr);
    // Seed 0 with 0 changes leaves the signs of kTwoCycles as they are, the formula from which
    // WriteReference derives its records.
    formulatest::BuildWithSigns(view->Document(), type, SignsOf(0, 0));
    return *view;
  }

  // The search window after a search over a reference base of `records` records; null when
  // none is shown.
  ISearchDlg* SearchedWindow(int records) {
    FrameWithView();
    // The base is written before the command is sent. With the file in place the search has
    // nothing to offer for download, so no scripted answer is needed.
    WriteReference(ReferenceBasePath(), records);
    frame_->Dispatch(kCmdSearchCloseFormulas);
    return frame_->SearchWindow();
  }

  // The expected hits: the best 100 by FormulaSimilarity over the base as read back.
  std::vector<SearchHit> Expected(const CChart& reference) {
    // Reads the file again instead of using the base in memory, so the expected scores come from
    // the same stored charts that the search sees. It therefore fails once the file has been
    // removed.
    CRecordBase base;
    EXPECT_TRUE(base.LoadReference(ReferenceBasePath()));
    std::vector<SearchHit> hits;
    for (int index = 0; index < base.Count(); ++index) {
      SearchHit hit = FormulaSimilarity(reference, base.At(index).Chart);
      hit[0] = index;
      // Slot 0 becomes the record's index, and slots 1 to 3 are the numbers shown in the first
      // three columns. Slots 1 and 2 together must reach 51: 25 + 26 is kept, 25 + 25 is dropped.
      if (hit[1] + hit[2] >= 51) InsertByScore(hits, hit);
    }
    // The number of hits before the cut to 100, kept so that a test can prove that the cut really
    // took place.
    allHits_ = int(hits.size());
    // InsertByScore keeps the list ascending, so the best hits are at its end and are copied
    // backwards, at most 100 of them.
    std::vector<SearchHit> best(hits.rbegin(), hits.rbegin() + std::min<ptrdiff_t>(100, hits.size()));
    return best;
  }

  testsupport::ScriptedPresenter presenter_;
  std::u16string fixture_;
  std::map<std::u16string, std::u16string> serve_;  // remote name -> file the fake copies
  std::vector<Download> downloads_;
  DownloadHook previous_;
  int allHits_ = 0;
};

TEST_F(CloseFormulaSearchTest, NoRecordWindowDoesNothingAndOtherTypesAreRefused) {
  MakeFrame();
  // A new frame already has a record window. Closing it reaches the state with no current record,
  // in which the command must stay silent.
  frame_->MdiArea()->closeAllSubWindows();
  QApplication::processEvents();
  frame_->Dispatch(kCmdSearchCloseFormulas);
  EXPECT_TRUE(presenter_.Asked().empty());
  EXPECT_TRUE(downloads_.empty());

  frame_->OnNewRecord();
  QApplication::processEvents();
  // The fixture's usual type is 6, which the search accepts. Any change of this value has to stay
  // outside the accepted type for the refusal to show.
  CurrentView()->Document().Chart.Type = 7;
  frame_->Dispatch(kCmdSearchCloseFormulas);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, u"Поиск близких формул возможен только для формул по владению!");
  EXPECT_EQ(presenter_.Asked()[0].caption, u"Нестандартный тип формулы");
  EXPECT_EQ(presenter_.Asked()[0].Icon(), platform::MB_ICONINFORMATION);
  EXPECT_EQ(frame_->SearchWindow(), nullptr);
}

// Without a writable data folder the search says so and downloads nothing beside the program.
TEST_F(CloseFormulaSearchTest, WithoutADataFolderTheFailureIsReported) {
  CQFView& view = FrameWithView();
  // An ordinary file stands where the data folder should be, so no folder can be created below it.
  // The frame is made before the variable changes, while the folder can still be used.
  const fs::path blocker = testsupport::MakeScratchFolder("blocked") / "file";
  std::ofstream(blocker) << "x";
  testsupport::ScopedEnv data("XDG_DATA_HOME", blocker.string());
  // The answer is ready in case a download were offered, so an empty request list shows that the
  // search stopped before that question.
  presenter_.Script({platform::IDYES});
  EXPECT_EQ(FindCloseFormulas(view), -1);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_TRUE(presenter_.Asked()[0].text.starts_with(u"Сохранение записей невозможно!"));
  EXPECT_EQ(presenter_.Asked()[0].caption, u"Velmora: ошибка записи");
  EXPECT_EQ(presenter_.Asked()[0].Icon(), platform::MB_ICONSTOP);
  EXPECT_TRUE(downloads_.empty());
  EXPECT_EQ(frame_->SearchWindow(), nullptr);
}

TEST_F(CloseFormulaSearchTest, AMissingBaseIsOfferedAndDownloadedOnYes) {
  CQFView& view = FrameWithView();
  WriteReference(fixture_, 40);

  presenter_.Script({platform::IDNO});
  EXPECT_EQ(FindCloseFormulas(view), -1);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  const std::u16string shown = platform::ShownPath(ReferenceBasePath());
  EXPECT_EQ(shown.find(u'\\'), std::u16string::npos);
  EXPECT_NE(shown.find(u"/DBase/QF.qfb"), std::u16string::npos);
  EXPECT_EQ(presenter_.Asked()[0].text,
            u"База данных " + shown + u" не найдена!\nЗагрузить его с сайта Velmora?");
  EXPECT_EQ(presenter_.Asked()[0].caption, u"Ошибка поиска близких Формул");
  EXPECT_EQ(presenter_.Asked()[0].flags & platform::MB_TYPEMASK, platform::MB_YESNO);
  EXPECT_TRUE(downloads_.empty());
  EXPECT_EQ(frame_->SearchWindow(), nullptr);

  // serve_ is still empty, so the request is recorded but leaves no file behind, and the search
  // must end with -1 rather than open a window.
  presenter_.Script({platform::IDYES});  // nothing arrives
  EXPECT_EQ(FindCloseFormulas(view), -1);
  ASSERT_EQ(downloads_.size(), 1u);
  EXPECT_EQ(downloads_[0].remote, u"QF.qfb");
  EXPECT_EQ(downloads_[0].target, ReferenceBasePath());
  EXPECT_EQ(frame_->SearchWindow(), nullptr);

  serve_[u"QF.qfb"] = fixture_;
  presenter_.Script({platform::IDYES});
  EXPECT_EQ(FindCloseFormulas(view), 0);
  ASSERT_NE(frame_->SearchWindow(), nullptr);
  EXPECT_TRUE(ReferenceBase().Loaded);
  // Has to be worked out before the file is removed below, as it reads the base from disk.
  const std::vector<SearchHit> expected = Expected(view.Document().Chart);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(frame_->SearchWindow()->List().RowCount(), int(expected.size()));

  // Read once in a run: without the file the next search still has it.
  fs::remove(Os(ReferenceBasePath()));
  const size_t asked = presenter_.Asked().size();
  EXPECT_EQ(FindCloseFormulas(view), 0);
  EXPECT_EQ(presenter_.Asked().size(), asked);
  // One request came from the round where nothing arrived and one from the served round; the last
  // search added none.
  EXPECT_EQ(downloads_.size(), 2u);
}

TEST_F(CloseFormulaSearchTest, WithoutADownloadAddressNoDownloadIsOfferedAndABoxSaysWhy) {
  CQFView& view = FrameWithView();
  const std::u16string missing =
      u"Адрес не задан: впишите адрес https:// в настройку \"Download Base URL\" файла "
      u"настроек\n" + U16(startuptest::SettingsFile());
  // An empty address and a plain http one are refused alike, as only https addresses are accepted.
  // Clearing the presenter in each pass keeps the indices 0 and 1 valid.
  for (const std::u16string_view address : {u"", u"http://downloads.example/"}) {
    presenter_.Clear();
    RegWriteString(kRegDownloadBaseUrl, address);
    EXPECT_EQ(FindCloseFormulas(view), -1);
    ASSERT_EQ(presenter_.Asked().size(), 1u);
    const std::u16string shown = platform::ShownPath(ReferenceBasePath());
    EXPECT_EQ(presenter_.Asked()[0].text,
              u"База данных " + shown + u" не найдена!\n" + missing +
                  u"\nБазу можно сделать из любой базы записей программой velmora-refbase.");
    EXPECT_EQ(presenter_.Asked()[0].caption, u"Ошибка поиска близких Формул");
    // Compares the complete flags, not just the icon: with nothing else set the box has a single
    // OK button, so it asks no question.
    EXPECT_EQ(presenter_.Asked()[0].flags, unsigned(platform::MB_ICONSTOP));

    // The base's update check says the same of its address.
    ISearchDlg window(frame_.get());
    QTest::mouseClick(window.Button(32819), Qt::LeftButton);
    ASSERT_EQ(presenter_.Asked().size(), 2u);
    EXPECT_EQ(presenter_.Asked()[1].text,
              u"Проверка новой версии Базы данных невозможна.\n" + missing);
  }
  EXPECT_TRUE(downloads_.empty());
  EXPECT_EQ(frame_->SearchWindow(), nullptr);
}

// Compares two routes to the same charts. One writes 500 people as text, has the separate tool
// turn them into a reference base, and searches that; the other computes each chart here and
// scores it directly. Agreement shows that the text form and the tool lose nothing that matters
// for the ranking.
TEST_F(CloseFormulaSearchTest, ABaseMadeByTheToolFromATextBaseIsFoundWithTheDirectHits) {
  CQFView& view = FrameWithView();
  // 500 records of a ZET base, each also computed here as a record window computes it.
  CRecordBase source;
  std::u16string lines;
  std::vector<CChart> direct;
  // The fixed seed makes the same 500 people on each run with a given library, so a failure can be
  // repeated.
  std::mt19937 random(500);
  std::uniform_int_distribution<int> year(1920, 2030), month(1, 12), day(1, 28), hour(0, 23);
  for (int index = 0; index < 500; ++index) {
    CPersonRecord record;
    CDateTime moment(0);
    moment.Set(year(random), month(random), day(random), hour(random), 0, 0, true, false);
    // The zone is given as a fraction of a day, so three hours are 3.0 / 24.0.
    record.Chart.SetMoment(moment, 3.0 / 24.0);
    record.Chart.Latitude = 55.75;
    record.Chart.Longitude = 37.6;
    record.SetName(FormatText(u"Персона %d", index), source);
    lines += FormatZetLine(record, source, false);
    CChartDoc doc;
    doc.Chart = record.Chart;
    // The formula is reset, then the chart computed for its moment, and only then the formula
    // built, since building reads the computed chart.
    doc.ResetFormula(true);
    ComputeChartAtMoment(doc.Chart, doc.Chart.LocalMoment, false);
    doc.BuildFormula();
    direct.push_back(doc.Chart);
  }
  const fs::path text = testsupport::MakeScratchFolder("text") / "people.zbs";
  // The text base is stored in code page 1251, so the UTF-16 lines are converted before they are
  // written as bytes.
  filetest::WriteBytes(text, ToCp1251(lines));
  // The tool runs as its own process and writes straight to the path the search reads, so the base
  // is found without a download question.
  const testsupport::PeerRun run = testsupport::RunProgram(
      VELMORA_REFBASE_TOOL, {text.string(), platform::ToOsPath(ReferenceBasePath())});
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  // The search with the formula of record 7 lists what FormulaSimilarity gives over the charts.
  view.Document().Chart = direct[7];
  EXPECT_EQ(FindCloseFormulas(view), 0);
  EXPECT_TRUE(presenter_.Asked().empty());
  ISearchDlg* window = frame_->SearchWindow();
  ASSERT_NE(window, nullptr);
  std::vector<SearchHit> all;
  for (int index = 0; index < 500; ++index) {
    SearchHit hit = FormulaSimilarity(direct[7], direct[size_t(index)]);
    hit[0] = index;
    if (hit[1] + hit[2] >= 51) InsertByScore(all, hit);
  }
  ASSERT_FALSE(all.empty());
  const size_t shown = std::min<size_t>(100, all.size());
  ASSERT_EQ(window->List().RowCount(), int(shown));
  for (size_t row = 0; row < shown; ++row) {
    // The list is ascending, so row 0 is its last element, all[size - 1]. The slot 0 of a hit is
    // the person's number, and the names compare that way even though the window keeps its own
    // copies.
    EXPECT_EQ(window->List().Row(int(row))->text(3),
              QString::fromStdU16String(FormatText(u"Персона %d", all[all.size() - 1 - row][0])))
        << row;
  }
}

TEST_F(CloseFormulaSearchTest, TheBaseFetchedOverHttpsGivesTheSameHits) {
  CQFView& view = FrameWithView();
  const fs::path served = testsupport::MakeScratchFolder("served");
  WriteReference(U16(served / "QF.qfb"), 60);
  testsupport::HttpTestServer server(served);
  ASSERT_TRUE(server.Running());
  RegWriteString(kRegDownloadBaseUrl, platform::Utf8ToUtf16(server.Base("normal")));
  // The test server has its own certificate authority, and naming its file here lets the client
  // accept the connection.
  RegWriteString(kRegUpdateCaFile, U16(server.CaFile()));
  // From here on the real download runs in place of the recording fake, so downloads_ stays empty
  // and the server's request list is checked instead.
  SetDownloadHook(DownloadWithProgress);
  presenter_.Script({platform::IDYES});
  EXPECT_EQ(FindCloseFormulas(view), 0);
  // Both settings are emptied before the checks, so that a failing assertion cannot leave them
  // set. TearDown clears only the address.
  RegWriteString(kRegDownloadBaseUrl, u"");
  RegWriteString(kRegUpdateCaFile, u"");
  EXPECT_EQ(server.Requests().back(), "GET /normal/QF.qfb HTTP/1.1");
  ISearchDlg* window = frame_->SearchWindow();
  ASSERT_NE(window, nullptr);
  const std::vector<SearchHit> expected = Expected(view.Document().Chart);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(window->List().RowCount(), int(expected.size()));
  CRecordBase base;
  ASSERT_TRUE(base.LoadReference(ReferenceBasePath()));
  for (int row = 0; row < window->List().RowCount(); ++row) {
    EXPECT_EQ(window->List().Row(row)->text(3),
              QString::fromStdU16String(base.At(expected[size_t(row)][0]).Name(base)));
  }
}

TEST_F(CloseFormulaSearchTest, TheBestHundredAreListedBestFirstInAReusedWindow) {
  CQFView& view = FrameWithView();
  WriteReference(ReferenceBasePath(), 300);
  const std::vector<SearchHit> expected = Expected(view.Document().Chart);
  // With 100 hits or fewer the cut would never be used, and the test would pass without checking
  // it.
  ASSERT_GT(allHits_, 100);
  ASSERT_EQ(expected.size(), 100u);

  frame_->Dispatch(kCmdSearchCloseFormulas);
  ISearchDlg* window = frame_->SearchWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Поиск близких Формул"));
  EXPECT_EQ(window->Button(32819)->text(), QStringLiteral("Проверить обновление"));
  EXPECT_EQ(window->Button(1)->text(), QStringLiteral("Импорт"));
  EXPECT_EQ(window->Button(2)->text(), QStringLiteral("Закрыть"));
  // The default place (110, 25) moved left so the whole window, with the frame the window
  // manager puts round the program's windows, lies on the 800-pixel screen.
  const QMargins margins = WindowFrameMargins(*frame_);
  // The window is 790 wide, so with no frame margins it would start at 800 - 790 = 10; each pixel
  // of side margin moves it one further left. The top of 25 needs no correction.
  EXPECT_EQ(window->frameGeometry().topLeft(),
            QPoint(800 - 790 - margins.left() - margins.right(), 25));
  EXPECT_EQ(window->size(), QSize(790, 575)) << RegReadString(u"SearchView", u"-").size();
  const ReportList& list = window->List();
  const QStringList headers = {"Цнт", "Орб", "Фкт", "Имя", "Дата"};
  const std::vector<int> widths = {32, 32, 36, 177, 220};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(list.headerItem()->text(column), headers[column]);
    EXPECT_EQ(list.columnWidth(column), widths[size_t(column)]);
  }
  const QList<int> across = window->Splitter().sizes();
  // The strips take about three tenths of the width. The tolerance allows for the handle and for
  // whole pixels.
  EXPECT_NEAR(double(across[0]) / (across[0] + across[1]), 0.30, 0.02);
  EXPECT_EQ(window->Splitter().widget(0), &window->StripSplitter());
  EXPECT_EQ(window->StripSplitter().widget(0), &window->CurrentStrip());
  EXPECT_EQ(window->StripSplitter().widget(1), &window->HitStrip());
  EXPECT_EQ(window->ListSplitter().widget(1), &window->Card());

  CRecordBase base;
  ASSERT_TRUE(base.LoadReference(ReferenceBasePath()));
  ASSERT_EQ(list.RowCount(), 100);
  // Results() is a base of the hits alone, in row order. Row r of the list is record r there,
  // while hit[0] is the index in the full reference base.
  ASSERT_EQ(window->Results().Count(), 100);
  EXPECT_EQ(window->HitCount(), 100);
  for (int row = 0; row < 100; ++row) {
    const SearchHit& hit = expected[size_t(row)];
    const CPersonRecord& record = base.At(hit[0]);
    EXPECT_EQ(list.Row(row)->text(0), QString::asprintf("%02d", hit[1])) << row;
    EXPECT_EQ(list.Row(row)->text(1), QString::asprintf("%02d", hit[2])) << row;
    EXPECT_EQ(list.Row(row)->text(2), QString::asprintf("%02d", hit[3])) << row;
    EXPECT_EQ(list.Row(row)->text(3), QString::fromStdU16String(record.Name(base))) << row;
    EXPECT_EQ(window->Results().At(row).Name(window->Results()), record.Name(base)) << row;
  }
  // A finished search selects nothing, so the hit strip and the card wait for the user.
  EXPECT_EQ(list.SelectedRow(), -1);
  ASSERT_EQ(window->CurrentStrip().Records().size(), 1u);
  EXPECT_EQ(window->CurrentStrip().Records()[0].Chart.Planets[0].Sign, view.Document().Chart.Planets[0].Sign);

  // Hidden by "Закрыть"; the next search clears and shows the same window.
  QTest::mouseClick(window->Button(2), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  // Changes the formula so that the second search has different input; the counts below must agree
  // with each other, as rows or records left from the first search would show there.
  formulatest::BuildWithSigns(view.Document(), 6, SignsOf(7, 2));
  frame_->Dispatch(kCmdSearchCloseFormulas);
  EXPECT_EQ(frame_->SearchWindow(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_LE(window->List().RowCount(), 100);
  EXPECT_EQ(window->Results().Count(), window->List().RowCount());
  EXPECT_EQ(window->HitCount(), window->List().RowCount());
}

TEST_F(CloseFormulaSearchTest, NoHitSaysSoInOneBox) {
  CQFView& view = FrameWithView();
  WriteReference(ReferenceBasePath(), 5);
  // A formula far from every record: every body in its own sign.
  formulatest::BuildWithSigns(view.Document(), 6,
                              {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1});
  // Confirms the premise with the separate ranking first: if this formula had a hit, the missing
  // window below would mean something else.
  EXPECT_TRUE(Expected(view.Document().Chart).empty());
  presenter_.Clear();
  // The answer 0 says that the search ran. Finding nothing is told in a box, unlike a refusal or
  // an unreadable base, which gives -1.
  EXPECT_EQ(FindCloseFormulas(view), 0);
  EXPECT_EQ(frame_->SearchWindow(), nullptr);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, u"Близких Формул в базе данных не найдено.");
  EXPECT_EQ(presenter_.Asked()[0].caption, u"Поиск близких Формул");
  EXPECT_EQ(presenter_.Asked()[0].Icon(), platform::MB_ICONINFORMATION);
}

TEST_F(CloseFormulaSearchTest, ADamagedBaseSaysSoInOneBox) {
  CQFView& view = FrameWithView();
  fs::create_directories(Os(ReferenceBasePath()).parent_path());
  filetest::WriteBytes(Os(ReferenceBasePath()), std::string_view("not a base"));
  presenter_.Clear();
  // The file exists, so no download is offered; its contents are rejected and the path is named in
  // the box.
  EXPECT_EQ(FindCloseFormulas(view), -1);
  EXPECT_EQ(frame_->SearchWindow(), nullptr);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text,
            FormatText(u"Файл %s поврежден или не найден!", ReferenceBasePath()));
  EXPECT_EQ(presenter_.Asked()[0].Icon(), platform::MB_ICONSTOP);
  // Not read: the next search reads it again rather than search an empty base in silence.
  presenter_.Clear();
  EXPECT_EQ(FindCloseFormulas(view), -1);
  EXPECT_EQ(presenter_.Asked().size(), 1u);
}

TEST_F(CloseFormulaSearchTest, ARecordOf44ShowsTheWindowOrSaysWhyInOneBox) {
  MakeFrame();
  WriteReference(ReferenceBasePath(), 30);
  CQFView& view = *CurrentView();
  for (const bool ad : {true, false}) {
    CDateTime moment(0);
    moment.Set(44, 3, 15, 12, 0, 0, ad, true);
    // The date goes in through the control, as if a user had entered it, and the check below makes
    // sure it reached the document before the search starts.
    view.DateControl().SetDateNotify(moment);
    QApplication::processEvents();
    ASSERT_EQ(view.Document().Chart.LocalMoment.GetParts().year, 44);
    presenter_.Clear();
    // The window of the first pass is reused, so it has to be hidden for its visibility to say
    // anything about the second.
    if (frame_->SearchWindow() != nullptr) frame_->SearchWindow()->hide();
    frame_->Dispatch(kCmdSearchCloseFormulas);
    QApplication::processEvents();
    const bool shown = frame_->SearchWindow() != nullptr && frame_->SearchWindow()->isVisible();
    std::cerr << "ad " << ad << " shown " << shown << " boxes " << presenter_.Asked().size() << "\n";
    // Exactly one of the two must happen: a visible window and no box, or one box and no window.
    // The check that follows rules out a second box.
    EXPECT_NE(shown, presenter_.Asked().size() == 1u) << ad;
    EXPECT_LE(presenter_.Asked().size(), 1u) << ad;
  }
}

TEST_F(CloseFormulaSearchTest, SelectingAHitFillsTheStripAndTheCardAndImportOpensIt) {
  ISearchDlg* window = SearchedWindow(60);
  ASSERT_NE(window, nullptr);
  ReportList& list = window->List();
  ASSERT_GT(list.RowCount(), 3);

  // Without a selection "Импорт" opens nothing.
  const int views = OpenViewCount();
  QTest::mouseClick(window->Button(1), Qt::LeftButton);
  EXPECT_EQ(OpenViewCount(), views);

  int withNotes = -1;
  // Only records whose index divides by 3 have notes, and the rows are ordered by score, so the
  // first one with notes has to be looked up.
  for (int row = 0; row < list.RowCount() && withNotes < 0; ++row) {
    if (window->Results().At(row).NotesIndex >= 0) withNotes = row;
  }
  ASSERT_GE(withNotes, 0);
  list.SelectRow(withNotes);
  ASSERT_EQ(window->HitStrip().Records().size(), 1u);
  EXPECT_EQ(window->HitStrip().Base(), &window->Results());
  const std::u16string name = window->Results().At(withNotes).Name(window->Results());
  EXPECT_EQ(window->HitStrip().Records()[0].Name(window->Results()), name);
  // The "|" that separates lines in a stored note is shown as a line break.
  EXPECT_TRUE(window->Card().Notes().toPlainText().startsWith(QStringLiteral("заметка\n")));
  list.SelectRow(withNotes == 0 ? 1 : 0);
  EXPECT_EQ(window->HitStrip().Records().size(), 1u);  // replaced, never added
  list.clearSelection();
  EXPECT_TRUE(window->HitStrip().Records().empty());
  EXPECT_TRUE(window->Card().Notes().toPlainText().isEmpty());

  // The history holds another name at the pool index of the hit.
  const int32_t index = window->Results().At(2).NameIndex;
  // Words are added until the history has one of its own at the hit's index. An import that
  // carried over the index instead of the name would then show one of these foreign names, which
  // the last check would catch.
  for (char16_t letter = u'а'; letter <= u'я' && !history_.IsWordIndex(index); ++letter) {
    history_.InternWord(std::u16string(u"Чужое имя ") + letter);
  }
  list.SelectRow(2);
  // A line left waiting from something else; the import must clear it rather than apply it to the
  // record it opens.
  frame_->PendingLine() = u"не та строка";
  QTest::mouseClick(window->Button(1), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(OpenViewCount(), views + 1);
  EXPECT_TRUE(frame_->PendingLine().empty());
  EXPECT_EQ(OpenViewAt(OpenViewCount() - 1)->Document().Chart.Name,
            window->Results().At(2).Name(window->Results()));
}

TEST_F(CloseFormulaSearchTest, TheMenuMatchesAChosenTextBaseWithTheReferenceBase) {
  ISearchDlg* window = SearchedWindow(60);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  QMenuBar& menu = window->MenuBar();
  QAction* match = menu.findChild<QAction*>(QString::number(ISearchDlg::kMatchRecords));
  ASSERT_NE(match, nullptr);
  EXPECT_EQ(match->text(), QStringLiteral("Сопоставить записи..."));
  const std::u16string all = DataBaseFilePath(u"QF-all.zbs");
  const std::u16string unused = DataBaseFilePath(u"QF-unused.zbs");

  // The chooser starts in the documents folder, then where the last base was chosen.
  std::u16string start;
  ASSERT_TRUE(GetDocumentsFolder(start));
  // The first pass uses the program's own text form and the second the ZET form. The second also
  // checks that the file chooser starts in the folder used by the first.
  for (const bool ownForm : {true, false}) {
    const std::u16string chosen =
        U16(testsupport::MakeScratchFolder("match") / (ownForm ? "own.zbs" : "zet.zbs"));
    CRecordBase second;
    // Names of their own in each pass: the matched one renames a reference record.
    const std::u16string matched = ownForm ? u"Сверенная" : u"Сверенный";
    const std::u16string left = ownForm ? u"Оставшаяся" : u"Оставшийся";
    for (const std::u16string& name : {matched, left}) {
      CPersonRecord record;
      CDateTime moment(0);
      // Both records share one moment, so only their names tell them apart in the result files.
      moment.Set(1977, 7, 7, 7, 7, 0, true, true);
      record.Chart.SetMoment(moment, 3.0 / 24.0);
      record.Chart.Place = u"Самара";
      record.SetName(name, second);
      second.StoreRecord(second, true, false, false, record);
    }
    ASSERT_TRUE(second.SaveText(chosen, ownForm));
    // Files from the pass before would otherwise be read back as this pass's result.
    for (const std::u16string& path : {all, unused}) fs::remove(Os(path));

    testsupport::ScriptedDialogProvider dialogs;
    dialogs.ScriptOpenFiles({chosen});
    QString title;
    // The step has to be scripted before the menu is clicked, because it runs while the dialog is
    // open and the click returns only after the dialog has closed. A failed assertion in it leaves
    // just this function, and the checks after the click still run.
    dialogs.Script([&title](QDialog& dialog) {
      auto& matching = static_cast<IRecordMatchDlg&>(dialog);
      title = matching.windowTitle();
      ASSERT_EQ(matching.LeftList().RowCount(), 2);
      // The names begin with a capital letter and the search text does not, so a filled list shows
      // that case is ignored.
      testsupport::TypeText(matching.Search(), QStringLiteral("персона"));
      ASSERT_GT(matching.RightList().RowCount(), 0);
      // Pairs the first chosen record with the first person found. The second record stays without
      // a partner and must therefore end up in the file of unused ones.
      matching.LeftList().SelectRow(0);
      matching.RightList().SelectRow(0);
      QTest::mouseClick(matching.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
      QTest::mouseClick(matching.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    });
    presenter_.Clear();
    // The entry sits directly on the menu bar, so a click in the middle of its area triggers it.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(match).center());
    QApplication::processEvents();

    ASSERT_EQ(dialogs.Runs().size(), 1u) << ownForm;
    ASSERT_EQ(dialogs.OpenQuestions().size(), 1u);
    EXPECT_EQ(dialogs.OpenQuestions()[0].filters.front(), u"Базы записей (*.zbs)");
    EXPECT_EQ(dialogs.OpenQuestions()[0].folder, start) << ownForm;
    // Keeps the final slash, the form in which the chooser is expected to receive the folder next
    // time.
    start = chosen.substr(0, chosen.rfind(u'/') + 1);
    EXPECT_EQ(title, QStringLiteral("Сопоставление записей"));
    CRecordBase writtenAll, writtenUnused;
    ASSERT_TRUE(writtenAll.LoadText(all)) << ownForm;
    ASSERT_TRUE(writtenUnused.LoadText(unused)) << ownForm;
    // A match renames a reference record and adds none, so the number stays at 60 while the new
    // name can be found.
    EXPECT_EQ(writtenAll.Count(), 60);
    EXPECT_GE(writtenAll.FindByNameIndex(writtenAll.FindWord(matched)), 0);
    ASSERT_EQ(writtenUnused.Count(), 1);
    EXPECT_EQ(writtenUnused.At(0).Name(writtenUnused), left);
    ASSERT_EQ(presenter_.Asked().size(), 1u);
    EXPECT_EQ(presenter_.Asked()[0].caption, u"Сопоставление записей");
    EXPECT_EQ(presenter_.Asked()[0].text,
              u"Записи сохранены в файлы:\n" + platform::ShownPath(all) +
                  u"\n" + platform::ShownPath(unused));
    // The written files are in the data folder, beside the reference base.
    EXPECT_EQ(Os(all).parent_path(), Os(ReferenceBasePath()).parent_path());
  }
}

TEST_F(CloseFormulaSearchTest, ClosingTheFrameWritesTheColumnsAndThePlace) {
  FrameWithView();
  WriteReference(ReferenceBasePath(), 30);
  frame_->Dispatch(kCmdSearchCloseFormulas);
  ISearchDlg* window = frame_->SearchWindow();
  ASSERT_NE(window, nullptr);
  window->List().setColumnWidth(3, 150);
  window->move(50, 60);
  window->resize(700, 500);
  frame_->close();
  QApplication::processEvents();
  // The window is gone together with the frame, so its settings must have been written on the way.
  EXPECT_EQ(frame_->SearchWindow(), nullptr);
  EXPECT_EQ(RegReadString(u"SearchColumns", u""), u"32|32|36|150|220");
  // The place is stored as left, top, right and bottom, not as a size: 50 + 700 = 750 and 60 + 500
  // = 560.
  EXPECT_EQ(RegReadString(u"SearchView", u""), u"50|60|750|560");
}

TEST_F(CloseFormulaSearchTest, AnAbsurdPlacementStillShowsTheWholeWindow) {
  // The right edge lies left of the left one, and both differences are too large for 32 bits: the
  // width would be -4294967295 and the height 4294967295. The expected result is the least width
  // and the full height of the screen.
  RegWriteString(kRegSearchView, u"2147483647|-2147483648|-2147483648|2147483647");
  ISearchDlg* window = SearchedWindow(30);
  ASSERT_NE(window, nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The whole window, its frame included, on the screen and as tall as it.
  const QRect outer = window->frameGeometry();
  EXPECT_TRUE(screen.contains(outer));
  EXPECT_EQ(window->width(), kLeastStoredWindow.width());
  EXPECT_EQ(outer.height(), screen.height());
}

// Every setting the program reads holds a value it would never write: the frame still starts,
// the new record's zone is a real one, and the windows placed by stored values show.
TEST_F(CloseFormulaSearchTest, WithEverySettingAbsurdTheFrameAndItsWindowsShow) {
  platform::SettingsStore store;
  const std::u16string_view kAbsurd = u"-2147483648|2147483647|99999999999|-99999999999|0|x";
  // The text mixes integer limits, numbers beyond 32 bits and a letter, so readers of single
  // numbers and of lists separated by "|" both meet something they cannot use.
  for (std::u16string_view name : kRegValueNames) ASSERT_TRUE(store.WriteText(name, kAbsurd));
  for (std::u16string_view base : kRegFontBaseNames) {
    store.WriteText(std::u16string(base) + u"_Size", u"2147483647");
    store.WriteText(std::u16string(base) + u"_Face", std::u16string(5000, u'Ж'));
  }
  for (const char16_t* key :
       {u"QF", u"CS", u"AN", u"FR", u"YR", u"RN", u"DT", u"TD", u"TN", u"TP"}) {
    for (const char16_t* orientation : {u"PORT", u"LAND"}) {
      store.WriteText(FormatText(u"SZ %s %s", key, orientation), kAbsurd);
    }
  }
  const struct {
    std::u16string_view name;
    std::u16string_view value;
  } numbers[] = {
      {kRegFormatCS, u"-666"},           {kRegFormatQF, u"2147483647"},
      {kRegShowAspects, u"-1"},          {kRegDefTimeIndex, u"-2147483648"},
      {kRegDefHourDelta, u"-666:29:00"}, {kRegDefLat, u"999n99"},
      {kRegDefLon, u"999w99"},           {kRegCommonScrl, u"-2147483648"},
      {kRegUpdateServicePort, u"-1"},    {kRegAutoUpdate, u"0"},
  };
  // Written after the general loop, so these values replace the absurd text for settings that need
  // a number or a zone or coordinate form to get past the first parsing step.
  for (const auto& n : numbers) store.WriteText(n.name, n.value);
  // Settings already held in memory are read again after the writes and before the frame is made;
  // otherwise the frame would start with the earlier values.
  ReadProgramSettings();
  LoadPrintFlags();

  ISearchDlg* search = SearchedWindow(30);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A window counts as shown when it is visible, no larger than the screen, and has an area of at
  // least the least stored size on it. A null pointer counts as not shown, so a window that was
  // never made fails the check instead of crashing the test.
  const auto shows = [&screen](const QWidget* window) {
    if (window == nullptr || !window->isVisible()) return false;
    const QRect seen = screen.intersected(window->frameGeometry());
    return seen.width() >= kLeastStoredWindow.width() &&
           seen.height() >= kLeastStoredWindow.height() && window->width() <= screen.width() &&
           window->height() <= screen.height();
  };
  EXPECT_TRUE(shows(search));
  EXPECT_TRUE(frame_->isVisible());

  // The record window made at start: its caption's zone within 14 hours.
  const QList<QMdiSubWindow*> records = frame_->MdiArea()->subWindowList();
  ASSERT_FALSE(records.isEmpty());
  const QString caption = records.front()->windowTitle();
  const qsizetype at = caption.indexOf(QStringLiteral("GMT("));
  ASSERT_GE(at, 0) << caption.toStdString();
  // Takes the text between "GMT(" and the first colon as the hour, so "GMT(+3:00" would give 3.
  // Text that is no number becomes 0, which is why the next check also looks for the digits 666.
  const int hours = caption.mid(at + 4).section(u':', 0, 0).toInt();
  EXPECT_LE(std::abs(hours), 14) << caption.toStdString();
  EXPECT_FALSE(caption.contains(QStringLiteral("666"))) << caption.toStdString();
  EXPECT_TRUE(records.front()->width() > 0 && records.front()->height() > 0);

  // Has to exist before the command is sent, as it answers the folder question the command may
  // raise.
  testsupport::ScriptedDialogProvider folders;  // the base folder question, cancelled
  frame_->Dispatch(kCmdImportZet);
  QApplication::processEvents();
  EXPECT_TRUE(shows(frame_->RecordBaseDialog()));
  if (IDbViewDlg* dialog = frame_->RecordBaseDialog()) {
    EXPECT_LE(dialog->List().font().pointSize(), kMaxFontPoints);
    for (int column = 0; column < dialog->List().columnCount(); ++column) {
      EXPECT_LE(dialog->List().columnWidth(column), screen.width());
      EXPECT_GE(dialog->List().columnWidth(column), 0);
    }
  }

  CQFView* view = CurrentView();
  ASSERT_NE(view, nullptr);
  view->OnItemMenu(CQFView::kNoMenuPlanet);
  QApplication::processEvents();
  EXPECT_TRUE(shows(view->InfoWindow()));
  frame_->Dispatch(kCmdGroupCompatibility);
  QApplication::processEvents();
  EXPECT_TRUE(shows(frame_->GroupWindow()));
}

// A stamp file of `size` bytes (12: the date and the length N).
void WriteStamp(const fs::path& path, double date, uint32_t length, size_t size = 12) {
  std::string bytes(12, '\0');
  // The date is an OLE date, a count of days, copied as the eight bytes of a double.
  std::memcpy(bytes.data(), &date, 8);
  // The length follows with its lowest byte first, whatever the machine's own order: 4321 is
  // 0x10E1 and is stored as E1 10 00 00.
  for (int i = 0; i < 4; ++i) bytes[size_t(8 + i)] = char((length >> (8 * i)) & 0xFF);
  // Cuts the finished stamp to the size asked for, so 11 bytes lose the top byte of the length.
  bytes.resize(size);
  filetest::WriteBytes(path, bytes);
}

TEST_F(CloseFormulaSearchTest, TheUpdateCheckComparesTheStampWithTheLoadedBase) {
  MakeFrame();
  // One window serves the whole table of cases; it is declared after the frame is made and is
  // destroyed before the fixture takes the frame down.
  ISearchDlg window(frame_.get());
  const fs::path stamps = testsupport::MakeScratchFolder("stamps");
  struct Case {
    const char* what;
    bool loaded;
    double date;  // 0: no stamp file
    size_t size;
    int answer;
    std::u16string shown;  // the box, empty for none
    bool fetched;          // "QF.qfb" requested
  } cases[] = {
      {"no stamp file", true, 0, 12, 0, u"", false},
      {"11 bytes", true, 1e6, 11, 0, u"", false},
      {"not newer", true, -1, 12, 0, u"Новой версии Базы данных не обнаружено!", false},
      {"newer, no", true, 1, 12, platform::IDNO,
       u"Доступна новая версия Базы данных!\nЗагрузить ее с сайта Velmora?", false},
      {"newer, yes", true, 1, 12, platform::IDYES,
       u"Доступна новая версия Базы данных!\nЗагрузить ее с сайта Velmora?", true},
      {"never loaded", false, 0.5, 12, platform::IDYES,
       u"Доступна новая версия Базы данных!\nЗагрузить ее с сайта Velmora?", true},
  };
  WriteReference(ReferenceBasePath(), 3);
  CRecordBase written;
  ASSERT_TRUE(written.LoadReference(ReferenceBasePath()));
  const double stamp = written.Stamp().ToOleDate();
  // The stamp SaveReference wrote holds its base's stamp.
  {
    const filetest::Bytes bytes =
        filetest::ReadBytes(Os(ReferenceBasePath()).replace_extension("qfc"));
    ASSERT_EQ(bytes.size(), 12u);
    double date = 0;
    std::memcpy(&date, bytes.data(), 8);
    EXPECT_DOUBLE_EQ(date, stamp);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets its own loaded state, so the case without a loaded base does not see the one
    // from the case before.
    ResetReferenceBase();
    if (c.loaded) {
      ASSERT_TRUE(ReferenceBase().Base.LoadReference(ReferenceBasePath()));
      ReferenceBase().Loaded = true;
    }
    // A stamp left by SaveReference or by an earlier case would be read as if it had just been
    // downloaded, and the case without a stamp file would fail.
    fs::remove(Os(ReferenceStampPath()));
    serve_.clear();
    if (c.date != 0) {
      const fs::path file = stamps / "QF.qfc";
      // A negative date stands for the loaded base's own stamp, which is not newer. A positive one
      // is added to it when a base is loaded, so 1 means a day later. With no base loaded it is
      // used as it is, and even 0.5, a date in 1899, counts as new.
      WriteStamp(file, c.date < 0 ? stamp : (c.loaded ? stamp + c.date : c.date), 4321, c.size);
      serve_[u"QF.qfc"] = U16(file);
    }
    downloads_.clear();
    const size_t asked = presenter_.Asked().size();
    // An answer of 0 means that no reply is prepared: either no box appears, or only one that
    // informs.
    if (c.answer != 0) presenter_.Script({c.answer});
    QTest::mouseClick(window.Button(32819), Qt::LeftButton);
    ASSERT_GE(downloads_.size(), 1u);
    EXPECT_EQ(downloads_[0].remote, u"QF.qfc");
    EXPECT_EQ(downloads_[0].target, ReferenceStampPath());
    EXPECT_EQ(downloads_[0].size, 0u);
    if (c.shown.empty()) {
      EXPECT_EQ(presenter_.Asked().size(), asked);
    } else {
      ASSERT_EQ(presenter_.Asked().size(), asked + 1);
      EXPECT_EQ(presenter_.Asked().back().text, c.shown);
      EXPECT_EQ(presenter_.Asked().back().caption, u"Загрузка обновлений Velmora");
    }
    // The base is requested only after a yes. serve_ has no entry for it, so the request is
    // recorded and no file is replaced.
    ASSERT_EQ(downloads_.size(), c.fetched ? 2u : 1u);
    if (c.fetched) {
      EXPECT_EQ(downloads_[1].remote, u"QF.qfb");
      EXPECT_EQ(downloads_[1].target, ReferenceBasePath());
      EXPECT_EQ(downloads_[1].size, 4321u);
    }
  }
}

// Picture bytes of a `width` × `height` image in `format`.
std::vector<uint8_t> PictureBytes(int width, int height, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  QByteArray data;
  // The buffer writes into `data`, so the encoded picture is complete in memory once save()
  // returns and no file is needed.
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return std::vector<uint8_t>(data.begin(), data.end());
}

TEST(CardWindow, LayoutFollowsThePictureAndTheNotesFillTheRest) {
  struct Case {
    int width, height;  // picture; 0: none
    QRect picture;
    QRect notes;
  } cases[] = {
      {400, 800, QRect(0, 0, 200, 400), QRect(200, 0, 100, 400)},
      {100, 50, QRect(0, 0, 100, 50), QRect(100, 0, 200, 400)},
      {0, 0, QRect(), QRect(0, 0, 300, 400)},
  };
  // Needed before a record is shown, as without a decoder the card could not turn the stored bytes
  // into a picture.
  InstallRecordPictureDecoder();
  for (const Case& c : cases) {
    CRecordBase base;
    CPersonRecord record;
    record.NotesIndex = base.AddNote(CRecordNote(u"a|b|c"));
    if (c.width > 0) {
      record.PictureIndex =
          base.AddPicture(CRecordPicture(u"p.png", PictureBytes(c.width, c.height, "PNG")));
    }
    QWidget host;
    CCardWnd card(&host);
    card.resize(300, 400);
    host.show();
    card.ShowRecord(record, base);
    // The card is 300 by 400. A picture of 400 by 800 is halved to 200 by 400, leaving 100 for the
    // notes. One of 100 by 50 keeps its size rather than being enlarged. Without a picture the
    // notes take the full width.
    EXPECT_EQ(card.PictureRect(), c.picture) << c.width;
    EXPECT_EQ(card.Notes().geometry(), c.notes) << c.width;
    EXPECT_EQ(card.Notes().toPlainText(), QStringLiteral("a\nb\nc"));
    if (c.width == 100) {
      const QImage shown = card.grab().toImage();
      // The first point is the middle of the picture, drawn at its own size from lossless PNG, so
      // the colour matches exactly. The second lies below it in the same column and must show the
      // background.
      EXPECT_EQ(shown.pixelColor(50, 25), QColor(10, 200, 30));
      EXPECT_EQ(shown.pixelColor(50, 200), MenuColour());
    }
  }
  // The decoder is shared by the whole process, so it is taken away again for the tests that
  // follow.
  CRecordPicture::SetDecoder(nullptr);
}

TEST(RecordPictureDecoder, ReadsPngAndJpegAndRefusesCutOrHugePictures) {
  for (const char* format : {"PNG", "JPEG"}) {
    const std::vector<uint8_t> bytes = PictureBytes(64, 32, format);
    const auto decoded = DecodeRecordPicture(bytes);
    ASSERT_NE(decoded, nullptr) << format;
    EXPECT_EQ(static_cast<const QtDecodedPicture&>(*decoded).Image().size(), QSize(64, 32));
    // In a PNG the signature and header take 33 bytes, so 40 bytes still announce the right size
    // but contain no complete picture. A readable header alone must not be enough.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 40);
    EXPECT_EQ(DecodeRecordPicture(cut), nullptr) << format;
  }
  // A PNG header announcing 60000 × 60000 pixels.
  std::vector<uint8_t> huge = PictureBytes(2, 2, "PNG");
  // PNG stores both sides with the highest byte first, and 0xEA60 is 60000. They start at offset
  // 16, after the 8-byte signature and the header's 4-byte length and 4-byte type.
  const uint8_t size[8] = {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60};
  std::memcpy(huge.data() + 16, size, 8);
  EXPECT_EQ(DecodeRecordPicture(huge), nullptr);
  EXPECT_EQ(DecodeRecordPicture({}), nullptr);
}

}  // namespace
