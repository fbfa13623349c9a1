// The compatibility table window and its notes field that ignores the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTextCursor>
#include <QWheelEvent>

#include "ui/app/CMainFrame.h"
#include "ui/drawing/SymbolFonts.h"
#include "ui/tests/support/UiHarness.h"
#include "ui/windows/CComTableWnd.h"
#include "ui/windows/CSimpleEdit.h"

namespace {

using testsupport::SendMouse;

// Exercises a window that puts a table and a read-only notes field side by side. Each test starts
// with the window created under a shown parent, then calls OnSize directly, so the split can be
// checked without waiting for resize events. The table takes its content width plus 16 and the
// notes take what remains, provided their longest word fits; otherwise they are hidden and the
// table fills the client area. Other tests check the notes' text, the field's deafness to the
// mouse and the table's initial settings.
class ComTableWndTest : public testing::Test {
 protected:
  void SetUp() override {
    parent_.resize(900, 400);
    window_.Create(&parent_);
    parent_.show();
  }
  // Must stay declared before window_. Members are destroyed in reverse order, so the window goes
  // while the widget it was created under still exists; a parent destroyed first would try to
  // delete a child it does not own.
  QWidget parent_;
  CComTableWnd window_;
};

TEST_F(ComTableWndTest, TheNotesAreTheElevenLinesAsWritten) {
  const QStringList lines = QString::fromStdU16String(std::u16string(CComTableWnd::kNotes))
                                .split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[0], QStringLiteral("Примечания к таблице:"));
  EXPECT_EQ(lines[4], QStringLiteral("- С - на своей орбите."));
  // The spelling is compared letter for letter as the constant holds it, here and in the next
  // line, so a corrected word in the text fails the test.
  EXPECT_TRUE(lines[7].contains(QStringLiteral("к дргуим Формулам группы")));
  EXPECT_TRUE(lines[8].startsWith(QStringLiteral("Ряд \"Совместимость группы\" отображет ")));
  EXPECT_TRUE(lines[9].isEmpty());
  EXPECT_TRUE(lines[10].startsWith(QStringLiteral("Закладка \"Статистика\" группирует")));
  EXPECT_TRUE(lines[10].endsWith(QStringLiteral("отсутствуют совпадающие планеты.")));
  EXPECT_FALSE(QString::fromStdU16String(std::u16string(CComTableWnd::kNotes)).endsWith(u'\n'));

  // The field shows the same lines.
  EXPECT_EQ(window_.Notes().toPlainText().split(u'\n'), lines);
}

TEST_F(ComTableWndTest, TheNotesFieldIsReadOnlyInTheApplicationFont) {
  CSimpleEdit& notes = window_.Notes();
  EXPECT_EQ(notes.parentWidget(), &window_);
  EXPECT_TRUE(notes.isReadOnly());
  EXPECT_EQ(notes.textInteractionFlags(), Qt::NoTextInteraction);
  EXPECT_EQ(notes.contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_EQ(notes.font(), QApplication::font());
  EXPECT_EQ(notes.document()->documentMargin(), 4.0);
  // A bar that is always present keeps the viewport as wide for a short text as for a long one.
  EXPECT_EQ(notes.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(ComTableWndTest, TheMouseSelectsNothingAndTheWheelStillScrolls) {
  window_.resize(300, 120);
  window_.OnSize(300, 120);
  CSimpleEdit& notes = window_.Notes();
  // Gives the field the whole area whatever OnSize decided: at this width the notes may have been
  // hidden or left with an old rectangle. With a height of 120 the eleven lines overflow, which
  // the wheel part needs.
  notes.setGeometry(0, 0, 300, 120);
  const int before = notes.textCursor().position();
  QWidget& view = *notes.viewport();
  // A drag, a double click and a right click follow each other, the gestures that would normally
  // select text or move the cursor.
  SendMouse(view, QEvent::MouseButtonPress, {30, 10});
  SendMouse(view, QEvent::MouseMove, {200, 80});
  SendMouse(view, QEvent::MouseButtonRelease, {200, 80});
  SendMouse(view, QEvent::MouseButtonDblClick, {60, 30});
  SendMouse(view, QEvent::MouseButtonRelease, {60, 30});
  SendMouse(view, QEvent::MouseButtonPress, {60, 30}, Qt::RightButton);
  SendMouse(view, QEvent::MouseButtonRelease, {60, 30});
  EXPECT_FALSE(notes.textCursor().hasSelection());
  // A plain click would move the cursor without selecting, so the position is checked as well as
  // the selection.
  EXPECT_EQ(notes.textCursor().position(), before);

  QScrollBar& bar = *notes.verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0);
  // An angle of -120 is one wheel notch towards the user, which scrolls down. It goes to the
  // viewport, where a real wheel event would arrive.
  QWheelEvent wheel({50, 50}, view.mapToGlobal(QPoint(50, 50)), {}, {0, -120}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
  EXPECT_GT(bar.value(), 0);
  // Back to the top, so that the page step has to move the bar by itself.
  bar.setValue(0);
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_GT(bar.value(), 0);
}

TEST_F(ComTableWndTest, TheGridIsSetUpForTheGroup) {
  CTableWindow& table = window_.Table();
  EXPECT_EQ(table.parentWidget(), &window_);
  EXPECT_TRUE(table.ScrollBarOn());
  EXPECT_TRUE(table.RowMode());
  EXPECT_TRUE(table.SingleSelection());
  EXPECT_TRUE(table.OwnerChecks());
  EXPECT_TRUE(table.HeaderRow());
  EXPECT_TRUE(table.GridLines());
  EXPECT_FALSE(table.Proportional());
  EXPECT_TRUE(table.ClickTracking());
  EXPECT_EQ(table.Rows(), 1);
  EXPECT_EQ(table.Columns(), 23);
  // The font checks index up to 2, so a shorter list must end the test here.
  ASSERT_EQ(table.Fonts().size(), 3u);
  const auto& fonts = table.Fonts();
  EXPECT_EQ(fonts[0].Face, u"Tahoma");
  EXPECT_EQ(fonts[0].Size, 8);
  EXPECT_FALSE(fonts[0].Bold);
  EXPECT_EQ(fonts[1].Face, u"Tahoma");
  EXPECT_EQ(fonts[1].Size, 8);
  EXPECT_TRUE(fonts[1].Bold);
  EXPECT_EQ(fonts[2].Face, kSymbolFace);
  EXPECT_EQ(fonts[2].Size, 12);
  EXPECT_EQ(fonts[2].Private, SymbolFontIsPrivate());
}

TEST_F(ComTableWndTest, TheTableTakesItsContentWidthAndTheNotesTheRest) {
  CTableWindow& table = window_.Table();
  table.SetContentSize(400, 200);
  const int least = window_.NotesLeastWidth();
  window_.OnSize(416 + least, 300);  // room for the notes' longest word beside 400 + 16
  EXPECT_EQ(table.geometry(), QRect(0, 0, 416, 300));
  EXPECT_EQ(window_.Notes().geometry(), QRect(416, 0, least, 300));

  window_.OnSize(900, 350);
  // The content size is set again before the pass that gets checked, so the expected 416 does not
  // depend on what the pass before it left.
  table.SetContentSize(400, 200);
  window_.OnSize(900, 350);
  EXPECT_EQ(table.geometry(), QRect(0, 0, 416, 350));
  EXPECT_EQ(window_.Notes().geometry(), QRect(416, 0, 484, 350));

  const QRect notes = window_.Notes().geometry();
  table.SetContentSize(400, 200);
  window_.OnSize(416, 250);  // not wider: all table, the notes stay
  EXPECT_EQ(table.geometry(), QRect(0, 0, 416, 250));
  // Hiding does not move the notes: they keep the rectangle of the last layout that showed them.
  EXPECT_EQ(window_.Notes().geometry(), notes);
  EXPECT_TRUE(window_.Notes().isHidden());
}

TEST_F(ComTableWndTest, TheNotesShowOnlyWhereEveryWordIsWhole) {
  CTableWindow& table = window_.Table();
  CSimpleEdit& notes = window_.Notes();
  const int least = window_.NotesLeastWidth();
  ASSERT_GT(least, 2 * CSimpleEdit::kMargin);
  // The widths leave the notes 1 pixel, one less than they need, exactly what they need, and then
  // 84, 144 and 484 pixels. The two around `least` fix the switch to the pixel.
  for (int width : {417, 416 + least - 1, 416 + least, 500, 560, 900}) {
    SCOPED_TRACE(width);
    table.SetContentSize(400, 200);
    window_.resize(width, 300);
    window_.OnSize(width, 300);
    QApplication::processEvents();
    const bool shown = width - 416 >= least;
    EXPECT_EQ(notes.isVisible(), shown);
    // Hidden notes leave the client to the table; shown ones break between words only.
    EXPECT_EQ(table.width(), shown ? 416 : width);
    if (shown) {
      // A maximum of 0 means that no line is wider than the viewport, so no word is cut or needs
      // sideways scrolling.
      EXPECT_EQ(notes.horizontalScrollBar()->maximum(), 0);
    }
  }
}

}  // namespace
