#include "tools/atlasgen/ZoneHistory.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

namespace {

constexpr int kLastYear = 2099;
constexpr double kSecondsPerDay = 86400.0;

// One change of a zone: the local time just before it and the offsets after it.
struct Change {
  QDateTime localBefore;  // wall clock just before the change, as a UTC-labelled value
  int total = 0;          // offset after the change, seconds
  int standard = 0;       // standard offset after the change, seconds
  int daylight = 0;       // daylight saving after the change, seconds
};

QDate SundayOnOrAfter(int year, int month, int day) {
  QDate date(year, month, day);
  return date.addDays((7 - date.dayOfWeek() % 7) % 7);
}

// The local wall-clock times at which rule `rule` starts and ends daylight saving in `year`.
std::pair<QDateTime, QDateTime> RuleBounds(int rule, int year) {
  const QTimeZone utc = QTimeZone::utc();
  switch (rule) {
    case 1:
      return {QDateTime(QDate(year, 4, 1), QTime(0, 0), utc),
              QDateTime(QDate(year, 10, 1), QTime(0, 0), utc)};
    case 2:
      return {QDateTime(SundayOnOrAfter(year, 3, 25), QTime(2, 0), utc),
              QDateTime(SundayOnOrAfter(year, 9, 24), QTime(3, 0), utc)};
    default:
      return {QDateTime(SundayOnOrAfter(year, 3, 25), QTime(2, 0), utc),
              QDateTime(SundayOnOrAfter(year, 10, 25), QTime(3, 0), utc)};
  }
}

CDateTime ToDateTime(const QDateTime& local) {
  const QDate date = local.date();
  const QTime time = local.time();
  CDateTime moment(0);
  moment.Set(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), true,
             false);
  return moment;
}

stZoneCorr EntryOf(const Change& change) {
  stZoneCorr entry;
  entry.Start = ToDateTime(change.localBefore);
  if (change.daylight == 3600) {
    entry.Offset = change.standard / kSecondsPerDay;
    entry.DstRule = 4;
  } else {
    entry.Offset = change.total / kSecondsPerDay;
    entry.DstRule = 0;
  }
  return entry;
}

std::vector<Change> ChangesOf(const QTimeZone& zone) {
  const QTimeZone utc = QTimeZone::utc();
  const QDateTime from(QDate(1700, 1, 1), QTime(0, 0), utc);
  const QDateTime to(QDate(kLastYear + 1, 1, 2), QTime(0, 0), utc);
  std::vector<Change> changes;
  int previous = 0;
  bool first = true;
  for (const QTimeZone::OffsetData& data : zone.transitions(from, to)) {
    if (first) previous = zone.offsetFromUtc(data.atUtc.addSecs(-1));
    first = false;
    Change change;
    change.localBefore =
        QDateTime::fromSecsSinceEpoch(data.atUtc.toSecsSinceEpoch() + previous, QTimeZone::utc());
    change.total = data.offsetFromUtc;
    change.standard = data.standardTimeOffset;
    change.daylight = data.daylightTimeOffset;
    previous = data.offsetFromUtc;
    if (change.localBefore.date().year() > kLastYear) break;
    changes.push_back(change);
  }
  return changes;
}

// The rule (1..3) that changes i (daylight saving on) and i + 1 (off again) of one year follow
// exactly, with standard offset `standard` before, between and after; 0 when none.
int MatchingRule(const std::vector<Change>& changes, size_t i, int standardBefore) {
  if (i + 1 >= changes.size()) return 0;
  const Change& on = changes[i];
  const Change& off = changes[i + 1];
  const int year = on.localBefore.date().year();
  if (on.daylight != 3600 || on.standard != standardBefore || off.daylight != 0 ||
      off.total != standardBefore || off.localBefore.date().year() != year)
    return 0;
  for (int rule = 1; rule <= 3; ++rule) {
    const auto [start, end] = RuleBounds(rule, year);
    if (on.localBefore == start && off.localBefore == end) return rule;
  }
  return 0;
}

// The changes in the year of change `i`, counted from i.
size_t ChangesInYear(const std::vector<Change>& changes, size_t i) {
  const int year = changes[i].localBefore.date().year();
  size_t n = 0;
  while (i + n < changes.size() && changes[i + n].localBefore.date().year() == year) ++n;
  return n;
}

}  // namespace

std::vector<stZoneCorr> ZoneHistory(const std::string& zoneId) {
  const QTimeZone zone(QByteArray::fromStdString(zoneId));
  if (!zone.isValid()) return {};
  const std::vector<Change> changes = ChangesOf(zone);
  std::vector<stZoneCorr> entries;
  int standardBefore = 0;  // the standard offset in effect before change i, seconds
  bool knownBefore = false;
  size_t i = 0;
  while (i < changes.size()) {
    int rule = 0;
    if (knownBefore && ChangesInYear(changes, i) == 2)
      rule = MatchingRule(changes, i, standardBefore);
    if (rule == 0) {
      entries.push_back(EntryOf(changes[i]));
      standardBefore = changes[i].daylight == 0 ? changes[i].total : changes[i].standard;
      knownBefore = changes[i].daylight == 0 || changes[i].daylight == 3600;
      ++i;
      continue;
    }
    // A run of years that the rule follows: one entry from the first year's start.
    stZoneCorr entry = EntryOf(changes[i]);
    entry.Offset = standardBefore / kSecondsPerDay;
    entry.DstRule = rule;
    entries.push_back(entry);
    size_t last = i;
    while (last + 2 < changes.size() && ChangesInYear(changes, last + 2) == 2 &&
           changes[last + 2].localBefore.date().year() ==
               changes[last].localBefore.date().year() + 1 &&
           MatchingRule(changes, last + 2, standardBefore) == rule)
      last += 2;
    const size_t next = last + 2;
    const int lastYear = changes[last].localBefore.date().year();
    // The rule goes on until the next change; when that change comes after the rule's next
    // start, or never (before the final year), daylight saving ends with the run instead.
    bool close = false;
    if (next < changes.size()) {
      close = changes[next].localBefore > RuleBounds(rule, lastYear + 1).first;
    } else {
      close = lastYear < kLastYear;
    }
    if (close) entries.push_back(EntryOf(changes[last + 1]));
    i = next;
  }
  if (entries.empty()) {
    // A zone without changes keeps one offset from the first year that entries cover.
    stZoneCorr entry;
    entry.Start.Set(1750, 1, 1, 0, 0, 0, true, false);
    const QDateTime now(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc());
    entry.Offset = zone.offsetFromUtc(now) / kSecondsPerDay;
    entries.push_back(entry);
  }
  return entries;
}
