// Shared main of every benchmark program: the benchmarks run with a fresh home and temporary
// folder of their own, removed with all they hold when the program ends.
#include <benchmark/benchmark.h>

#include "tests/support/TempHome.h"

int main(int argc, char** argv) {
  // Static, so that it goes after what the benchmarks keep to the end of the process.
  static const testsupport::TempHome home(testsupport::TempHome::Temporary::kOwn);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
