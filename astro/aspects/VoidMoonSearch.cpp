#include "astro/aspects/VoidMoonSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "astro/aspects/AspectExact.h"
#include "astro/aspects/AspectTables.h"
#include "astro/ephemeris/SkyComputation.h"

namespace {

// Minutes between the samples of the separations, and the half width beyond the tolerance of
// the band of candidate minutes around an exact angle. Over three hours a line between two
// samples strays less than 0.003 degrees from the separation (its second derivative stays
// below 1 degree a day squared), well inside the band.
constexpr int64_t kSampleStep = 180;
constexpr double kBand = kExactAspectTolerance + 0.01;
// Minutes of one search step for the sign.
constexpr int64_t kHour = 60;

// The separations d (Moon minus body, mod 360) at which an aspect of MajorAspectTable is exact.
struct Targets {
  double values[2 * MajorAspectTable.size()] = {};
  int count = 0;
};

Targets MakeTargets() {
  Targets targets;
  for (const AspectDef& aspect : MajorAspectTable) {
    targets.values[targets.count++] = aspect.Angle;
    if (aspect.Angle > 0.0 && aspect.Angle < 180.0) {
      targets.values[targets.count++] = 360.0 - aspect.Angle;
    }
  }
  return targets;
}

const Targets& ExactTargets() {
  static const Targets targets = MakeTargets();
  return targets;
}

// `angle` in (-180, 180].
double Signed(double angle) {
  angle = std::fmod(angle, 360.0);
  if (angle > 180.0) {
    angle -= 360.0;
  } else if (angle <= -180.0) {
    angle += 360.0;
  }
  return angle;
}

// Marks the minutes 0 .. span of an interval at which the separation, running linearly from
// `from` to `to`, comes within kBand of an exact angle.
void MarkCandidates(double from, double to, int64_t span, std::vector<char>& marks) {
  const double low = std::min(from, to) - kBand;
  const double high = std::max(from, to) + kBand;
  const Targets& targets = ExactTargets();
  for (int turn = -1; turn <= 1; ++turn) {
    for (int i = 0; i < targets.count; ++i) {
      const double target = targets.values[i] + 360.0 * turn;
      if (target < low || target > high) {
        continue;
      }
      int64_t first = 0;
      int64_t last = span;
      if (to != from && span > 0) {
        double a = (target - kBand - from) * static_cast<double>(span) / (to - from);
        double b = (target + kBand - from) * static_cast<double>(span) / (to - from);
        if (a > b) {
          std::swap(a, b);
        }
        first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(a)) - 1);
        last = std::min<int64_t>(span, static_cast<int64_t>(std::ceil(b)) + 1);
      }
      for (int64_t m = first; m <= last; ++m) {
        marks[static_cast<size_t>(m)] = 1;
      }
    }
  }
}

}  // namespace

VoidMoonSearch::VoidMoonSearch(const CDateTime& base) {
  const CDateTime::Parts p = base.GetParts();
  base_.Set(p.year, p.month, p.day, p.hour, p.minute, 0, p.ad, false);
}

CDateTime VoidMoonSearch::MomentAt(int64_t minute) const {
  return minute == 0 ? base_ : AddDaysToDateTime(base_, static_cast<double>(minute) / 1440.0);
}

bool VoidMoonSearch::MoonSign(int64_t minute, int& sign) const {
  bool retrograde = false;
  return ComputeSkyBody(1, MinuteToJulianDay(MomentAt(minute)), sign, retrograde);
}

bool VoidMoonSearch::IngressAfter(int64_t from, int64_t limit, int64_t& ingress) const {
  return SignBoundary(from, limit, 1, ingress);
}

bool VoidMoonSearch::IngressBefore(int64_t from, int64_t limit, int64_t& ingress) const {
  return SignBoundary(from, limit, -1, ingress);
}

bool VoidMoonSearch::SignBoundary(int64_t from, int64_t limit, int direction,
                                  int64_t& boundary) const {
  int sign = 0;
  if (!MoonSign(from, sign)) {
    return false;
  }
  for (int64_t near = from; (near - from) * direction < limit;) {
    const int64_t far =
        direction > 0 ? std::min(near + kHour, from + limit) : std::max(near - kHour, from - limit);
    int probe = 0;
    if (!MoonSign(far, probe)) {
      return false;
    }
    if (probe != sign) {
      // `inside` shows the sign of `from`, `outside` another one.
      int64_t inside = near;
      int64_t outside = far;
      while (std::abs(outside - inside) > 1) {
        const int64_t middle = inside + (outside - inside) / 2;
        if (!MoonSign(middle, probe)) {
          return false;
        }
        (probe == sign ? inside : outside) = middle;
      }
      boundary = direction > 0 ? outside : inside;
      return true;
    }
    near = far;
  }
  return false;
}

VoidMoonSearch::Outcome VoidMoonSearch::LastExactAspect(int64_t first, int64_t last,
                                                        int64_t& minute) const {
  if (last < first) {
    return Outcome::kNone;
  }
  AspectLongitudes upper{};
  if (!ComputeAspectLongitudes(MomentAt(last), upper)) {
    return Outcome::kFailed;
  }
  std::vector<char> marks;
  int64_t high = last;
  int64_t top = last;
  for (;;) {
    const int64_t low = std::max(first, high - kSampleStep);
    AspectLongitudes lower = upper;
    if (low != high && !ComputeAspectLongitudes(MomentAt(low), lower)) {
      return Outcome::kFailed;
    }
    const int64_t span = high - low;
    marks.assign(static_cast<size_t>(span + 1), 0);
    for (int body = 0; body < 10; ++body) {
      if (body == 1) {
        continue;
      }
      const double from = std::fmod(lower[1] - lower[body] + 360.0, 360.0);
      const double to = from + Signed((upper[1] - upper[body]) - (lower[1] - lower[body]));
      MarkCandidates(from, to, span, marks);
    }
    for (int64_t m = top; m >= low; --m) {
      if (marks[static_cast<size_t>(m - low)] != 0 && MoonExactAspectNow(MomentAt(m))) {
        minute = m;
        return Outcome::kFound;
      }
    }
    if (low == first) {
      return Outcome::kNone;
    }
    top = low - 1;
    high = low;
    upper = lower;
  }
}

bool VoidMoonSearch::PeriodStart(int64_t previous, int64_t ingress, int64_t& start) const {
  int64_t aspect = 0;
  switch (LastExactAspect(previous, ingress - 1, aspect)) {
    case Outcome::kFound:
      start = aspect;
      return true;
    case Outcome::kNone:
      start = previous;
      return true;
    case Outcome::kFailed:
      break;
  }
  return false;
}
