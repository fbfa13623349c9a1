#pragma once

// The program's own version, major.minor.release.build.
inline constexpr int kProgramVersionMajor = 1;
inline constexpr int kProgramVersionMinor = 4;
inline constexpr int kProgramVersionRelease = 0;
inline constexpr int kProgramVersionBuild = 38;
