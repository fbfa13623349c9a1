/*
 * Checks the environment and helpers that the other ui tests lean on: the offscreen platform, the
 * temporary home, the style and locale, then grabbing, mouse events, scripted message boxes and
 * peer processes. Probe serves both directions, painting known colours for the grab test and
 * storing the mouse events that SendMouse delivers. The environment checks rely on the shared test
 * main having run first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <cstdlib>
#include <vector>

#include "platform/MessageBox.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"
#include "ui/tests/support/UiHarness.h"

namespace {

// Paints two colours and records the mouse events it gets.
class Probe : public QWidget {
 public:
  // The fields are copied out because the event object lives only while it is being delivered.
  struct Seen {
    QEvent::Type type;
    QPointF position;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
  };
  std::vector<Seen> seen;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x10, 0x20, 0x30));
    painter.fillRect(QRect(0, 0, 5, 5), QColor(0xF0, 0xE0, 0xD0));
  }
  void mousePressEvent(QMouseEvent* event) override { Record(event); }
  void mouseReleaseEvent(QMouseEvent* event) override { Record(event); }
  void mouseMoveEvent(QMouseEvent* event) override { Record(event); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { Record(event); }

 private:
  void Record(QMouseEvent* event) {
    seen.push_back(
        {event->type(), event->position(), event->button(), event->buttons(), event->modifiers()});
  }
};

TEST(UiHarness, OffscreenApplicationWithATemporaryHome) {
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
  const std::string root = testsupport::TempHome::Current().Root().string();
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
    ASSERT_NE(std::getenv(name), nullptr) << name;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the path begins with the temporary root.
    EXPECT_EQ(std::string(std::getenv(name)).rfind(root, 0), 0u) << name;
  }
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
  EXPECT_EQ(QApplication::palette(), QApplication::style()->standardPalette());
  // A null locale only asks for the current one. QApplication takes the locale from the
  // environment on Unix, so this holds because main sets "C" after creating it.
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
}

TEST(UiHarness, GrabsWhatAWidgetPaints) {
  Probe probe;
  probe.resize(20, 10);
  const QImage image = testsupport::GrabWidget(probe);
  ASSERT_EQ(image.size(), QSize(20, 10));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  // The light square covers pixels 0 to 4 each way, so (2, 2) lies inside it and (19, 9), the last
  // pixel, shows the background.
  EXPECT_TRUE(testsupport::PixelNear(image.pixel(2, 2), 0xFFF0E0D0));
  EXPECT_TRUE(testsupport::PixelNear(image.pixel(19, 9), 0xFF102030));
}

TEST(UiHarness, PixelNearAllowsTwoPerChannel) {
  // Alpha, red and green differ by exactly 2 and blue by 1, so the limit itself still passes; the
  // next two differ by 3 in blue and in alpha alone.
  EXPECT_TRUE(testsupport::PixelNear(0xFF102030, 0xFD122231));
  EXPECT_FALSE(testsupport::PixelNear(0xFF102030, 0xFF102033));
  EXPECT_FALSE(testsupport::PixelNear(0xFF102030, 0xFC102030));
  EXPECT_TRUE(testsupport::PixelNear(0xFF102030, 0xFF102036, 6));
}

TEST(UiHarness, SendsMouseEvents) {
  Probe probe;
  probe.resize(50, 50);
  testsupport::SendMouse(probe, QEvent::MouseButtonPress, QPointF(3, 4));
  testsupport::SendMouse(probe, QEvent::MouseMove, QPointF(10, 12));
  testsupport::SendMouse(probe, QEvent::MouseButtonRelease, QPointF(10, 12));
  testsupport::SendMouse(probe, QEvent::MouseButtonPress, QPointF(7, 7), Qt::RightButton,
                         Qt::ShiftModifier);
  ASSERT_EQ(probe.seen.size(), 4u);
  EXPECT_EQ(probe.seen[0].type, QEvent::MouseButtonPress);
  EXPECT_EQ(probe.seen[0].position, QPointF(3, 4));
  EXPECT_EQ(probe.seen[0].buttons, Qt::LeftButton);
  EXPECT_EQ(probe.seen[1].type, QEvent::MouseMove);
  EXPECT_EQ(probe.seen[1].buttons, Qt::LeftButton);
  EXPECT_EQ(probe.seen[2].type, QEvent::MouseButtonRelease);
  // The release still names the button that changed, while the set of held buttons is already
  // empty.
  EXPECT_EQ(probe.seen[2].button, Qt::LeftButton);
  EXPECT_EQ(probe.seen[2].buttons, Qt::NoButton);
  EXPECT_EQ(probe.seen[3].button, Qt::RightButton);
  EXPECT_EQ(probe.seen[3].modifiers, Qt::ShiftModifier);
}

TEST(UiHarness, ScriptedPresenterAnswers) {
  testsupport::ScriptedPresenter presenter;
  presenter.Script({platform::IDNO});
  EXPECT_EQ(platform::ShowMessageBox(u"Вопрос?", u"Velmora", platform::MB_YESNO), platform::IDNO);
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(presenter.Asked()[0].text, u"Вопрос?");
}

TEST(UiHarness, RunsPeers) {
  const testsupport::PeerRun run =
      testsupport::RunPython("import sys; print(sys.executable, sys.argv[1:])", {"a b", "c"});
  EXPECT_EQ(run.exitCode, 0);
  // The argument with a space arrives as one item, so no shell splits the list.
  EXPECT_EQ(run.output, "/usr/bin/python3 ['a b', 'c']\n");
  EXPECT_EQ(testsupport::RunPython("import sys; sys.exit(3)").exitCode, 3);
  // A program that cannot be started is reported as exit code -1, apart from the 3 that a started
  // one returned itself.
  EXPECT_EQ(testsupport::RunProgram("/nonexistent/program", {}).exitCode, -1);
}

}  // namespace
