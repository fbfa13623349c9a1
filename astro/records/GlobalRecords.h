#pragma once

// Operations of the frame's commands on the global record list (the record history).

// Removes record `index` of the global record list, the later ones moving down by one, and
// marks the list modified. Throws std::invalid_argument for an index outside 0 .. count - 1
// (also when no global list is installed), changing nothing.
void DeleteRecordAt(int index);
