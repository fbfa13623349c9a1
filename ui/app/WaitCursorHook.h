#pragma once

// The program's wait-cursor hook: the wait form asked for on any thread is applied to the
// application's override cursor on the GUI thread only (at once there, queued from elsewhere),
// always to the form last asked for.
void InstallWaitCursorHook();
