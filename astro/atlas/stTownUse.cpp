#include "astro/atlas/stTownUse.h"

void stTownUse::Init() {
  Name.clear();
  Count = 1;
}

void stTownUse::FreeArray(std::vector<stTownUse>& tally) { std::vector<stTownUse>().swap(tally); }
