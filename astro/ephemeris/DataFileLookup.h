#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the data-file streams tell about their lookups: each place a path is tried, and the
// paths last served from the archive. Process-wide; any thread may call these.

// A place where a data file is looked for.
enum class DataFilePlace {
  kDisk,     // below the program folder
  kArchive,  // the archive appended to the program
};

// Hears each try of CDataFile::Open in the order they are made.
class DataFileObserver {
 public:
  virtual ~DataFileObserver() = default;
  // `path` (code page 1251) was looked for at `place`; `found` when it opened there.
  virtual void Tried(std::string_view path, DataFilePlace place, bool found) = 0;
};

// Installs the observer for the whole process (none by default) and returns the previous one.
std::shared_ptr<DataFileObserver> SetDataFileObserver(std::shared_ptr<DataFileObserver> observer);
// Tells the installed observer of one try; no lock is held while it hears.
void NoteDataFileTried(std::string_view path, DataFilePlace place, bool found);

// Records that `path` was opened from `place`: from the archive it joins the served paths,
// from disk it leaves them.
void NoteDataFileServed(std::string_view path, DataFilePlace place);
// True when the last opening of `path` (exact bytes) was served from the archive.
bool WasServedFromArchive(std::string_view path);
// The paths whose last opening was served from the archive, in byte order.
std::vector<std::string> PathsServedFromArchive();

// Sets the file now at `diskName` (a system name below the program folder) aside for the rest
// of the run: the streams no longer open it, so its path is served from the archive. The file
// itself stays as it is; another file put at that name (other content, size or time) is used
// again. True when it was not set aside before.
bool SetDiskFileAside(std::u16string_view diskName);
// Takes back the setting aside of `diskName`: the streams open the file there again.
void RestoreDiskFile(std::u16string_view diskName);
// True when the file now at `diskName` is one that was set aside.
bool IsDiskFileSetAside(std::u16string_view diskName);
