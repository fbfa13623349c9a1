// The group window: its window, hiding instead of closing, the check marks of its rows and its
// destruction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTabBar>
#include <memory>

#include "ui/windows/ICommonWnd.h"

namespace {

class CommonWndTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_.resize(1000, 700);
    window_ = std::make_unique<ICommonWnd>();
    window_->Create(&frame_);
  }

  void ShowWindow() {
    window_->SetShown(true);
    window_->show();
    ASSERT_TRUE(window_->isVisible());
  }

  QWidget frame_;
  std::unique_ptr<ICommonWnd> window_;
};

TEST_F(CommonWndTest, TheWindowIsAResizableToolWindowOfTheFrame) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Совместимость группы"));
  EXPECT_EQ(window_->parentWidget(), &frame_);
  EXPECT_TRUE(window_->isWindow());
  EXPECT_FALSE(window_->isModal());
  EXPECT_EQ(window_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_EQ(window_->findChild<QTabBar*>(QStringLiteral("1006")), &window_->Tabs());
  EXPECT_EQ(window_->Splitter().widget(0), &window_->Table());
  EXPECT_EQ(window_->Splitter().widget(1), &window_->Info());
  EXPECT_EQ(window_->Table().Table().GridOwner(), window_.get());
  EXPECT_FALSE(window_->Shown());
  EXPECT_FALSE(window_->Flag());
  EXPECT_FALSE(window_->StatisticsTab());
  EXPECT_EQ(window_->SelectedRow(), -1);
  EXPECT_FLOAT_EQ(window_->Scale(), 1.0f);
  EXPECT_TRUE(window_->Rows().empty());
  EXPECT_TRUE(window_->Groups().empty());
  EXPECT_TRUE(window_->Tally().Entries().empty());
}

TEST_F(CommonWndTest, EnterEscapeAndTheCloseBoxHideIt) {
  for (int way = 0; way < 4; ++way) {
    ShowWindow();
    switch (way) {
      case 0: {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        break;
      }
      case 1: {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &escape);
        break;
      }
      case 2:
        window_->close();
        break;
      default:
        EXPECT_TRUE(window_->OnCommand(ICommonWnd::kIdCancel));
    }
    EXPECT_FALSE(window_->isVisible()) << way;
    EXPECT_FALSE(window_->Shown()) << way;
  }
  window_->Rows().emplace_back();
  ShowWindow();
  window_->close();
  EXPECT_EQ(window_->Rows().size(), 1u);  // the object lives on
}

TEST_F(CommonWndTest, ThePlanetInformationCommandDoesNothing) {
  ShowWindow();
  EXPECT_TRUE(window_->OnCommand(ICommonWnd::kCmdPlanetInfo));
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->Shown());
  EXPECT_FALSE(window_->OnCommand(32836));
}

TEST_F(CommonWndTest, RowsBelowTheHeaderCarryTheChecksOfTheirEntries) {
  window_->Rows().resize(3);
  window_->Rows()[1].Checked = 1;
  struct Case {
    int row;
    bool checked;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, false},
                        Case{4, false}, Case{-1, false}}) {
    EXPECT_EQ(window_->IsItemChecked(0, c.row, 3), c.checked) << c.row;
  }
  for (CCommonRow& row : window_->Rows()) row.Checked = 1;
  window_->SetStatisticsTab(true);
  for (int row = 0; row <= 4; ++row) EXPECT_FALSE(window_->IsItemChecked(0, row, 0)) << row;
}

TEST_F(CommonWndTest, DestructionReleasesThePanes) {
  ShowWindow();
  QPointer<QWidget> table(&window_->Table());
  QPointer<QWidget> info(&window_->Info());
  QPointer<QWidget> splitter(&window_->Splitter());
  QPointer<QWidget> strip(&window_->Info().FormulaWindow());
  window_.reset();
  EXPECT_TRUE(table.isNull());
  EXPECT_TRUE(info.isNull());
  EXPECT_TRUE(splitter.isNull());
  EXPECT_TRUE(strip.isNull());
  EXPECT_TRUE(frame_.findChildren<QWidget*>().isEmpty());
}

}  // namespace
