#pragma once

#include <benchmark/benchmark.h>

// Opens this program's appended archive as the process archive, reads the ephemeris files
// from it and loads the century tables, once per process; false (and the benchmark skipped)
// when the program is not packed.
bool SetUpFromTheArchive(benchmark::State& state);
