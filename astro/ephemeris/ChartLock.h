#pragma once

#include <mutex>

// The chart lock: one process-wide re-entrant lock, held for a whole chart computation
// (the charts it computes inside included) and for the queries of the century-table range.
std::recursive_mutex& ChartLock();
