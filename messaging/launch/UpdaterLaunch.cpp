/*
 * Starts the updater from a copy on disk and keeps track of it for the rest of the run.
 * LaunchUpdater settles on a path first, comparing digests with the archive entry, then starts the
 * process with a new session id in its environment. Path, process and id live in one state object,
 * which the accessors below read or change under the store lock.
 */
#include "messaging/launch/UpdaterLaunch.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "astro/archive/CSxArr.h"
#include "core/files/Md5Context.h"
#include "core/memory/StoreLock.h"
#include "core/settings/AppFolders.h"
#include "core/store/NodeIds.h"
#include "core/text/CodePage1251.h"
#include "core/text/PathText.h"
#include "platform/KnownFolders.h"
#include "platform/OsPath.h"
#include "platform/Process.h"
#include "platform/Utf.h"

namespace {

// What the starts of this run leave; guarded by the store lock.
struct UpdaterState {
  std::u16string path;
  platform::Process process;
  Guid sessionId;
};

UpdaterState& State() {
  static UpdaterState state;
  return state;
}

bool IsFile(const std::u16string& path) {
  std::error_code error;
  // The error_code overload reports a missing or unreachable path as false instead of throwing.
  return std::filesystem::is_regular_file(platform::ToOsPath(path), error);
}

// True when the file at `path` holds the bytes of the updater's entry.
bool SameAsEntry(const std::u16string& path) {
  if (!IsFile(path)) return false;
  Md5Context file;
  Md5Context entry;
  // Both contents go through MD5 and only the digests are compared, so the entry needs no
  // temporary file; a failed read of either side counts as different.
  if (file.DigestFile(path).empty() || !CSxArr::ExtractEntryTo(kUpdaterEntry, entry)) return false;
  return file.Equals(entry);
}

// The data-folder copy, compared and written anew when it differs; empty when the folder cannot
// be had (`had` false) or the copy cannot be written.
std::u16string DataFolderCopy(bool& had) {
  std::u16string folder;
  had = GetAppDataFolder(folder, false);
  if (!had) return {};
  std::u16string path = FileInFolder(folder, kUpdaterFileName);
  // The comparison comes first, so a copy that already matches is not written again.
  if (SameAsEntry(path) || WriteUpdaterCopy(path)) return path;
  return {};
}

}  // namespace

bool WriteUpdaterCopy(const std::u16string& path) {
  if (CSxArr::ExtractFile(path, kUpdaterEntry, true) != CSxArr::kOk) return false;
  // The archive keeps no mode bits.
  return chmod(platform::ToOsPath(path).c_str(), 0755) == 0;
}

bool LaunchUpdater(uint16_t port, std::string_view address) {
  if (port == 0 || address.empty()) return false;
  std::u16string path = FileInFolder(platform::ProgramFolder(), kUpdaterFileName);
  if (!SameAsEntry(path)) {
    bool had = false;
    path = DataFolderCopy(had);
    // Only a missing folder falls back to the earlier path; a folder whose copy could not be
    // written leaves path empty and ends the launch below.
    if (!had) {
      StoreLockGuard lock;
      path = State().path;
    }
    if (path.empty()) return false;
  }
  char portText[16];
  // Pads short ports with zeros: 80 becomes "0080", while 50123 keeps its five digits.
  std::snprintf(portText, sizeof portText, "%04d", static_cast<int>(port));
  const std::vector<std::string> arguments = {"-p", portText, "-ip",
                                              platform::Utf16ToUtf8(FromCp1251(address))};
  Guid sessionId;
  randombytes_buf(sessionId.bytes.data(), sessionId.bytes.size());
  std::string sessionText;
  IdToHexA(sessionId.bytes, sessionText);
  // Held from here to the return, so another thread cannot see the new process with the old
  // session id.
  StoreLockGuard lock;
  UpdaterState& state = State();
  state.path = path;
  platform::Process process;
  if (!process.Start(platform::ToOsPath(path), arguments, {{kLocalChannelVariable, sessionText}}))
    return false;
  // Stored only after the start succeeded; a failed start leaves the id and the process of an
  // earlier updater in place.
  state.sessionId = sessionId;
  state.process = std::move(process);
  return true;
}

std::u16string UpdaterPath() {
  StoreLockGuard lock;
  return State().path;
}

Guid LocalSessionId() {
  StoreLockGuard lock;
  return State().sessionId;
}

void SetLocalSessionId(const Guid& id) {
  StoreLockGuard lock;
  State().sessionId = id;
}

bool UpdaterRunning() {
  StoreLockGuard lock;
  const platform::Process& process = State().process;
  // Held is asked first, so the exit state is only looked up for a process that is there.
  return process.Held() && !process.HasExited();
}

bool UpdaterHeld() {
  StoreLockGuard lock;
  return State().process.Held();
}

bool TerminateUpdater() {
  StoreLockGuard lock;
  return State().process.Terminate();
}

void ReleaseUpdater() {
  StoreLockGuard lock;
  State().process.Release();
}

void EndUpdaterLaunch() {
  StoreLockGuard lock;
  UpdaterState& state = State();
  state.process.Release();
  state.path.clear();
  state.sessionId = Guid{};
}
