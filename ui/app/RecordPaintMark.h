#pragma once

#include <memory>

#include "ui/app/FirstPaintMark.h"

// The variable that names the descriptor of the mark.
inline constexpr char kFirstPaintFdVariable[] = "VELMORA_FIRST_PAINT_FD";

// The descriptor VELMORA_FIRST_PAINT_FD names when it is a pipe open in the process at this
// call, kept from the programs started later; -1 otherwise. The variable is removed either way.
// The entry calls it first, before the program opens descriptors of its own, so that only a
// pipe handed down by the starter is taken.
int TakeFirstPaintPipe();

// A mark for the first paint of a record window on `fd`, a pipe from TakeFirstPaintPipe, owned
// from here on; null when `fd` is negative. Needs a QApplication.
std::unique_ptr<FirstPaintMark> RecordPaintMark(int fd);
