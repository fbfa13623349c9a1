#pragma once

class CRecordBase;

// Reads a base of the bases tree from its file in the form its lines take: a file whose first
// non-empty line starts "Натал;" as a ZET base (the base is left unmodified), any other as a
// text base of own lines. False when the file cannot be read.
bool LoadTreeBase(CRecordBase& base);
