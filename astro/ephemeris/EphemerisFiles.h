#pragma once

#include <cstdio>
#include <string_view>

// The ephemeris library reads its files through the data-file streams: the build links a copy
// of it whose calls of fopen call DataFileFopen. With the path list "EPHE\" each file is looked
// for below the program folder first and in the appended archive second.

extern "C" {
// Opens `name` for the ephemeris library: only reading modes are accepted; each run of "/" or
// "\" becomes one "\"; an absolute name is opened from disk, a relative one as a CDataFile.
// Null (errno set) when refused or not found.
std::FILE* DataFileFopen(const char* name, const char* mode);
}

// Sets up the calling thread's ephemeris library for the program's data files: drops
// SE_EPHE_PATH from the environment and sets the path list "EPHE\". The library keeps its state
// per thread, so every thread that computes calls this first. The first call also has the main
// thread's files closed at process exit (swe_close).
void SetUpEphemerisFiles();

// After a library call failed with `errorText`: when the text reports a damaged ephemeris file
// that was served from the archive, writes the archive's entry over that file's path below the
// program folder, so that the next opening reads the disk copy. True when a file was written;
// false for any other text, or when the folder cannot be written.
bool RewriteDamagedEphemerisFile(std::string_view errorText);
