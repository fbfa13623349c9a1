#pragma once

// Makes the one QApplication of a benchmark program on the offscreen platform, once, with the
// font substitutions and the symbol fonts loaded; `drawingReady` also lets the windows draw.
void EnsureBenchApplication(bool drawingReady = true);
