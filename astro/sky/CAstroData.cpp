/*
 * Supplies empty defaults for event access; ReadEvent leaves the caller's outputs unchanged.
 */
#include "astro/sky/CAstroData.h"

void CAstroData::ReadEvent(int, int&, int&, int&) const {}

void CAstroData::WriteEvent(int, int, int, int) {}
