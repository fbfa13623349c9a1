#pragma once

// What the updater tells about itself: its maker, name and version (1.1.0.23), and the
// program's icon on every window it shows.

inline constexpr char kUpdaterCompany[] = "Ostrel";
inline constexpr char kUpdaterName[] = "MarloUpdate";
inline constexpr char kUpdaterVersion[] = "1.1.0.23";

// Sets the application's organisation, name and version and its window icon; after the
// application is made.
void InstallUpdaterIdentity();
