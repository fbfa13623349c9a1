#pragma once

#include <filesystem>

// A new temporary folder for the run's files, made on first use and removed when the process
// exits.
const std::filesystem::path& BenchScratchFolder();
