// zlib's deflate entry points are replaced in this test program by ones that can be made to
// fail, to see what the writer does when zlib fails.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "core/files/CGzipBuffer.h"
#include "core/files/CGzipMemReader.h"
#include "core/tests/FileTestSupport.h"

namespace {

int g_failInitWith = Z_OK;    // a result other than Z_OK makes the start fail
int g_deflateCallsLeft = -1;  // calls that succeed before one fails; -1: never fails
int g_failDeflateWith = Z_STREAM_ERROR;
int g_deflateCalls = 0;  // calls made

template <class Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int deflateInit2_(z_streamp stream, int level, int method, int windowBits, int memLevel,
                             int strategy, const char* version, int size) {
  if (g_failInitWith != Z_OK) return g_failInitWith;
  static auto* real =
      Real<int(z_streamp, int, int, int, int, int, const char*, int)>("deflateInit2_");
  return real(stream, level, method, windowBits, memLevel, strategy, version, size);
}

extern "C" int deflate(z_streamp stream, int flush) {
  ++g_deflateCalls;
  if (g_deflateCallsLeft == 0) return g_failDeflateWith;
  if (g_deflateCallsLeft > 0) --g_deflateCallsLeft;
  static auto* real = Real<int(z_streamp, int)>("deflate");
  return real(stream, flush);
}

namespace {

class GzipWriterFailureTest : public ::testing::Test {
 protected:
  void TearDown() override {
    g_failInitWith = Z_OK;
    g_deflateCallsLeft = -1;
  }
  filetest::Bytes input_ = filetest::RandomBytes(50000, 1);
};

TEST_F(GzipWriterFailureTest, WorksWhileZlibDoes) {
  CGzipBuffer member(input_.data(), input_.size());
  EXPECT_EQ(member.Status(), GzipStatus::kOk);
  CGzipMemReader reader(member.Data(), member.Size());
  EXPECT_EQ(reader.Status(), GzipStatus::kOk);
  EXPECT_EQ(reader.Size(), input_.size());
}

TEST_F(GzipWriterFailureTest, FailedStartIsReportedWithoutOutput) {
  for (int code : {Z_MEM_ERROR, Z_VERSION_ERROR, Z_STREAM_ERROR}) {
    g_failInitWith = code;
    CGzipBuffer member(input_.data(), input_.size());
    EXPECT_EQ(member.Status(), GzipStatus::kZlibError);
    EXPECT_EQ(member.Size(), 0u);
  }
}

TEST_F(GzipWriterFailureTest, FailureInTheStreamLeavesNoPartialMember) {
  g_deflateCalls = 0;
  CGzipBuffer counted(input_.data(), input_.size());
  const int calls = g_deflateCalls;
  ASSERT_GT(calls, 2);
  // Each call in turn fails: feeding calls and finishing calls.
  for (int callsLeft = 0; callsLeft < calls; ++callsLeft) {
    for (int code : {Z_STREAM_ERROR, Z_BUF_ERROR, Z_MEM_ERROR}) {
      g_deflateCallsLeft = callsLeft;
      g_failDeflateWith = code;
      CGzipBuffer member(input_.data(), input_.size());
      EXPECT_EQ(member.Status(), GzipStatus::kZlibError) << callsLeft;
      EXPECT_EQ(member.Size(), 0u);
      g_deflateCallsLeft = -1;
    }
  }
}

}  // namespace
