#pragma once

#include <cstdint>

#include "core/time/CDateTime.h"

// The void-of-course searches on the ephemeris, shared by the computed queries and the table
// generator. Time runs in whole minutes counted from a base moment (UT); the Moon's sign is the
// one the century tables count (ComputeSkyBody at the minute), an ingress is the first minute
// that shows the new sign, and an aspect minute is one at which MoonExactAspectNow holds.
class VoidMoonSearch {
 public:
  // How a search for an aspect ended.
  enum class Outcome { kFound, kNone, kFailed };

  // Minutes count from `base`; its seconds are dropped.
  explicit VoidMoonSearch(const CDateTime& base);

  // The moment `minute` minutes after the base (negative: before it).
  CDateTime MomentAt(int64_t minute) const;
  // The Moon's sign (0..11) at `minute`; false when the ephemeris fails.
  bool MoonSign(int64_t minute, int& sign) const;
  // The first minute after `from`, at most `limit` minutes later, at which the Moon shows
  // another sign than at `from`: found by the hour, then refined to the minute. False when
  // none lies within the limit or the ephemeris fails.
  bool IngressAfter(int64_t from, int64_t limit, int64_t& ingress) const;
  // The first minute of the Moon's stay in the sign it shows at `from` (at or before `from`,
  // at most `limit` minutes back). False when it lies further back or the ephemeris fails.
  bool IngressBefore(int64_t from, int64_t limit, int64_t& ingress) const;
  // The last minute of `first` .. `last` at which MoonExactAspectNow holds. The separations of
  // the Moon from each body are sampled coarsely and only the minutes near an exact angle are
  // tested, which gives the same minute as testing every minute. kFailed when a sample fails.
  Outcome LastExactAspect(int64_t first, int64_t last, int64_t& minute) const;
  // Start of the void period that ends at `ingress`: the last aspect minute before it, or
  // `previous` (the ingress before) when none lies at or after `previous`. False when the
  // ephemeris fails.
  bool PeriodStart(int64_t previous, int64_t ingress, int64_t& start) const;

 private:
  // From `from` in `direction` (1 ahead, -1 back), at most `limit` minutes: the first minute of
  // another sign ahead, or the first minute of the stay in the sign of `from` back.
  bool SignBoundary(int64_t from, int64_t limit, int direction, int64_t& boundary) const;

  CDateTime base_{0};
};
