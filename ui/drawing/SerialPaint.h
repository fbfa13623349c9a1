#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Runs `paint` (drawing into images only, never into a widget) on a paint thread and waits for
// it. The paint thread is a thread of the toolkit's shared pool kept by a task that does not
// count among the pool's threads: there the raster engine fills its spans in place instead of
// handing them to the pool and waiting, and the pool keeps every thread it has for the toolkit.
// The paints of all callers run one at a time on that same thread, so the fonts and glyphs they
// load are loaded once, not once per thread; the task ends with the application. Called on a
// paint thread already, or with a single core to run on, `paint` runs in place. An exception
// thrown by `paint` reaches the caller.
void PaintSerially(const std::function<void()>& paint);

// Runs `paints` (each drawing into images of its own, never into a widget) on two paint threads
// side by side, the first half on PaintSerially's thread and the rest on a second one kept the
// same way, and waits for all of them; a single paint runs as PaintSerially runs it. Called on a
// paint thread already, or with a single core, they run in place one after another. An exception
// ends its half; the first half's, else the second's, reaches the caller once both halves have
// ended.
void PaintSideBySide(const std::vector<std::function<void()>>& paints);

// The paints (a PaintSerially paint or a half of PaintSideBySide) run on the paint threads so
// far in the process.
int64_t PaintsOnPaintThreads();

// A paint and what it draws, in a unit of the caller's (cells, pixels).
struct WeighedPaint {
  int64_t weight;
  std::function<void()> paint;
};

// Runs `paints` as PaintSideBySide does, in two halves of about the same weight: the heaviest
// first, each to the half that is lighter so far; a half runs its paints in that order.
void PaintBalanced(const std::vector<WeighedPaint>& paints);
