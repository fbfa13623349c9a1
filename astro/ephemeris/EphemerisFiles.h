#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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
// After a library call failed with `errorText`: each damaged ephemeris file it names that was
// read from below the program folder is set aside for the rest of the run (SetDiskFileAside;
// the file stays as it is) and the calling thread's library opens its files again, so that the
// archive's copy is read; over one that came from the archive the archive's entry is written,
// as RewriteDamagedEphemerisFile does, unless a disk copy was set aside. Each damaged file is
// named in the damaged-files box once a run. True when a file was set aside, so the call is
// worth making once more.
bool RecoverFromDamagedEphemerisFile(std::string_view errorText);

// Makes the library call `call` (negative on failure, with its text in `errorText`, a buffer
// of the library's error size) and, when it failed on a damaged file that
// RecoverFromDamagedEphemerisFile set aside, makes it once more; the last call's result.
template <class Call>
auto CallEphemeris(char* errorText, Call call) {
  errorText[0] = '\0';
  auto result = call();
  if (result < 0 && RecoverFromDamagedEphemerisFile(errorText)) {
    errorText[0] = '\0';
    result = call();
  }
  return result;
}
