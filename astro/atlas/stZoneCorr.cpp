#include "astro/atlas/stZoneCorr.h"

namespace {

// The moment of the first Sunday on or after `day` of `month` in the year and era of `like`.
CDateTime SundayOnOrAfter(const CDateTime& like, int month, int day, int hour) {
  const int year = like.GetYear();
  const bool ad = like.IsAD();
  CDateTime moment(0);
  moment.Set(year, month, day, hour, 0, 0, ad, false);
  const int weekday = moment.DayOfWeek(false);
  moment.Set(year, month, day + (7 - weekday) % 7, hour, 0, 0, ad, false);
  return moment;
}

// The moment of `day`.`month` hh:00 in the year and era of `like`.
CDateTime DayOf(const CDateTime& like, int month, int day, int hour) {
  CDateTime moment(0);
  moment.Set(like.GetYear(), month, day, hour, 0, 0, like.IsAD(), false);
  return moment;
}

bool Within(const CDateTime& moment, const CDateTime& from, const CDateTime& until) {
  return moment.IsNotBefore(from) && moment.IsNotAfter(until);
}

}  // namespace

bool DstRuleHolds(int32_t rule, const CDateTime& moment) {
  switch (rule) {
    case 1:
      return Within(moment, DayOf(moment, 4, 1, 0), DayOf(moment, 10, 1, 0));
    case 2:
      return Within(moment, SundayOnOrAfter(moment, 3, 25, 2), SundayOnOrAfter(moment, 9, 24, 3));
    case 3:
      return Within(moment, SundayOnOrAfter(moment, 3, 25, 2), SundayOnOrAfter(moment, 10, 25, 3));
    case 4:
      return true;
    default:
      return false;
  }
}

double stZoneCorr::OffsetAt(const CDateTime& moment) const {
  return Offset + (IsDst(moment) ? kOneHourDays : 0.0);
}
