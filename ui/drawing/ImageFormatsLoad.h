#pragma once

// The toolkit's list of image format plug-ins, read on a worker that the program starts beside
// its first window, so that the first image the GUI thread reads (the icon of the menu bar's
// extension button) does not scan the plug-in folder itself.

// Starts the load once a process, with the application made; later calls do nothing.
void StartLoadingImageFormats();
// Waits until a started load has finished; returns at once when none was started.
void WaitForImageFormats();
