#pragma once

#include "ui/views/PlaceChooser.h"

// The program's default place: the settings "Def Town", "Def Lat", "Def Lon", "Def Time Index"
// and "Def Hour Delta".

// The stored default place. Latitude and longitude read as coordinate texts and count as unset
// only when both are 0, which gives Moscow; the correction "±hh:mm:ss" is in days (never
// stored: the system's offset from UTC now).
ChosenPlace ReadDefaultPlace();

// Stores `place` as the default place: the coordinates with the letters n/s and e/w, the
// correction as "%c%02d:%02d:00" of its absolute value taken as a time of day.
void WriteDefaultPlace(const ChosenPlace& place);
