// Closing the main window and a record window: every open record view stores its record in
// list order before the record base is written, and the windows' destruction asks nothing more.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "astro/archive/CSxArr.h"
#include "tests/support/ScriptedPresenter.h"
#include "ui/app/CMainFrame.h"
#include "ui/views/CQFView.h"
#include "ui/views/OpenViews.h"
#include "ui/app/PrintFlags.h"
#include "ui/app/ProgramSettings.h"
#include "ui/app/Run.h"
#include "ui/tests/FrameFixture.h"

namespace {

using namespace startuptest;

std::u16string NewRecordPrompt(std::u16string_view name) {
  return u"Новая запись \"" + std::u16string(name) + u"\".\nСохранить ее?";
}

class FrameCloseTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    MakeFrame();  // the posted new record: view 0
  }

  // Opens one more record window; gives its view.
  CQFView& Open() {
    frame_->OnNewRecord();
    QApplication::processEvents();
    return *OpenViewAt(OpenViewCount() - 1);
  }

  // Names the view's record and marks it modified.
  static void Name(CQFView& view, std::u16string_view name) {
    view.Document().Chart.Name = std::u16string(name);
    view.SetModified(true);
  }

  // The record history as the base reader finds it in its file.
  static CRecordBase History() {
    CRecordBase reread;
    EXPECT_TRUE(ImportZetBase(reread, U16(LocalFolder() / "CHist.ini"), u"", false));
    return reread;
  }

  // Closes the main window inside a running loop; gives the loop's result.
  int CloseInLoop() {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(60000);
    QTimer close;
    close.setSingleShot(true);
    QObject::connect(&close, &QTimer::timeout, [this] { frame_->close(); });
    close.start(0);
    const int result = QApplication::exec();
    QApplication::processEvents();  // the closed record windows go
    return result;
  }

  testsupport::ScriptedPresenter presenter_;
};

TEST_F(FrameCloseTest, EveryViewStoresItsRecordInListOrderBeforeTheBaseIsWritten) {
  ASSERT_EQ(OpenViewCount(), 1);
  Name(*OpenViewAt(0), u"Анна");
  Name(Open(), u"Борис");
  Open().SetModified(true);  // unnamed: stores nothing
  ASSERT_EQ(OpenViewCount(), 3);
  std::vector<size_t> recordsWhenAsked;
  std::vector<bool> frameShownWhenAsked;  // before the frame's destruction begins
  presenter_.OnShow([&](const testsupport::AskedBox&) {
    recordsWhenAsked.push_back(size_t(history_.Count()));
    frameShownWhenAsked.push_back(frame_->isVisible());
  });
  presenter_.Script({platform::IDYES, platform::IDYES});

  const int result = CloseInLoop();

  EXPECT_EQ(result, 1);
  EXPECT_EQ(ExitStatus(result), 0);
  const std::vector<testsupport::AskedBox> asked = presenter_.Asked();
  ASSERT_EQ(asked.size(), 2u);  // the views' destruction asks nothing more
  EXPECT_EQ(asked[0].text, NewRecordPrompt(u"Анна"));
  EXPECT_EQ(asked[1].text, NewRecordPrompt(u"Борис"));
  EXPECT_EQ(recordsWhenAsked, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(frameShownWhenAsked, (std::vector<bool>{true, true}));
  EXPECT_EQ(NamesOf(History()), (std::vector<std::u16string>{u"Анна", u"Борис"}));
  EXPECT_FALSE(history_.IsModified());
  EXPECT_EQ(OpenViewCount(), 0);
}

TEST_F(FrameCloseTest, ARefusedRecordIsNotStoredAndNotAskedAgain) {
  Name(*OpenViewAt(0), u"Вера");
  presenter_.Script({platform::IDNO});
  EXPECT_EQ(ExitStatus(CloseInLoop()), 0);
  EXPECT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(history_.Count(), 0);
}

TEST_F(FrameCloseTest, ClosingARecordWindowStoresItsRecord) {
  CQFView& view = Open();
  Name(view, u"Глеб");
  presenter_.Script({platform::IDYES});
  frame_->MdiArea()->subWindowList().back()->close();
  QApplication::processEvents();
  EXPECT_EQ(OpenViewCount(), 1);
  ASSERT_EQ(presenter_.Asked().size(), 1u);
  EXPECT_EQ(presenter_.Asked()[0].text, NewRecordPrompt(u"Глеб"));
  EXPECT_EQ(NamesOf(History()), std::vector<std::u16string>{u"Глеб"});
}

}  // namespace
