#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "astro/atlas/CZoneCorrGroup.h"
#include "core/time/CDateTime.h"

// Whether the default daylight-saving rule (1 April 00:00 .. 1 October 00:00) holds at the
// local moment.
bool DefaultDstAt(const CDateTime& moment);
// `offset` (days) plus one hour under the default rule.
double OffsetWithDefaultDst(double offset, const CDateTime& moment);
// Local mean time of `longitude` (degrees, east positive) plus one hour under the default
// rule, days.
double LmtWithDefaultDst(double longitude, const CDateTime& moment);
// The loaded correction group with id `id`, or null.
const CZoneCorrGroup* FindZoneGroup(uint32_t id);
// The offset from Universal Time (days) of a local moment by zone mode: 0 the stated
// `offset`; -1 the stated offset (or, with "Solar Time" and a longitude other than 0, local
// mean time) under the default rule; n correction group n, else the first loaded group, else
// the stated offset.
double EffectiveZoneOffsetFor(int32_t zoneMode, double offset, double longitude,
                              const CDateTime& moment);
// "+3:00", "-0:30": the offset's sign, then whole hours and minutes of its absolute value,
// rounded to the nearest minute with halves away from zero. `offset` in days.
std::u16string FormatZoneText(double offset);
// The offset (days) of a zone typed by the user: negative when the text, after leading blanks,
// starts with "-"; the hours are the digits' value limited to 0 … 12, the minutes the integer
// after the first ":" (0 when there is none or it lies outside 0 … 59): "-3:30" gives
// -3.5/24, "15" 12/24, "5:75" 5/24.
double TypedZoneOffset(std::u16string_view text);
// The typed zone moved one hour (`delta` below 0 adds an hour, else one is taken off) into
// `offset` (days); false, `offset` untouched, when the signed hours are 12 and an hour would be
// added, or below -11 and one would be taken off.
bool SteppedZoneOffset(std::u16string_view text, int delta, double& offset);
