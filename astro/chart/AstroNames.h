#pragma once

#include <string_view>

// Display names of bodies, signs, dignity states, elements and lunar goddesses.
// Every text is a constant with a terminating zero; out-of-range codes give "Unknown"
// (or the form named below), never a read outside a table.

// Nominative Russian or English name of a body; "Unknown" above 14.
std::u16string_view PlanetName(int planet, bool english);

// Dative name of bodies 0..9, and of Chiron under formula types 1 and 5; else "Unknown".
std::u16string_view PlanetNameDative(int planet, int type);

// Genitive name of the owner of orbit level 0..9 ("Луны" .. "Хирона"); else "Unknown".
std::u16string_view PlanetNameGenitive(int level, int type);

// Russian or English sign name; "Unknown" above 11.
std::u16string_view SignName(int sign, bool english = false);

// "В Овне" .. "В Рыбах"; "В неизвестности" above 11.
std::u16string_view SignNameLocative(int sign);

// "в изгнании" .. "в обители"; "Unknown" above 6.
std::u16string_view DignityStateName(int state);

// Russian or English element of a sign; "Unknown" for a sign outside 0..11.
std::u16string_view ElementName(int sign, bool english = false);

// Goddess of a lunar quarter 0..3; "Unknown" otherwise.
std::u16string_view GoddessName(int index);

// Goddess of a lunar day counted from 0 (clamped to 0..29), a quarter every 7 days.
std::u16string_view LunarQuarterGoddess(int day);
