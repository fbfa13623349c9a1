/*
 * Turns body, sign, dignity and element codes into display names, in Russian or, for some, in
 * English. The tables are indexed by the code or a position derived from it, so the order of their
 * entries must follow the enums in AstroIds.h. Codes outside a table give a fallback text, except
 * in LunarQuarterGoddess, which limits the day instead. The returned views point at string
 * literals and stay valid for the whole run.
 */
#include "astro/chart/AstroNames.h"

#include <algorithm>
#include <array>

#include "astro/chart/AstroIds.h"

namespace {

constexpr std::u16string_view kUnknown = u"Unknown";

// A missing entry would still compile and leave an empty name at the end, while one too many does
// not compile.
constexpr std::array<std::u16string_view, kPlanetCount> kPlanetNames = {
    u"Солнце", u"Луна",   u"Меркурий", u"Венера", u"Марс",   u"Юпитер", u"Сатурн", u"Уран",
    u"Нептун", u"Плутон", u"Узел",     u"Лилит",  u"Селена", u"Хирон",  u"Фортуна"};

constexpr std::array<std::u16string_view, kPlanetCount> kPlanetNamesEnglish = {
    u"Sun",     u"Moon",  u"Mercury", u"Venus",  u"Mars",   u"Jupiter", u"Saturn", u"Uranus",
    u"Neptune", u"Pluto", u"Knot",    u"Lilith", u"Selene", u"Chiron",  u"Fortune"};

// Bodies 0..9, then Chiron.
constexpr std::array<std::u16string_view, 11> kPlanetNamesDative = {
    u"Солнцу",  u"Луне",  u"Меркурию", u"Венере",  u"Марсу", u"Юпитеру",
    u"Сатурну", u"Урану", u"Нептуну",  u"Плутону", u"Хирону"};

// Bodies 0..9, then Chiron.
constexpr std::array<std::u16string_view, 11> kPlanetNamesGenitive = {
    u"Солнца",  u"Луны",  u"Меркурия", u"Венеры",  u"Марса", u"Юпитера",
    u"Сатурна", u"Урана", u"Нептуна",  u"Плутона", u"Хирона"};

constexpr std::array<std::u16string_view, kSignCount> kSignNames = {
    u"Овен", u"Телец",    u"Близнецы", u"Рак",     u"Лев",     u"Дева",
    u"Весы", u"Скорпион", u"Стрелец",  u"Козерог", u"Водолей", u"Рыбы"};

constexpr std::array<std::u16string_view, kSignCount> kSignNamesEnglish = {
    u"Aries", u"Taurus",  u"Gemini",      u"Cancer",    u"Leo",      u"Virgo",
    u"Libra", u"Scorpio", u"Sagittarius", u"Capricorn", u"Aquarius", u"Pisces"};

constexpr std::array<std::u16string_view, kSignCount> kSignNamesLocative = {
    u"В Овне",  u"В Тельце",    u"В Близнецах", u"В Раке",     u"Во Льве",   u"В Деве",
    u"В Весах", u"В Скорпионе", u"В Стрельце",  u"В Козероге", u"В Водолее", u"В Рыбах"};

// Indexed by DignityState, from 0 for exile to 6 for the own house.
constexpr std::array<std::u16string_view, 7> kDignityStateNames = {
    u"в изгнании", u"в падении",     u"во вражде", u"в нейтралитете",
    u"в родстве",  u"в экзальтации", u"в обители"};

constexpr std::array<std::u16string_view, 4> kElementNames = {u"огонь", u"земля", u"воздух",
                                                              u"вода"};
constexpr std::array<std::u16string_view, 4> kElementNamesEnglish = {u"fire", u"earth", u"air",
                                                                     u"water"};

constexpr std::array<std::u16string_view, 4> kGoddessNames = {u"Артемида", u"Гера", u"Персефона",
                                                              u"Геката"};

// The entry at `index`, or `fallback` outside the table.
template <size_t N>
std::u16string_view Entry(const std::array<std::u16string_view, N>& table, int index,
                          std::u16string_view fallback = kUnknown) {
  if (index < 0 || index >= static_cast<int>(N)) return fallback;
  return table[index];
}

// Position of a body in the dative and genitive lists (Chiron follows Pluto); -1 when absent.
int DeclensionIndex(int planet) {
  if (planet >= kSun && planet <= kPluto) return planet;
  // The lists leave out codes 10 to 12, so Chiron, code 13, moves to 10. The node's own code 10
  // must not get through unmapped, or it would take Chiron's name.
  if (planet == kChiron) return 10;
  return -1;
}

}  // namespace

std::u16string_view PlanetName(int planet, bool english) {
  return Entry(english ? kPlanetNamesEnglish : kPlanetNames, planet);
}

std::u16string_view PlanetNameDative(int planet, int type) {
  // Chiron has a dative name only under types 1 and 5, where IsRealBody counts it; under other
  // types it is unknown.
  if (planet == kChiron && !IsRealBody(planet, type)) return kUnknown;
  return Entry(kPlanetNamesDative, DeclensionIndex(planet));
}

std::u16string_view PlanetNameGenitive(int level, [[maybe_unused]] int type) {
  // Level v is the orbit of the body at position v + 1 of the list (Moon .. Chiron).
  if (level < 0 || level > 9) return kUnknown;
  // Level 9 leads to index 10, the last entry, and level 0 to the Moon, so the Sun is never
  // returned.
  return kPlanetNamesGenitive[level + 1];
}

std::u16string_view SignName(int sign, bool english) {
  return Entry(english ? kSignNamesEnglish : kSignNames, sign);
}

std::u16string_view SignNameLocative(int sign) {
  return Entry(kSignNamesLocative, sign, u"В неизвестности");
}

std::u16string_view DignityStateName(int state) { return Entry(kDignityStateNames, state); }

std::u16string_view ElementName(int sign, bool english) {
  // Tested before the modulo, which would otherwise give kNoSign (127) the element 3, water.
  if (sign < 0 || sign >= kSignCount) return kUnknown;
  return (english ? kElementNamesEnglish : kElementNames)[sign % 4];
}

std::u16string_view GoddessName(int index) { return Entry(kGoddessNames, index); }

std::u16string_view LunarQuarterGoddess(int day) {
  // Seven days go to a quarter: day 6 gives 0 and day 7 gives 1. Days 28 and 29 divide to 4 and
  // are held at 3, so the last quarter runs from 21 to 29. A day outside 0 to 29 counts as the
  // nearer end.
  return kGoddessNames[std::min(std::clamp(day, 0, 29) / 7, 3)];
}
