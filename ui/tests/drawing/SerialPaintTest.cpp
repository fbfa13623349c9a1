#include "ui/drawing/SerialPaint.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>
#include <stdexcept>

TEST(SerialPaintTest, RunsOnAPoolThreadAndReturnsWhenDone) {
  bool ran = false;
  bool inPool = false;
  PaintSerially([&] {
    inPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
    ran = true;
  });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(inPool);
}

TEST(SerialPaintTest, ANestedCallRunsInPlace) {
  QThread* outer = nullptr;
  QThread* inner = nullptr;
  PaintSerially([&] {
    outer = QThread::currentThread();
    PaintSerially([&] { inner = QThread::currentThread(); });
  });
  EXPECT_NE(outer, nullptr);
  EXPECT_EQ(inner, outer);
}

TEST(SerialPaintTest, AnExceptionReachesTheCaller) {
  EXPECT_THROW(PaintSerially([] { throw std::runtime_error("paint failed"); }), std::runtime_error);
  int after = 0;
  PaintSerially([&] { after = 1; });
  EXPECT_EQ(after, 1);
}
