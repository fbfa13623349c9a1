#pragma once

#include <string>
#include <vector>

// A town as libgeonames gives it; texts in UTF-8, in the catalogue's language.
struct SourceTown {
  std::string name, state, country, code, zone;  // names, ISO country code, IANA zone
  double latitude = 0, longitude = 0;            // degrees, north and east positive
};

// The towns of the atlas in libgeonames' order: every town of the former Soviet countries and
// elsewhere every town of 100,000 people or more; towns without a name or zone are left out.
std::vector<SourceTown> ReadTowns();

// Makes the catalogue give Russian names whatever the caller's environment (LANGUAGE=ru with a
// UTF-8 message locale); numbers stay in the "C" locale.
void UseRussianMessages();
