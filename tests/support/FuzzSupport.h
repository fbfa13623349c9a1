#pragma once

// Pieces shared by the fuzz targets, linked with the fuzz driver.

#include <filesystem>

namespace testsupport {

// Stops the run with "ERROR: <program>: <what>" on standard error when `condition` is false,
// after removing the scratch folder; the driver then reports the input.
void Require(bool condition, const char* what);

// An empty folder for the whole run, made on first use inside $VELMORA_FUZZ_SCRATCH when set
// (else in memory when /dev/shm is there, so that many writes do not wait for a disk) and
// removed at exit or when Require stops the run.
const std::filesystem::path& FuzzScratchFolder();

}  // namespace testsupport
