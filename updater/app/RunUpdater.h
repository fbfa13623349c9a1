#pragma once

#include <string>
#include <vector>

class MessagingRuntime;

// Exit statuses of the updater.
inline constexpr int kUpdaterRan = 0;      // the dialog ran, whatever the download's outcome
inline constexpr int kUpdaterStopped = 1;  // it ended before the dialog

// The updater's flow on the GUI thread: the download state reset (the watchdog's clocks start
// there), the argument walk (no port: stop), the local channel's session id from
// VELMORA_LOCAL_CHANNEL (missing or malformed: stop), the published service address (another
// than "-ip": stop silently), the own archive (unsound: the box "Executable file is corrupt!"
// and stop), the links, the download dialog until it ends, then the teardown: running flag
// cleared, stop broadcast, poll thread joined, dialog and watchdog gone.
int RunUpdater(const std::vector<std::string>& tokens, MessagingRuntime& runtime);
