#pragma once

// The century tables of the sky (SkyCenturies) and of the void-of-course Moon
// (LoadedVoidMoonCenturies), read on a worker thread while the program builds its windows. Every
// other thread that reaches either table meanwhile waits until both are whole, so no reader ever
// sees a half-loaded table.

// Starts reading both tables on a worker thread; nothing when a load already runs.
void StartLoadingCenturyTables();
// Waits until a started load has ended; returns at once when none runs and on the worker itself.
void WaitForCenturyTables();
