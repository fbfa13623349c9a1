#pragma once

// The scroll-bar request (0 line back, 1 line on, 2 page back, 3 page on, 5 thumb track, 6 to
// the start, 7 to the end) of a QAbstractSlider action; -1 for an action without one.
int ScrollRequestOfAction(int action);
