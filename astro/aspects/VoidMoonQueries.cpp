#include "astro/aspects/VoidMoonQueries.h"

#include <cstdint>

#include "astro/aspects/VoidMoonCursor.h"
#include "astro/aspects/VoidMoonSearch.h"

namespace {

// How far the ingresses are looked for, minutes (a sign lasts at most about 2.7 days).
constexpr int64_t kSearchLimit = 4 * 1440;
// Most periods joined on either side of the found one.
constexpr int kMostJoined = 12;

// Extends [start, end] of the period under `found` by the neighbours that touch it.
void JoinTouching(const VoidMoonCursor& found, CDateTime& start, CDateTime& end) {
  CDateTime from(0);
  CDateTime to(0);
  for (VoidMoonCursor next = found;
       next.NextPeriod() && next.PeriodBounds(from, to) && from == end;) {
    end = to;
  }
  for (VoidMoonCursor back = found;
       back.PrevPeriod() && back.PeriodBounds(from, to) && to == start;) {
    start = from;
  }
}

}  // namespace

bool IsMoonVoidOfCourse(const CDateTime& moment, double offset, CDateTime& start, CDateTime& end) {
  const CDateTime universal = offset != 0.0 ? moment.MinusDays(offset) : moment;
  const bool isVoid = FindVoidPeriod(universal, start, end);
  if (offset != 0.0) {
    start.AddDays(offset);
    end.AddDays(offset);
  }
  return isVoid;
}

bool FindVoidPeriod(const CDateTime& moment, CDateTime& start, CDateTime& end) {
  int code = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  moment.GetCode(code, month, day, hour, minute, second);
  VoidMoonCursor cursor = VoidMoonCursor::FindMonthStart(code, month);
  if (!cursor.IsValid()) {
    return ComputeVoidMoonPeriod(moment, start, end);
  }
  if (VoidMoonCursor back = cursor; back.PrevPeriod()) {
    cursor = back;
  }
  bool walked = false;
  CDateTime previousEnd = moment;
  for (; cursor.IsValid(); cursor.NextPeriod()) {
    CDateTime from(0);
    CDateTime to(0);
    cursor.PeriodBounds(from, to);
    if (from <= moment && moment <= to) {
      start = from;
      end = to;
      JoinTouching(cursor, start, end);
      return true;
    }
    if (walked && previousEnd < moment && moment < from) {
      start = previousEnd;
      end = from;
      return false;
    }
    if (moment < from) {
      // The moment lies before the periods walked.
      break;
    }
    previousEnd = to;
    walked = true;
  }
  return ComputeVoidMoonPeriod(moment, start, end);
}

bool ComputeVoidMoonPeriod(const CDateTime& moment, CDateTime& start, CDateTime& end) {
  start = moment;
  end = moment;
  const VoidMoonSearch search(moment);
  int64_t previous = 0;
  int64_t ingress = 0;
  if (!search.IngressAfter(0, kSearchLimit, ingress) ||
      !search.IngressBefore(0, kSearchLimit, previous)) {
    return false;
  }
  if (previous == 0 && moment == search.MomentAt(0)) {
    // Exactly at an ingress: the moment ends the period of the sign before.
    ingress = 0;
    if (!search.IngressBefore(-1, kSearchLimit, previous)) {
      return false;
    }
  }
  int64_t first = 0;
  if (!search.PeriodStart(previous, ingress, first)) {
    return false;
  }
  if (moment < search.MomentAt(first)) {
    start = search.MomentAt(previous);
    end = search.MomentAt(first);
    return false;
  }
  // Join the periods that touch: a sign without an aspect is void from its ingress on.
  for (int joined = 0; joined < kMostJoined && first == previous; ++joined) {
    int64_t earlier = 0;
    if (!search.IngressBefore(previous - 1, kSearchLimit, earlier) ||
        !search.PeriodStart(earlier, previous, first)) {
      return false;
    }
    previous = earlier;
  }
  int64_t last = ingress;
  for (int joined = 0; joined < kMostJoined; ++joined) {
    int64_t next = 0;
    int64_t nextStart = 0;
    if (!search.IngressAfter(last, kSearchLimit, next) ||
        !search.PeriodStart(last, next, nextStart)) {
      return false;
    }
    if (nextStart != last) {
      break;
    }
    last = next;
  }
  start = search.MomentAt(first);
  end = search.MomentAt(last);
  return true;
}
