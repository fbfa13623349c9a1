#pragma once

#include <functional>

namespace platform {

// The screen's logical resolution.
struct ScreenDpi {
  int x = 96;  // logical pixels per inch across
  int y = 96;  // logical pixels per inch down
};

// Installs where the resolution comes from (the program: the screen's logical DPI). Without a
// source the resolution is 96 by 96.
void SetScreenDpiSource(std::function<ScreenDpi()> source);

// The resolution, asked of the source once on first use and the same for the rest of the run.
// A value that is not positive counts as 96.
ScreenDpi CurrentScreenDpi();

// Forgets the resolution read, so that the next use asks the source again (for tests).
void ResetScreenDpi();

}  // namespace platform
