#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Runs `paint` (drawing into images only, never into a widget) on a worker thread of the global
// thread pool and waits for it. From the GUI thread the raster engine hands every batch of spans
// to that pool, one wake-up per batch, which for thin lines, ellipses and text costs far more than
// the fill itself; from inside the pool it fills the spans on the calling thread. The paints of
// all callers run one at a time on the same pool thread while they keep coming, so the fonts and
// glyphs they load are loaded once, not once per pool thread; the thread goes back to the pool
// after half a minute without a paint, and before the application waits for the pool at exit.
// Called on a pool thread already, `paint` runs in place. An exception thrown by `paint` reaches
// the caller.
void PaintSerially(const std::function<void()>& paint);

// Runs `paints` (each drawing into images of its own, never into a widget) on two threads of the
// pool side by side, the first half on PaintSerially's thread and the rest on a second one kept
// the same way, and waits for all of them; a single paint runs as PaintSerially runs it. Called
// on a pool thread already, they run in place one after another. An exception ends its half; the first
// half's, else the second's, reaches the caller once both halves have ended.
void PaintSideBySide(const std::vector<std::function<void()>>& paints);

// A paint and what it draws, in a unit of the caller's (cells, pixels).
struct WeighedPaint {
  int64_t weight;
  std::function<void()> paint;
};

// Runs `paints` as PaintSideBySide does, in two halves of about the same weight: the heaviest
// first, each to the half that is lighter so far; a half runs its paints in that order.
void PaintBalanced(const std::vector<WeighedPaint>& paints);
