#pragma once

// The system's font configuration (fontconfig's files and font caches), read on a worker that
// the program starts before its application object, so that the font database the first window
// measures with is filled sooner.

// Starts the load once a process; later calls do nothing.
void StartLoadingFontConfig();
// Waits until a started load has finished; returns at once when none was started.
void WaitForFontConfig();
