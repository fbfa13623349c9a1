#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

// Shows the box of a failed save of the file at `path`: "Невозможно записать файл:..." captioned
// "Ошибка записи файла" (after the store lock is released, when the caller holds it).
void ShowSaveFailure(std::u16string_view path);

// Whether a save leaves the old file behind as its backup.
enum class SaveBackup { kKeep, kNone };

// Replaces the file at `path` (the system's form of a name) with `bytes`, the one safe way files
// are replaced: the bytes go to a new temporary file in the target's folder, which is flushed to
// disk; an existing target gets a second name (a hard link, or a copy) while it keeps its own,
// the temporary file takes the target's name in one rename, and the second name then becomes
// BackupName(path): at every instant the target's name holds the old or the new file. The new
// file gets the permission bits of the one it replaces, always readable and writable by its owner
// (0666 less the umask when new). With SaveBackup::kNone the old file is kept under its second
// name only until the rename and no backup is left. On any failure the old file stays as it
// was, no temporary file is left and the box "Невозможно записать файл:..." captioned "Ошибка
// записи файла" is shown (after the store lock is released, when the caller holds it) unless
// `showFailure` is off, for callers that report the failure in their own words.
bool SaveToFile(std::u16string_view path, std::span<const uint8_t> bytes, bool showFailure = true,
                SaveBackup backup = SaveBackup::kKeep);

// The same with the file's bytes given as several runs, written in order.
bool SaveToFile(std::u16string_view path, std::span<const std::span<const uint8_t>> parts,
                bool showFailure = true, SaveBackup backup = SaveBackup::kKeep);

// The name a save gives its temporary files: "velmora-<process id>-XXXXXX" and ".tmp" (the new
// file) or ".old" (the old file's second name, ".old.lnk" while it is linked).
inline constexpr std::string_view kSaveFilePrefix = "velmora-";

// Removes from `folder` (the system's form of a name) the temporary files that saves of this
// program left behind when their process ended midway: only names of the form above whose
// process is no longer running. Gives the number removed.
int RemoveStaleSaveFiles(std::u16string_view folder);

// Points of a save where a test can make it fail.
enum class SaveFault {
  kNone,
  kWrite,        // the write stops after half of the bytes
  kFinalRename,  // the temporary file cannot take the target's name
  kStopBeforeFinalRename,  // the save stops there as a crash would, cleaning nothing up
  kNoLinks,                // the file system makes no hard links (the old file is copied)
};

// Makes every save fail at `fault` for the lifetime of the object; for tests of the failure paths.
class ScopedSaveFault {
 public:
  explicit ScopedSaveFault(SaveFault fault);
  ~ScopedSaveFault();
  ScopedSaveFault(const ScopedSaveFault&) = delete;
  ScopedSaveFault& operator=(const ScopedSaveFault&) = delete;
};
