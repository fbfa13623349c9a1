#pragma once

#include <string>
#include <string_view>

class CChart;

// The file name proposed for a record: its name and `extension` ("ovk", "txt"), or for an
// unnamed record its date as "yyyy-mm-dd" and the extension. A "/" of the name, which no file
// name can hold, becomes "-".
std::u16string RecordFileName(const CChart& chart, std::u16string_view extension);
