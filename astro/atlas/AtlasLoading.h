#pragma once

class CSxArr;

// Loads the four atlas files ("ATLAS\Towns.dic", "ATLAS\Corr.fil", "ATLAS\Regions.fil",
// "ATLAS\Towns.fil") into the global tables, each from disk beside the program or else from
// `archive` (null: the process-wide one). A file that does not open leaves its table empty;
// nothing is reported and start-up goes on.
void LoadAtlasFiles(CSxArr* archive = nullptr);

// Starts LoadAtlasFiles(`archive`) on a worker thread, after any load started before has ended;
// every other thread that reaches a table meanwhile waits until all four are whole.
void StartLoadingAtlasFiles(CSxArr* archive = nullptr);
// Waits until a started load has ended; returns at once when none runs and on the worker itself.
void WaitForAtlasFiles();
