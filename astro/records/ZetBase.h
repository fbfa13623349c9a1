#pragma once

#include <string>
#include <string_view>
#include <vector>

class CPersonRecord;
class CRecordBase;

// The lines of a ZET base file that was read (empty lines left out).
struct stZetLineCounts {
  int records = 0;  // lines read as records
  int skipped = 0;  // lines that read as none
  bool utf8 = false;  // the file was read as UTF-8 (ReadCp1251Lines)
  // Names of the records of a file read as UTF-8 whose texts hold characters code page 1251
  // lacks, in the file's order.
  std::vector<std::u16string> uncoded;
};

// Lines and files of the ZET program's text bases: 29 ";"-separated fields, "Натал" first,
// "Велмора" in field 23, the three texts in double quotes.

// The ZET line of `record` (names, notes and texts from `base`), ended by a line feed; the time
// carries its seconds with `withSeconds`, else ":00".
std::u16string FormatZetLine(const CPersonRecord& record, const CRecordBase& base,
                             bool withSeconds);

// Reads a ZET line into `record`, interning its name in `base` and adding its note there. False,
// and nothing added, for a line of 9 fields or fewer, one without a name, one whose date does
// not read or one that holds a NUL character.
bool ParseZetLine(std::u16string_view line, CRecordBase& base, CPersonRecord& record);

// Reads the ZET base at `path` (or at `alternative` when `path` is missing and it is not) into
// `base`, storing each record without prompts; a later line replaces an earlier one of the same
// name. Unless `keep`, the base is emptied first and takes the two paths (the alternative, once
// taken, is forgotten); with `keep` the lines are only read, their notes still added. The base
// is left unmodified. A file that exists but cannot be read is never taken for an empty one:
// unless `keep`, the base then refuses writes of its files (CRecordBase::RefuseWrites, with the
// path and the system's reason). True once the file was read; `counts`, when given, then takes
// how many of its lines were read as records and how many were skipped.
bool ImportZetBase(CRecordBase& base, std::u16string_view path, std::u16string_view alternative,
                   bool keep, stZetLineCounts* counts = nullptr);

// ImportZetBase into the global base; false when none is installed.
bool ImportZetBase(std::u16string_view path, std::u16string_view alternative, bool keep);
