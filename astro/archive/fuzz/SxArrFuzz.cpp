// Fuzz target for reading an archive: the input is the start of a file that is padded with
// zeros to the 20000 bytes a reader needs; when its directory reads, every entry is looked up
// and read in each way, and now and then all of them are extracted into a scratch folder, which
// nothing may leave.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/archive/SxLayout.h"
#include "core/files/Md5Context.h"
#include "platform/OsPath.h"
#include "tests/support/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Require;

// An in-memory file that holds the input.
int InputFile() {
  static const int fd = ::memfd_create("sxarr-fuzz", MFD_CLOEXEC);
  Require(fd >= 0, "no memory file");
  return fd;
}

// Extracts into a folder a few levels below the run's scratch folder, which nothing may leave.
void ExtractEverything(CSxArr& archive) {
  const fs::path& top = testsupport::FuzzScratchFolder();
  fs::path inner = top / "a" / "b" / "c" / "inner";
  fs::create_directories(inner);
  archive.ExtractAll(platform::FromOsPath(inner.string()), true);
  archive.ExtractGroup(platform::FromOsPath(inner.string()), 0, false, true);
  std::error_code error;
  for (const auto& item : fs::recursive_directory_iterator(top, error)) {
    if (item.is_directory()) continue;
    std::string path = item.path().string();
    Require(path.compare(0, inner.string().size() + 1, inner.string() + "/") == 0,
            "a file was written outside the target folder");
  }
  fs::remove_all(top / "a");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int validInputs = 0;
  int fd = InputFile();
  Require(::ftruncate(fd, 0) == 0, "cannot empty the memory file");
  Require(size == 0 || ::pwrite(fd, data, size, 0) == ssize_t(size), "cannot fill the file");
  if (size < kSxTagWindow) Require(::ftruncate(fd, kSxTagWindow) == 0, "cannot pad the file");

  CSxArr& archive = CSxArr::Instance();
  int result = archive.Open(platform::FromOsPath("/proc/self/fd/" + std::to_string(fd)));
  if (result != CSxArr::kOk) {
    Require(result == CSxArr::kCorrupt, "an unreadable archive other than 1001");
    Require(!archive.IsOpen() && archive.Entries().empty() && archive.GroupCount() == 0,
            "a failed open left something behind");
    return 0;
  }
  size_t groups = archive.GroupCount();
  for (uint32_t group = 0; group <= groups; ++group) archive.GroupPath(group);
  std::vector<stSxEntry> entries = archive.Entries();
  for (const stSxEntry& entry : entries) {
    Require(entry.group <= groups, "an entry of a group that is not there");
    std::string path = archive.GroupPath(entry.group);
    path += (entry.group != 0 ? "\\" : "") + entry.name;
    std::vector<uint8_t> bytes;
    archive.ExtractToBytes(path, bytes);
    std::u16string text;
    CSxArr::ExtractToText(path, text);
    Md5Context md5;
    CSxArr::ExtractEntryTo(path, md5);
    stSxEntry found;
    archive.FindEntry(path, found);
    archive.ResolveGroupPath(archive.GroupPath(entry.group));
  }
  // Reads of each entry as it is, whatever its name.
  CFileDescriptor file =
      CFileDescriptor::OpenForReading(platform::FromOsPath("/proc/self/fd/" + std::to_string(fd)));
  for (const stSxEntry& entry : entries) {
    std::vector<uint8_t> bytes;
    bool read = entry.ReadContent(file, bytes);
    Require(read ? bytes.size() == entry.rawSize : bytes.empty(), "a read of the wrong size");
  }
  if (validInputs++ % 16 == 0) ExtractEverything(archive);
  archive.Close();
  return 0;
}
