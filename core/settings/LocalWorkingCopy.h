#pragma once

#include <string>
#include <string_view>

// Where the program keeps one of its own files ("CHist.ini", "TimeCorr.ini").
struct stLocalFile {
  std::u16string path;    // the file to read
  bool writable = false;  // the file may be written: it lies in the local data folder
};

// The working copy of the file `name`: in the local data folder when that folder can take
// files, copied there first from the program folder's copy when it is missing (never over an
// existing file). Otherwise the box "Сохранение записей невозможно!…" names the local folder
// and the program folder's copy is given, to be read only.
stLocalFile FindLocalWorkingCopy(std::u16string_view name);
