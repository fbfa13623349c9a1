/*
 * Builds the message from path and reason before the path is moved into its member.
 */
#include "astro/ephemeris/DamagedDataFile.h"

#include <utility>

DamagedDataFile::DamagedDataFile(std::string path, const std::string& what)
    : std::runtime_error(path + ": " + what), path_(std::move(path)) {}
