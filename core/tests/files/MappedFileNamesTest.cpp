/*
 * Checks how an open descriptor or a mapped address is turned back into the absolute path of its
 * file. FinalPathOfHandle takes a descriptor, reports success as a bool and puts the name into an
 * output string, while FileNameOfView takes an address, a descriptor or both and returns an empty
 * string when there is no name. The files are made in a scratch folder, and the expected names
 * come from Canonical. MappedFile holds a descriptor and its view together for tests that need a
 * live mapping.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/files/CFileDescriptor.h"
#include "core/files/MappedFileNames.h"
#include "core/tests/FileTestSupport.h"
#include "platform/MemoryMapping.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// A file of two pages mapped read-write, with its descriptor.
class MappedFile {
 public:
  explicit MappedFile(const fs::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    // The file gets its length before it is mapped, because touching a page past the end of a file
    // raises SIGBUS. When a step fails, view_ stays null, which the tests check before they use
    // the view.
    if (fd_.IsOpen() && ::ftruncate(fd_.Get(), kBytes) == 0) {
      void* view = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_.Get(), 0);
      if (view != MAP_FAILED) view_ = static_cast<char*>(view);
    }
  }
  ~MappedFile() {
    if (view_ != nullptr) ::munmap(view_, kBytes);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  static constexpr size_t kBytes = 8192;
  char* View() const { return view_; }
  int Fd() const { return fd_.Get(); }

 private:
  CFileDescriptor fd_;
  char* view_ = nullptr;
};

// fs::canonical fails for a path that does not exist, so this has to run while the file is still
// there.
std::u16string Canonical(const fs::path& path) { return filetest::Name(fs::canonical(path)); }

class MappedFileNamesTest : public ::testing::Test {
 protected:
  fs::path folder_ = testsupport::MakeScratchFolder("views");
};

TEST_F(MappedFileNamesTest, TheVersionClassIsTheNewest) { EXPECT_EQ(WindowsVersionClass(), 3); }

TEST_F(MappedFileNamesTest, FinalPathOfHandleGivesTheAbsolutePathOfAnOpenFile) {
  for (const char* name : {"plain.bin", "с пробелом и кириллицей.bin"}) {
    const fs::path path = folder_ / name;
    filetest::WriteBytes(path, "x");
    CFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.IsOpen());
    std::u16string found;
    ASSERT_TRUE(FinalPathOfHandle(fd.Get(), found)) << name;
    EXPECT_EQ(found, Canonical(path));
  }
}

TEST_F(MappedFileNamesTest, FinalPathOfHandleRefusesWhatIsNoFileInAFolder) {
  const fs::path path = folder_ / "gone.bin";
  filetest::WriteBytes(path, "x");
  CFileDescriptor deleted(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(deleted.IsOpen());
  fs::remove(path);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  CFileDescriptor reading(pipeEnds[0]), writing(pipeEnds[1]);
  CFileDescriptor closed(::open(folder_.c_str(), O_RDONLY | O_CLOEXEC));
  // Nothing is opened between Close and the loop, since open hands out the lowest free number and
  // could make this one valid again.
  const int closedNumber = closed.Get();
  closed.Close();
  for (int fd : {deleted.Get(), reading.Get(), -1, closedNumber}) {
    // A refusal has to leave the output string as it was, so it starts with a marker text.
    std::u16string found = u"untouched";
    EXPECT_FALSE(FinalPathOfHandle(fd, found)) << fd;
    EXPECT_EQ(found, u"untouched");
  }
}

TEST_F(MappedFileNamesTest, FileNameOfViewFindsTheFileByHandleAndByAddress) {
  const fs::path path = folder_ / "Карта с пробелом.map";
  MappedFile file(path);
  ASSERT_NE(file.View(), nullptr);
  const std::u16string expected = Canonical(path);
  EXPECT_EQ(FileNameOfView(file.View(), file.Fd()), expected);
  EXPECT_EQ(FileNameOfView(nullptr, file.Fd()), expected);
  EXPECT_EQ(FileNameOfView(file.View(), -1), expected);
  // Any address inside the view.
  EXPECT_EQ(FileNameOfView(file.View() + MappedFile::kBytes - 1, -1), expected);
}

TEST_F(MappedFileNamesTest, FileNameOfViewIsEmptyForAnonymousMemoryAndDeletedFiles) {
  platform::MemoryMapping anonymous;
  ASSERT_EQ(anonymous.MapAnonymous(4096), platform::MemoryMapping::Result::kOk);
  EXPECT_EQ(FileNameOfView(anonymous.Data(), -1), u"");
  int onStack = 0;
  EXPECT_EQ(FileNameOfView(&onStack, -1), u"");
  EXPECT_EQ(FileNameOfView(nullptr, -1), u"");

  const fs::path path = folder_ / "deleted.map";
  MappedFile file(path);
  ASSERT_NE(file.View(), nullptr);
  // The mapping and the descriptor outlive the name: both stay usable after the removal, yet no
  // path leads to the file any more.
  fs::remove(path);
  EXPECT_EQ(FileNameOfView(file.View(), file.Fd()), u"");
  EXPECT_EQ(FileNameOfView(file.View(), -1), u"");
}

TEST_F(MappedFileNamesTest, FileNameOfViewOfAnUnmappedAddressIsEmpty) {
  void* view = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(view, MAP_FAILED);
  ::munmap(view, 4096);
  EXPECT_EQ(FileNameOfView(view, -1), u"");
}

TEST_F(MappedFileNamesTest, FileNameOfViewOfAMappingMadeByTheMemoryLayer) {
  const fs::path path = folder_ / "block.mm";
  platform::MemoryMapping mapping;
  ASSERT_EQ(mapping.MapFile(path.string(), 65536), platform::MemoryMapping::Result::kOk);
  // Offset 40000 lies in the tenth page of 4096 bytes and is not page-aligned, so the lookup has
  // to go by the range of the mapping and not by its start.
  EXPECT_EQ(FileNameOfView(mapping.Data() + 40000, -1), Canonical(path));
}

}  // namespace
