#pragma once

#include <string>
#include <vector>

#include "astro/formula/FormulaKeys.h"
#include "astro/records/CRecordBase.h"

class CQFView;

// The reference base of the close-formula search, read once in a run, with the formula keys of
// its records in base order.
struct stReferenceBase {
  CRecordBase Base;
  std::vector<stFormulaKey> Keys;
  bool Loaded = false;
};

// The process's reference base.
stReferenceBase& ReferenceBase();
// Forgets the reference base: the next search reads it again.
void ResetReferenceBase();

// The reference base's file in the data folder: "DBase\QF.qfb"; empty without a data folder.
std::u16string ReferenceBasePath();
// The stamp file of the update check beside it: "DBase\QF.qfc"; empty without a data folder.
std::u16string ReferenceStampPath();

// Searches the reference base for formulas close to `view`'s: reads the base on first use
// (offering its download when it is missing), lists the best hits in the frame's search window
// and shows it; without a hit a box says so. 0, or -1 when the base is missing and not
// obtained or cannot be read (a box says why).
int FindCloseFormulas(CQFView& view);
