/*
 * Walks the city list of libgeonames and copies the towns wanted for the atlas into plain records,
 * choosing by country or by population. UseRussianMessages changes the locale of the whole process
 * and has to run before ReadTowns for the names to come out in Russian.
 */
#include "tools/atlasgen/AtlasSource.h"

#include <geonames.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <iterator>

namespace {

// Countries whose towns are all taken; elsewhere only the towns of 100,000 people or more.
constexpr const char* kWholeCountries[] = {"RU", "UA", "BY", "KZ", "UZ", "GE", "AZ", "AM",
                                           "MD", "KG", "TJ", "TM", "LT", "LV", "EE"};
constexpr unsigned kLargeTown = 100000;

// A std::string must not be built from a null pointer, so a missing text becomes an empty one.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

std::vector<SourceTown> ReadTowns() {
  std::vector<SourceTown> towns;
  const int count = geonames_get_n_cities();
  for (int i = 0; i < count; ++i) {
    GeonamesCity* city = geonames_get_city(i);
    if (city == nullptr) continue;
    SourceTown town;
    town.code = Text(geonames_city_get_country_code(city));
    const bool whole = std::any_of(std::begin(kWholeCountries), std::end(kWholeCountries),
                                   [&](const char* code) { return town.code == code; });
    if (whole || geonames_city_get_population(city) >= kLargeTown) {
      town.name = Text(geonames_city_get_name(city));
      town.state = Text(geonames_city_get_state(city));
      town.country = Text(geonames_city_get_country(city));
      town.zone = Text(geonames_city_get_timezone(city));
      town.latitude = geonames_city_get_latitude(city);
      town.longitude = geonames_city_get_longitude(city);
      if (!town.name.empty() && !town.zone.empty()) towns.push_back(std::move(town));
    }
    // Runs for skipped towns too; the record holds its own copies of the texts.
    geonames_city_free(city);
  }
  return towns;
}

void UseRussianMessages() {
  setenv("LANGUAGE", "ru", 1);
  // Resets every category first, so the two calls below must follow it. LANGUAGE is ignored while
  // the message locale is plain "C".
  std::setlocale(LC_ALL, "C");
  std::setlocale(LC_MESSAGES, "C.UTF-8");
  std::setlocale(LC_CTYPE, "C.UTF-8");
}
