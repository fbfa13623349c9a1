#pragma once

// The range of the loaded century tables, read under the chart lock. With no century loaded the
// first year lies after the last one.

// Year code (8000 + year) of the first year of the first loaded century.
int CenturyTablesFirstYear();
// Year code of the last year of the last loaded century (its code + 99).
int CenturyTablesLastYear();
// True when the loaded tables hold the century of year code `yearCode`; a century missing
// inside the range holds none.
bool CenturyTablesHoldYear(int yearCode);
