#pragma once

#include <string>
#include <string_view>

class CPersonRecord;

// The reference base of the close-formula search made from a record base of the user's own.

// Gives `record` the chart and formula that a record window computes for its moment, zone and
// place (no void-of-course marking, no formula period: neither is stored in the base).
void ComputeRecordFormula(CPersonRecord& record);

// Reads the text base at `textPath` (own lines, or ZET lines when its first line says so),
// computes each record's formula and writes the reference base to `outPath` (its folder made
// when missing) with its stamp file beside it (extension "qfc"). The number of records written; -1 with `error` set when the base
// cannot be read, holds no record or a file cannot be written.
int MakeReferenceBase(std::u16string_view textPath, std::u16string_view outPath,
                      std::string& error);
