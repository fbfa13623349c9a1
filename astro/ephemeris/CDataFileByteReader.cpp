/*
 * Passes a read straight to the borrowed stream, whose position advances with it.
 */
#include "astro/ephemeris/CDataFileByteReader.h"

#include "astro/ephemeris/CDataFile.h"

size_t CDataFileByteReader::Read(void* buffer, size_t n) { return file_.Read(buffer, n); }
