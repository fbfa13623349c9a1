/*
 * Forwards each read to the wrapped data file, passing its result back.
 */
#include "astro/CDataFileByteReader.h"

#include "astro/CDataFile.h"

size_t CDataFileByteReader::Read(void* buffer, size_t n) { return file_.Read(buffer, n); }
