#pragma once

// Points HOME and the XDG folders at a new temporary folder, once per process, so that what a
// benchmark's windows read and write stays out of the user's settings; the folder is removed
// when the process exits. Call it before anything reads a setting.
void EnsureBenchHome();
