#pragma once

#include <chrono>
#include <functional>

// The replacement of the program file on CmdFinish.

// One wait between two checks of the main program, run with the store lock released.
using ReplacementWait = std::function<void(std::chrono::milliseconds)>;

// Checks of the main program's end and the wait between two of them.
inline constexpr int kMainProgramChecks = 10;
inline constexpr std::chrono::milliseconds kMainProgramWait{1200};

// Replaces the default wait (which ends early when the poll thread is told to stop); none goes
// back to it. For tests.
void SetReplacementWait(ReplacementWait wait);

// On the poll thread, for CmdFinish: nothing unless the user accepted the restart of a verified
// file. Waits for the main program to end (10 checks, 1200 ms between two, the store lock
// released during each wait; a run aborted meanwhile replaces nothing), gives the temporary
// file the target's mode (0755 when the target is missing), flushes it to disk, renames it over
// the target, starts the new program detached with no arguments and ends the dialog with 0.
// A main program still running or a failed step aborts with the failure box and leaves the old
// file as it was. Takes the store lock.
void ReplaceProgramFile();
