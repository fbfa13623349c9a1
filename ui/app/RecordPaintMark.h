#pragma once

#include <memory>

#include "ui/app/FirstPaintMark.h"

// The variable that names the descriptor of the mark.
inline constexpr char kFirstPaintFdVariable[] = "VELMORA_FIRST_PAINT_FD";

// A mark for the first paint of a record window when VELMORA_FIRST_PAINT_FD names an open
// descriptor (the variable is removed and the descriptor kept from the programs started later);
// null otherwise. Needs a QApplication.
std::unique_ptr<FirstPaintMark> RecordPaintMarkFromEnvironment();
