// The mark of the first paint: one byte once the first widget of its kind has been painted, none
// for other widgets or later paints; the program's mark is made only when the variable asks.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

TEST(RecordPaintMark, OnlyAVariableNamingAnOpenPipeMakesOne) {
  {
    testsupport::ScopedEnv unset(kFirstPaintFdVariable, std::nullopt);
    EXPECT_EQ(TakeFirstPaintPipe(), -1);
    EXPECT_EQ(RecordPaintMark(-1), nullptr);
  }
  for (const char* value : {"", "x", "12x", "-1", "999999"}) {
    testsupport::ScopedEnv bad(kFirstPaintFdVariable, value);
    EXPECT_EQ(TakeFirstPaintPipe(), -1) << value;
    EXPECT_EQ(std::getenv(kFirstPaintFdVariable), nullptr) << value;
  }
  Pipe pipe;
  const int fd = pipe.TakeWriteEnd();
  ::fcntl(fd, F_SETFD, 0);
  testsupport::ScopedEnv named(kFirstPaintFdVariable, std::to_string(fd).c_str());
  ASSERT_EQ(TakeFirstPaintPipe(), fd);
  // The programs the program starts inherit neither the variable nor the descriptor.
  EXPECT_EQ(std::getenv(kFirstPaintFdVariable), nullptr);
  EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_NE(RecordPaintMark(fd), nullptr);
  EXPECT_EQ(pipe.Available(), -1);  // closed with the mark
}

// The descriptor of anything but a pipe (a file, a socket such as the display connection) is
// left alone: nothing written into it, nothing closed.
TEST(RecordPaintMark, ADescriptorThatIsNoPipeIsLeftAlone) {
  char folder[] = "/tmp/paintmarkXXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/file";
  int sockets[2] = {-1, -1};
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
  const int regular = ::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(regular, 0);
  for (const int fd : {regular, sockets[0]}) {
    testsupport::ScopedEnv named(kFirstPaintFdVariable, std::to_string(fd).c_str());
    EXPECT_EQ(TakeFirstPaintPipe(), -1) << fd;
    EXPECT_EQ(std::getenv(kFirstPaintFdVariable), nullptr);
    EXPECT_NE(::fcntl(fd, F_GETFD), -1) << fd;  // still open
  }
  struct stat status {};
  ASSERT_EQ(::fstat(regular, &status), 0);
  EXPECT_EQ(status.st_size, 0);
  ::close(regular);
  ::close(sockets[0]);
  ::close(sockets[1]);
  ::unlink(file.c_str());
  ::rmdir(folder);
}

// A number that names no descriptor when the program starts is not taken, even when the
// program later opens a pipe of its own under it.
TEST(RecordPaintMark, APipeOpenedAfterTheTakeIsNeverTheMarks) {
  Pipe probe;
  const int unused = probe.TakeWriteEnd();
  ::close(unused);
  testsupport::ScopedEnv named(kFirstPaintFdVariable, std::to_string(unused).c_str());
  EXPECT_EQ(TakeFirstPaintPipe(), -1);
  Pipe own;
  const int writeEnd = own.TakeWriteEnd();
  ASSERT_EQ(::dup2(writeEnd, unused), unused);
  ::close(writeEnd);
  EXPECT_EQ(TakeFirstPaintPipe(), -1);  // the variable went with the first take
  ::close(unused);
}

}  // namespace
