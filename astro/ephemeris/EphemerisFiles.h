#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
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

// Counts a failed call with `errorText` among EphemerisFileFailures when the text reports a
// damaged or missing file.
void NoteEphemerisCallFailed(std::string_view errorText);

// What an error text of the ephemeris library reports.
enum class EphemerisFailure {
  kNone,         // no failure of a file (an empty text, or a body outside its own range)
  kDamagedFile,  // a damaged ephemeris file, or a valid one of another range under its name
  kMissingFile,  // no file holds the moment: it lies beyond the files' reach
};
// The failure that `errorText` reports.
EphemerisFailure EphemerisFailureOf(std::string_view errorText);
// The number of library calls on the calling thread so far that failed on a damaged or missing
// file, after any retry; a computation during which it grew could not be made.
uint64_t EphemerisFileFailures();

// After a library call reported a damaged file in `errorText`: finds the damaged file among
// the one the text names and the files below the program folder that the calling thread's
// library opened, each set aside in turn (SetDiskFileAside; the file stays as it is) with the
// library's files opened again and `stillDamaged` called (it makes the call once more and
// tells whether it still fails or reports a damaged file); a file set aside that the mend did not
// need is taken back. Each damaged file found, or named when none was found, is named in the
// damaged-files box once a run; nothing is ever written. True when the call was mended.
bool RecoverFromDamagedEphemerisFile(const char* errorText,
                                     const std::function<bool()>& stillDamaged);

// Makes the library call `call` (negative on failure, with its text in `errorText`, a buffer
// of the library's error size). A result that reports a damaged file in its text counts as a
// failure even when it is not negative: the damaged file is looked for and set aside and the
// call made again (RecoverFromDamagedEphemerisFile); a damaged file that remains gives -1.
template <class Call>
auto CallEphemeris(char* errorText, Call call) {
  errorText[0] = '\0';
  auto result = call();
  // Intact files inside their range leave no text.
  if (errorText[0] == '\0') return result;
  using Result = decltype(result);
  const auto damaged = [&] {
    return EphemerisFailureOf(errorText) == EphemerisFailure::kDamagedFile;
  };
  if (damaged()) {
    const bool mended = RecoverFromDamagedEphemerisFile(errorText, [&] {
      errorText[0] = '\0';
      result = call();
      // A failure with a text counts; one without (a moonrise that does not come) is a result.
      return (result < 0 && errorText[0] != '\0') || damaged();
    });
    if (!mended) result = Result(-1);
  }
  if (result < 0) NoteEphemerisCallFailed(errorText);
  return result;
}
