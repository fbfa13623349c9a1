#pragma once

#include <string>
#include <string_view>

class CPersonRecord;
class CRecordBase;

// The own line of a text base: name; date; time; zone; place; latitude; longitude; sex; notes;
// picture file; text; - each field fit for the line, ended by ";" and a line feed.
std::u16string FormatBaseLine(const CPersonRecord& record, const CRecordBase& base);

// Reads an own line into `record` (zone mode 0), interning name and text in `base` and adding its
// note and picture there. False, and nothing added, for a line of 8 fields or fewer or one
// without a name.
bool ParseBaseLine(std::u16string_view line, CRecordBase& base, CPersonRecord& record);
