#pragma once

#include <string_view>

#include "core/files/CTextFile.h"

// The updater's text log: a text file that is never opened; its log write does nothing.
class CLogFile : public CTextFile {
 public:
  // Writes nothing; 0.
  int WriteLog(std::u16string_view text) { return (void)text, 0; }
};

// The process's log file.
CLogFile& TheLogFile();
