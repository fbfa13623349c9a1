#include "astro/chart/CChart.h"

int CChart::AgeYears() const {
  const CDateTime birth = LocalMoment.MinusDays(EffectiveZoneOffset());
  CDateTime now;
  now.SetNow();
  // Year codes count the years without a year 0 between 1 BC and 1 AD.
  int birthCode, birthMonth, birthDay, nowCode, nowMonth, nowDay, hour, minute, second;
  birth.GetCode(birthCode, birthMonth, birthDay, hour, minute, second);
  now.GetCode(nowCode, nowMonth, nowDay, hour, minute, second);
  int years = nowCode - birthCode;
  if (years <= 0) return years;
  if (nowMonth < birthMonth || (nowMonth == birthMonth && nowDay < birthDay)) --years;
  return years;
}
