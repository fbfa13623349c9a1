#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "core/text/CTextSplitter.h"

// Reads the whole code page 1251 file at `path` into `lines`, one item a line (CR LF or LF as
// the break, empty lines left out). A file that is valid UTF-8 holding multi-byte sequences
// (platform::IsMultiByteUtf8) is read as UTF-8 instead, a leading byte order mark dropped;
// `utf8`, when given, tells which. False, with `lines` untouched, when it cannot be opened or its
// bytes cannot be read; `error`, when given, then takes the system's error number.
bool ReadCp1251Lines(std::u16string_view path, CTextSplitter& lines, int* error = nullptr,
                     bool* utf8 = nullptr);

// Reads the code page 1251 file at `path` a piece at a time, never whole: `line` is called with
// each line (breaks and empty lines as in ReadCp1251Lines) of at most `longest` characters, and
// `overlong` once for each longer line, whose characters are not kept. False when the file cannot
// be opened or read; the lines before a read error have been given.
bool ForEachCp1251Line(std::u16string_view path, size_t longest,
                       const std::function<void(std::u16string_view)>& line,
                       const std::function<void()>& overlong);
