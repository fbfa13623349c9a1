#pragma once

class QWidget;

// True when nothing of `view` can be seen: it is hidden, its record window is minimised, or
// the record windows above it in the frame's area cover it whole.
bool OutOfSight(const QWidget& view);
