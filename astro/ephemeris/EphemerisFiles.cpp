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

// The paths this thread's library opened from below the program folder, in the order first
// opened.
thread_local std::vector<std::string> t_openedFromDisk;
// The disk files this thread set aside for a damage report that proved sound.
thread_local std::vector<std::u16string> t_cleared;
thread_local uint64_t t_fileFailures = 0;

void NoteOpenedFromDisk(const std::string& path) {
  if (std::find(t_openedFromDisk.begin(), t_openedFromDisk.end(), path) == t_openedFromDisk.end()) {
    t_openedFromDisk.push_back(path);
  }
}

}  // namespace

extern "C" std::FILE* DataFileFopen(const char* name, const char* mode) {
  if (name == nullptr || !IsReadingMode(mode)) {
    errno = EINVAL;
    return nullptr;
  }
  if (name[0] == '/') return std::fopen(name, mode);
  auto stream = std::make_unique<CDataFile>();
  const std::string path = StreamName(name);
  if (!stream->Open(path)) {
    errno = ENOENT;
    return nullptr;
  }
  if (!stream->IsFromArchive()) NoteOpenedFromDisk(path);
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
  // The library closes its files and opens them anew.
  t_openedFromDisk.clear();
  swe_set_ephe_path("EPHE\\");
  static std::once_flag closing;
  std::call_once(closing, [] { std::atexit(swe_close); });
}

namespace {

// The stream names of the files that the library's error text reports damaged: "Ephemeris file
// <name> is damaged (<why>).", "error in ephemeris file <name>: <n> coefficients ..." and, for a
// valid file of another range under the name, "Ephemeris file name '<name>' wrong; rename
// '<other>'". A bare name is one of the folder "EPHE\".
std::vector<std::string> DamagedFileNames(std::string_view errorText) {
  struct Report {
    std::string_view lead;
    std::string_view tail;
  };
  constexpr Report kReports[] = {{"Ephemeris file ", " is damaged"},
                                 {"error in ephemeris file ", ": "},
                                 {"Ephemeris file name '", "' wrong; rename"}};
  std::vector<std::string> names;
  for (const Report& report : kReports) {
    for (size_t at = errorText.find(report.lead); at != std::string_view::npos;
         at = errorText.find(report.lead, at + 1)) {
      size_t start = at + report.lead.size();
      size_t end = errorText.find(report.tail, start);
      if (end == std::string_view::npos) break;
      std::string path = StreamName(errorText.substr(start, end - start));
      if (!path.empty() && path.find('\\') == std::string::npos) path = "EPHE\\" + path;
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

// The ephemeris files named damaged in this run, by their names below the program folder.
std::mutex g_damagedLock;
std::vector<std::u16string> g_damaged;  // guarded by g_damagedLock

bool AnyEphemerisFileFoundDamaged() {
  std::lock_guard lock(g_damagedLock);
  const std::u16string folder = platform::ProgramFolder();
  return std::any_of(g_damaged.begin(), g_damaged.end(),
                     [&](const std::u16string& name) { return name.starts_with(folder); });
}

// Names `path` in the damaged-files box, once a run.
void NameDamagedEphemerisFile(const std::string& path) {
  {
    std::lock_guard lock(g_damagedLock);
    const std::u16string name = DiskName(path);
    if (std::find(g_damaged.begin(), g_damaged.end(), name) == g_damaged.end()) {
      g_damaged.push_back(name);
    }
  }
  ShowDamagedDataFileOnce(path);
}

bool OpenedFromDisk(const std::string& path) {
  return std::find(t_openedFromDisk.begin(), t_openedFromDisk.end(), path) !=
         t_openedFromDisk.end();
}

// The files to try setting aside for a damage report naming `named`: those of them this
// thread's library opened from disk, then the other ephemeris files it opened from disk; none
// set aside, nor one found sound by an earlier try.
std::vector<std::string> Suspects(const std::vector<std::string>& named) {
  std::vector<std::string> suspects;
  auto add = [&](const std::string& path) {
    if (std::find(t_cleared.begin(), t_cleared.end(), DiskName(path)) != t_cleared.end()) return;
    if (IsDiskFileSetAside(DiskName(path))) return;
    if (std::find(suspects.begin(), suspects.end(), path) == suspects.end()) {
      suspects.push_back(path);
    }
  };
  for (const std::string& path : named) {
    if (OpenedFromDisk(path)) add(path);
  }
  for (const std::string& path : t_openedFromDisk) {
    if (path.ends_with(".se1")) add(path);
  }
  return suspects;
}

}  // namespace

void NoteEphemerisCallFailed(std::string_view errorText) {
  if (EphemerisFailureOf(errorText) != EphemerisFailure::kNone) ++t_fileFailures;
}

EphemerisFailure EphemerisFailureOf(std::string_view errorText) {
  if (errorText.empty()) return EphemerisFailure::kNone;
  if (!DamagedFileNames(errorText).empty()) return EphemerisFailure::kDamagedFile;
  const size_t lead = errorText.find("SwissEph file '");
  if (lead != std::string_view::npos &&
      errorText.find("' not found", lead) != std::string_view::npos) {
    return EphemerisFailure::kMissingFile;
  }
  return EphemerisFailure::kNone;
}

uint64_t EphemerisFileFailures() { return t_fileFailures; }

bool RecoverFromDamagedEphemerisFile(const char* errorText,
                                     const std::function<bool()>& stillDamaged) {
  std::vector<std::string> named = DamagedFileNames(errorText);
  // Another thread may have set the file aside while this thread's library held it open.
  const bool stale = std::any_of(named.begin(), named.end(), [](const std::string& path) {
    return OpenedFromDisk(path) && IsDiskFileSetAside(DiskName(path));
  });
  if (stale) {
    SetUpEphemerisFiles();
    if (!stillDamaged()) return true;
  }
  bool mended = false;
  std::vector<std::string> setAside;
  for (const std::string& path : Suspects(named)) {
    SetDiskFileAside(DiskName(path));
    setAside.push_back(path);
    SetUpEphemerisFiles();
    if (!stillDamaged()) {
      mended = true;
      break;
    }
  }
  // The files whose setting aside the mend did not need are sound: they are taken back.
  bool restored = false;
  const auto restore = [&](size_t i) {
    RestoreDiskFile(DiskName(setAside[i]));
    t_cleared.push_back(DiskName(setAside[i]));
    setAside.erase(setAside.begin() + std::ptrdiff_t(i));
    restored = true;
  };
  if (mended) {
    for (size_t i = setAside.size() - 1; i-- > 0;) {
      RestoreDiskFile(DiskName(setAside[i]));
      SetUpEphemerisFiles();
      if (!stillDamaged()) {
        restore(i);
        continue;
      }
      SetDiskFileAside(DiskName(setAside[i]));
      SetUpEphemerisFiles();
      stillDamaged();
    }
    for (const std::string& path : setAside) NameDamagedEphemerisFile(path);
    return true;
  }
  // No sound copy: the files the reports name, the first and the last, stay aside.
  for (const std::string& path : DamagedFileNames(errorText)) {
    if (std::find(named.begin(), named.end(), path) == named.end()) named.push_back(path);
  }
  for (size_t i = setAside.size(); i-- > 0;) {
    if (std::find(named.begin(), named.end(), setAside[i]) == named.end()) restore(i);
  }
  if (restored) {
    SetUpEphemerisFiles();
    stillDamaged();
  }
  // A file set aside is named; so is a shipped copy the reports name, unless a file found
  // damaged before accounts for the report (the library may name another file it holds).
  const bool accounted = !setAside.empty() || AnyEphemerisFileFoundDamaged();
  for (const std::string& path : named) {
    const bool aside = std::find(setAside.begin(), setAside.end(), path) != setAside.end();
    if (aside || !accounted) NameDamagedEphemerisFile(path);
  }
  return false;
}
