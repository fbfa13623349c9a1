#pragma once

#include <string>

class CChart;

// Texts of a record view's caption and of its date and place blocks.

// "14 мая 1950 г. 10:00:00 GMT(+3:00)": the chart's moment and its effective zone offset
// (the zone mode's rules, not only the stated offset).
std::u16string DateLineText(const CChart& chart);
// "Москва (55n45, 37e37)": the chart's place and coordinates; without a place only
// "55n45, 37e37".
std::u16string PlaceLineText(const CChart& chart);
