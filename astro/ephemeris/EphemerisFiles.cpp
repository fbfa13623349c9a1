#include "astro/ephemeris/EphemerisFiles.h"

#include <swephexp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "astro/ephemeris/CDataFile.h"
#include "astro/ephemeris/DamagedDataFiles.h"
#include "astro/ephemeris/DataFileLookup.h"
#include "astro/archive/CSxArr.h"
#include "core/text/CodePage1251.h"
#include "platform/KnownFolders.h"

namespace {

// "r" with only the letters that keep it a reading mode.
bool IsReadingMode(const char* mode) {
  if (mode == nullptr || mode[0] != 'r') return false;
  for (const char* at = mode + 1; *at != '\0'; ++at) {
    if (std::strchr("btemc", *at) == nullptr) return false;
  }
  return true;
}

// The stream's name of a name the library asks for: each run of "/" and "\" becomes one "\",
// and "." parts go, so that the folder "." of a path list is the empty folder.
std::string StreamName(std::string_view name) {
  std::string joined;
  joined.reserve(name.size());
  size_t at = 0;
  while (at < name.size()) {
    size_t end = std::min(name.find_first_of("/\\", at), name.size());
    std::string_view part = name.substr(at, end - at);
    if (part != ".") {
      joined += part;
      if (end < name.size()) joined += '\\';
    }
    at = name.find_first_not_of("/\\", end);
  }
  return joined;
}

ssize_t ReadStream(void* cookie, char* buffer, size_t size) {
  return ssize_t(static_cast<CDataFile*>(cookie)->Read(buffer, size));
}

int SeekStream(void* cookie, off64_t* position, int whence) {
  int64_t at = static_cast<CDataFile*>(cookie)->SeekTo(*position, whence);
  if (at < 0) {
    errno = EINVAL;
    return -1;
  }
  *position = at;
  return 0;
}

int CloseStream(void* cookie) {
  delete static_cast<CDataFile*>(cookie);
  return 0;
}

}  // namespace

extern "C" std::FILE* DataFileFopen(const char* name, const char* mode) {
  if (name == nullptr || !IsReadingMode(mode)) {
    errno = EINVAL;
    return nullptr;
  }
  if (name[0] == '/') return std::fopen(name, mode);
  auto stream = std::make_unique<CDataFile>();
  if (!stream->Open(StreamName(name))) {
    errno = ENOENT;
    return nullptr;
  }
  static const cookie_io_functions_t kFunctions = {ReadStream, nullptr, SeekStream, CloseStream};
  std::FILE* file = ::fopencookie(stream.get(), "r", kFunctions);
  if (file != nullptr) stream.release();
  return file;
}

void SetUpEphemerisFiles() {
  // The environment is changed by one thread at a time, and the library reads it here only.
  static std::mutex lock;
  std::lock_guard guard(lock);
  if (std::getenv("SE_EPHE_PATH") != nullptr) ::unsetenv("SE_EPHE_PATH");
  swe_set_ephe_path("EPHE\\");
  static std::once_flag closing;
  std::call_once(closing, [] { std::atexit(swe_close); });
}

namespace {

// The stream names of the files that the library's error text reports damaged: "Ephemeris file
// <name> is damaged (<why>)." and "error in ephemeris file <name>: <n> coefficients ...".
std::vector<std::string> DamagedFileNames(std::string_view errorText) {
  struct Report {
    std::string_view lead;
    std::string_view tail;
  };
  constexpr Report kReports[] = {{"Ephemeris file ", " is damaged"},
                                 {"error in ephemeris file ", ": "}};
  std::vector<std::string> names;
  for (const Report& report : kReports) {
    for (size_t at = errorText.find(report.lead); at != std::string_view::npos;
         at = errorText.find(report.lead, at + 1)) {
      size_t start = at + report.lead.size();
      size_t end = errorText.find(report.tail, start);
      if (end == std::string_view::npos) break;
      std::string path = StreamName(errorText.substr(start, end - start));
      if (!path.empty() && std::find(names.begin(), names.end(), path) == names.end()) {
        names.push_back(std::move(path));
      }
    }
  }
  return names;
}

std::u16string DiskName(std::string_view path) {
  return platform::ProgramFolder() + FromCp1251(path);
}

// Writes the archive's entry of `path` over its disk name; true when written.
bool RewriteFromArchive(const std::string& path) {
  return CSxArr::ExtractFile(DiskName(path), path, true) == CSxArr::kOk;
}

}  // namespace

bool RewriteDamagedEphemerisFile(std::string_view errorText) {
  bool written = false;
  for (const std::string& path : DamagedFileNames(errorText)) {
    if (WasServedFromArchive(path)) written |= RewriteFromArchive(path);
  }
  return written;
}

bool RecoverFromDamagedEphemerisFile(std::string_view errorText) {
  bool setAside = false;
  for (const std::string& path : DamagedFileNames(errorText)) {
    const std::u16string disk = DiskName(path);
    // A copy set aside before may still be open on this thread.
    if (!WasServedFromArchive(path) || IsDiskFileSetAside(disk)) {
      SetDiskFileAside(disk);
      setAside = true;
    } else {
      // The shipped copy itself is damaged.
      RewriteFromArchive(path);
    }
    ShowDamagedDataFileOnce(path);
  }
  // The library drops the files it holds open and opens them again at its next call.
  if (setAside) SetUpEphemerisFiles();
  return setAside;
}
