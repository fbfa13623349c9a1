#pragma once

// Makes the one QApplication of a benchmark program on the offscreen platform, once, with the
// font substitutions and the symbol fonts loaded; `drawingReady` also lets the windows draw.
void EnsureBenchApplication(bool drawingReady = true);

class CMainFrame;

// Shows `frame` at 1200 × 900 pixels as the one main frame with `views` open record views.
void ShowFrameWithViews(CMainFrame& frame, int views);
