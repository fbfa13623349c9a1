#pragma once

// The process of the main program, which started the updater, held by a pidfd so that its end
// can be seen even though the updater is not its parent.

// Watches process `pid` from now on (the updater's start passes its parent); a process that
// cannot be opened counts as ended. Any earlier watch is dropped.
void WatchMainProgram(int pid);
// True when the watched process has ended, or none is watched.
bool MainProgramEnded();
// Drops the watch (closes the pidfd).
void StopWatchingMainProgram();
