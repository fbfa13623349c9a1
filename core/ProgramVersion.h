#pragma once

// The version of both programs: major, minor, release and build.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 4;
inline constexpr int kVersionRelease = 0;
inline constexpr int kVersionBuild = 38;
