#pragma once

#include <string_view>

#include "core/text/CTextSplitter.h"

// Reads the whole code page 1251 file at `path` into `lines`, one item a line (CR LF or LF as
// the break, empty lines left out). False, with `lines` untouched, when it cannot be opened or its
// bytes cannot be read; `error`, when given, then takes the system's error number.
bool ReadCp1251Lines(std::u16string_view path, CTextSplitter& lines, int* error = nullptr);
