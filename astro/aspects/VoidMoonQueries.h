#pragma once

#include "core/time/CDateTime.h"

// Whether the Moon is void of course at `moment`, local time `offset` days ahead of UT, with
// the bounds of the period (void) or of the gap between the periods around it (not void) in
// the same local time. Offset 0 takes the moment and the bounds as UT.
bool IsMoonVoidOfCourse(const CDateTime& moment, double offset, CDateTime& start, CDateTime& end);
// The same at a UT moment from the loaded tables: a period holds the moment from its start to
// its end, both included, joined with the neighbours that touch it; between two periods the
// bounds are the previous end and the next start. Outside the tables it is computed.
bool FindVoidPeriod(const CDateTime& moment, CDateTime& start, CDateTime& end);
// The same computed on the ephemeris in whole UT minutes, by the rules of the tables: the
// period that ends at the Moon's next ingress starts at the last exact aspect, or at the
// previous ingress when none lies since then. The ingress is looked for at most 4 days ahead
// and back; when the ephemeris fails the answer is not void with bounds (moment, moment).
bool ComputeVoidMoonPeriod(const CDateTime& moment, CDateTime& start, CDateTime& end);
