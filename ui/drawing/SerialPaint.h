#pragma once

#include <functional>

// Runs `paint` (drawing into images only, never into a widget) on one worker thread of the global
// thread pool and waits for it. From the GUI thread the raster engine hands every batch of spans
// to that pool, one wake-up per batch, which for thin lines, ellipses and text costs far more than
// the fill itself; from inside the pool it fills the spans on the calling thread. Called on a pool
// thread already, `paint` runs in place. An exception thrown by `paint` reaches the caller.
void PaintSerially(const std::function<void()>& paint);
