#pragma once

// Pieces shared by the fuzz targets, linked with the fuzz driver.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace testsupport {

// Stops the run with "ERROR: <program>: <what>" on standard error when `condition` is false,
// after removing the scratch folder; the driver then reports the input.
void Require(bool condition, const char* what);

// An empty folder for the whole run, made on first use inside $VELMORA_FUZZ_SCRATCH when set
// (else in memory when /dev/shm is there, so that many writes do not wait for a disk) and
// removed at exit or when Require stops the run.
const std::filesystem::path& FuzzScratchFolder();

// What splits one input of a stateful target into the parts it runs one after the other, so
// that a fault that needs the state of earlier parts reproduces from that one input.
inline constexpr std::string_view kPartSeparator = "\n~~\n";

// Calls part(bytes, size) for each piece of data between separators, in order (one call for an
// input without one), each piece in a heap block of exactly its size.
void ForEachPart(const uint8_t* data, size_t size,
                 const std::function<void(const uint8_t*, size_t)>& part);

}  // namespace testsupport
