#pragma once

#include <string>
#include <string_view>

// The form of a data block line for a C++ source file: every byte of 0x80 and above becomes a
// three-digit octal escape, and a '?' after a '?' too (no trigraph can form), so the compiled
// string holds exactly the line's bytes and the source stays plain ASCII.
std::string SourceFormOfLine(std::string_view line);
