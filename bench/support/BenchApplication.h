#pragma once

// Makes the one QApplication of a benchmark program on the offscreen platform, once, with the
// font substitutions and the symbol fonts loaded; `drawingReady` also lets the windows draw.
void EnsureBenchApplication(bool drawingReady = true);

#include <functional>

namespace benchmark {
class State;
}
class CMainFrame;

// Shows `frame` at `width` × `height` pixels as the one main frame with `views` open record
// views.
void ShowFrameWithViews(CMainFrame& frame, int views, int width = 1200, int height = 900);

// Runs `body` on a main frame without a printer shown at `width` × `height` pixels, with
// `views` open record views over an empty record history, with the archive's data (skipped
// without it).
void WithBenchFrame(benchmark::State& state, int views,
                    const std::function<void(CMainFrame&)>& body, int width = 1200,
                    int height = 900);
