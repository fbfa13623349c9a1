#pragma once

#include <string>

#include "core/files/CFileDescriptor.h"

// How taking an exclusive lock went.
enum class LockResult { kTaken, kHeldElsewhere, kFailed };

// Opens the lock file at `path` (the system's form of a name; created with mode 0600, never
// through a symbolic link) and takes an exclusive flock on it without waiting. The descriptor
// holds the lock until it is closed (also when the process ends); it is closed unless taken.
// `error`, when given, takes the system's error number of a failure (0 otherwise).
CFileDescriptor TakeExclusiveLock(const std::string& path, LockResult& result,
                                  int* error = nullptr);
