#pragma once

#include <cstdint>

// Process-wide state of the open record base that definitions read (GUI thread only).

// While set nothing is journalled and every field is read-only; the base opening and closing
// set it.
bool JournalSuspended();
void SetJournalSuspended(bool suspended);
// The current user's access level (the global field set's); 0 until a base opens.
int32_t CurrentAccessLevel();
void SetCurrentAccessLevel(int32_t level);
