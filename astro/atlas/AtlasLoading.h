#pragma once

class CSxArr;

// Loads the four atlas files ("ATLAS\Towns.dic", "ATLAS\Corr.fil", "ATLAS\Regions.fil",
// "ATLAS\Towns.fil") into the global tables, each from disk beside the program or else from
// `archive` (null: the process-wide one). A file that does not open leaves its table empty;
// nothing is reported and start-up goes on.
void LoadAtlasFiles(CSxArr* archive = nullptr);
