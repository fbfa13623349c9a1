// The mark of the first paint: one byte once the first widget of its kind has been painted, none
// for other widgets or later paints; the program's mark is made only when the variable asks.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <string>
#include <utility>

#include "tests/support/ScopedEnv.h"
#include "ui/app/FirstPaintMark.h"
#include "ui/app/RecordPaintMark.h"

namespace {

// A pipe whose read end never blocks.
class Pipe {
 public:
  Pipe() {
    EXPECT_EQ(::pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0);
  }
  ~Pipe() {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  // The write end, handed over to its new owner.
  int TakeWriteEnd() { return std::exchange(fds_[1], -1); }
  // The bytes written so far; -1 after the last write end closed with nothing left.
  int Available() {
    char bytes[8];
    const ssize_t got = ::read(fds_[0], bytes, sizeof bytes);
    return got < 0 ? 0 : got == 0 ? -1 : int(got);
  }

 private:
  int fds_[2] = {-1, -1};
};

class Marked : public QLabel {
 public:
  Marked() : QLabel(QStringLiteral("marked")) {}
};

bool IsMarked(const QWidget& widget) { return dynamic_cast<const Marked*>(&widget) != nullptr; }

TEST(FirstPaintMark, OneByteAfterTheFirstPaintOfItsKindOnly) {
  Pipe pipe;
  FirstPaintMark mark(pipe.TakeWriteEnd(), IsMarked);
  QLabel other(QStringLiteral("other"));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  QApplication::processEvents();
  EXPECT_EQ(pipe.Available(), 0);  // another kind of widget

  Marked marked;
  marked.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&marked));
  EXPECT_TRUE(QTest::qWaitFor([&] { return pipe.Available() != 0; }, 2000));
  marked.repaint();
  QApplication::processEvents();
  EXPECT_EQ(pipe.Available(), -1);  // written once, then closed
}

TEST(FirstPaintMark, ANeverPaintedKindClosesTheDescriptorWithoutAMark) {
  Pipe pipe;
  {
    FirstPaintMark mark(pipe.TakeWriteEnd(), IsMarked);
    QApplication::processEvents();
  }
  EXPECT_EQ(pipe.Available(), -1);
}

TEST(RecordPaintMark, OnlyAVariableNamingAnOpenDescriptorMakesOne) {
  {
    testsupport::ScopedEnv unset(kFirstPaintFdVariable, std::nullopt);
    EXPECT_EQ(RecordPaintMarkFromEnvironment(), nullptr);
  }
  for (const char* value : {"", "x", "12x", "-1", "999999"}) {
    testsupport::ScopedEnv bad(kFirstPaintFdVariable, value);
    EXPECT_EQ(RecordPaintMarkFromEnvironment(), nullptr) << value;
    EXPECT_EQ(std::getenv(kFirstPaintFdVariable), nullptr) << value;
  }
  Pipe pipe;
  const int fd = pipe.TakeWriteEnd();
  ::fcntl(fd, F_SETFD, 0);
  testsupport::ScopedEnv named(kFirstPaintFdVariable, std::to_string(fd).c_str());
  const std::unique_ptr<FirstPaintMark> mark = RecordPaintMarkFromEnvironment();
  ASSERT_NE(mark, nullptr);
  // The programs the program starts inherit neither the variable nor the descriptor.
  EXPECT_EQ(std::getenv(kFirstPaintFdVariable), nullptr);
  EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
}

}  // namespace
