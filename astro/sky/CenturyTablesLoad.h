#pragma once

// The century tables of the sky (SkyCenturies) and of the void-of-course Moon
// (LoadedVoidMoonCenturies), each read on a worker thread of its own while the program builds its
// windows. Every other thread that reaches a table meanwhile waits until that table is whole, so
// no reader ever sees a half-loaded table. A file whose reading throws ends its table's load;
// the first waiter names it in the box of damaged files and the table stays as it was.

// Starts reading both tables, side by side; nothing for a table whose load already runs.
void StartLoadingCenturyTables();
// Waits until both started loads have ended; returns at once when none runs.
void WaitForCenturyTables();
// Waits until a started load of the sky's table has ended; returns at once when none runs and on
// its worker.
void WaitForSkyCenturies();
// The same for the void-of-course Moon's table.
void WaitForVoidMoonCenturies();
