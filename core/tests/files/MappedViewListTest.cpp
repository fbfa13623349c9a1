/*
 * Checks that MappedViewList takes over mapped views and descriptors and gives them back to the
 * system, either one entry at a time through Release or all together when the list is destroyed.
 * The tests make the mappings with raw system calls, hand them over with Add, and then ask the
 * kernel whether the page and the descriptor still exist. File content is read back through the
 * path to show that what was written through the view arrived. The last test does the same for the
 * process-wide list in a child process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/files/MappedViewList.h"
#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using filetest::Bytes;

constexpr size_t kBytes = 4096;

bool IsOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// True while a page at `view` is mapped (msync fails with ENOMEM on unmapped memory).
bool IsMapped(void* view) { return ::msync(view, kBytes, MS_ASYNC) == 0 || errno != ENOMEM; }

class MappedViewListTest : public ::testing::Test {
 protected:
  // A file of one page, mapped, with "written" put through the view.
  MappedViewList::Entry MapFile(const char* name) {
    const fs::path path = folder_ / name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    // Without this length the file would be empty and the memcpy below would raise SIGBUS.
    EXPECT_EQ(::ftruncate(fd, kBytes), 0);
    void* view = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    EXPECT_NE(view, MAP_FAILED);
    std::memcpy(view, "written", 7);
    // The mapping and the descriptor now belong to the caller; nothing frees them until they are
    // on a list.
    return {view, kBytes, fd};
  }

  static void* MapAnonymous() {
    void* view = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(view, MAP_FAILED);
    return view;
  }

  fs::path folder_ = testsupport::MakeScratchFolder("viewlist");
};

TEST_F(MappedViewListTest, ReleasingAFileViewFlushesUnmapsAndClosesIt) {
  MappedViewList list;
  const MappedViewList::Entry file = MapFile("a.map");
  void* anonymous = MapAnonymous();
  list.Add(file.view, file.bytes, file.fd);
  list.Add(anonymous, kBytes, -1);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).fd, file.fd);

  list.Release(0);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_FALSE(IsOpenDescriptor(file.fd));
  EXPECT_FALSE(IsMapped(file.view));
  Bytes content = filetest::ReadBytes(folder_ / "a.map");
  ASSERT_EQ(content.size(), kBytes);
  EXPECT_EQ(std::string(content.begin(), content.begin() + 7), "written");
  EXPECT_EQ(list.At(0).view, anonymous);

  // Releasing entry 0 moved the anonymous view down from index 1, so the same index is used again.
  list.Release(0);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_FALSE(IsMapped(anonymous));
}

TEST_F(MappedViewListTest, AnEntryWithOnlyADescriptorClosesIt) {
  MappedViewList list;
  int fd = ::open(folder_.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  list.Add(nullptr, 0, fd);
  list.Release(0);
  EXPECT_FALSE(IsOpenDescriptor(fd));
}

TEST_F(MappedViewListTest, AnIndexPastTheEndThrows) {
  MappedViewList list;
  EXPECT_THROW(list.Release(0), std::invalid_argument);
  list.Add(MapAnonymous(), kBytes, -1);
  EXPECT_THROW(list.Release(1), std::invalid_argument);
  EXPECT_THROW(list.At(1), std::invalid_argument);
  EXPECT_EQ(list.Count(), 1u);
}

TEST_F(MappedViewListTest, WhatIsLeftIsReleasedWhenTheListGoes) {
  const MappedViewList::Entry file = MapFile("b.map");
  void* anonymous = MapAnonymous();
  {
    MappedViewList list;
    list.Add(file.view, file.bytes, file.fd);
    list.Add(anonymous, kBytes, -1);
  }
  EXPECT_FALSE(IsOpenDescriptor(file.fd));
  EXPECT_FALSE(IsMapped(file.view));
  EXPECT_FALSE(IsMapped(anonymous));
  EXPECT_EQ(filetest::ReadBytes(folder_ / "b.map").at(0), 'w');
}

// Global because an atexit handler takes no arguments.
int g_exitFd = -1;

// Runs after the process list has gone, since it was registered before the list was made.
void CheckReleasedAtExit() { ::_exit(IsOpenDescriptor(g_exitFd) ? 4 : 0); }

// A child process puts a file view on the process-wide list and calls exit().
TEST_F(MappedViewListTest, TheProcessListIsReleasedAtExit) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const MappedViewList::Entry file = MapFile("exit.map");
    g_exitFd = file.fd;
    std::atexit(CheckReleasedAtExit);
    MappedViewList::Process().Add(file.view, file.bytes, file.fd);
    if (MappedViewList::Process().Count() != 1) ::_exit(3);
    // The handler replaces this status with its own: 0 when the descriptor is closed, 4 when it is
    // still open. A 5 seen by the parent would mean that the handler never ended the process, and
    // a 3 that the list held a wrong count.
    std::exit(5);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(filetest::ReadBytes(folder_ / "exit.map").at(0), 'w');
}

}  // namespace
