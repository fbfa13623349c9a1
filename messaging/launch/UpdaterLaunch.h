#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "messaging/frames/Guid.h"

// The updater's start: a current copy of the archive's updater on disk, started with the local
// port and the service address. Its path, its process and the session id of the local link are
// process-wide, guarded by the store lock.

// The updater's entry in the program's archive.
inline constexpr std::string_view kUpdaterEntry = "UPDATE\\marloupdate";
// The updater's file name, in the program folder or in the application-data folder.
inline constexpr std::u16string_view kUpdaterFileName = u"marloupdate";
// The environment variable that carries the session id of the local link to the updater.
inline constexpr char kLocalChannelVariable[] = "VELMORA_LOCAL_CHANNEL";

// Starts the updater with "-p <port, at least four digits> -ip <address>" (`address` in code
// page 1251, passed on in UTF-8) as an argument vector, and a fresh session id in the
// environment. A copy in the program folder is only started when it equals the archive's entry;
// else the copy in the application-data folder is compared, written anew when it differs (mode
// 0755) and started; when that folder cannot be had, the path of an earlier start of this run is
// used. False when nothing was started: port 0, an empty address, no copy to start.
bool LaunchUpdater(uint16_t port, std::string_view address);
// Writes the updater's entry to `path` (replacing a file there in one step) with mode 0755;
// false when it cannot be written.
bool WriteUpdaterCopy(const std::u16string& path);
// The path the last start used; empty before any.
std::u16string UpdaterPath();
// The session id of the local link that the last start gave the updater; null before any.
Guid LocalSessionId();
// Takes `id` as the session id of the last start (tests that start no updater).
void SetLocalSessionId(const Guid& id);
// True while the started updater is held and has not ended.
bool UpdaterRunning();
// True while a started updater is held, ended or not.
bool UpdaterHeld();
// Kills the started updater and collects it; true when none is held afterwards.
bool TerminateUpdater();
// Hands the started updater to the reaper.
void ReleaseUpdater();
// Releases the updater and forgets its path and session id (the messaging runtime's teardown).
void EndUpdaterLaunch();
