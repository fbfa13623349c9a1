#pragma once

#include <string_view>

class CChart;
class QPainter;
class QRect;

// Shown in place of the formula and the cosmogram while the ephemeris could not compute a
// chart's bodies: on screen, on the printed page, in pictures and in reports.
inline constexpr std::u16string_view kUncomputedText =
    u"Карта не может быть рассчитана: файлы эфемерид программы повреждены, исправной копии "
    u"нет. Положения планет не показаны.";
// The same for a moment beyond the reach of the ephemeris files, where nothing is damaged.
inline constexpr std::u16string_view kBeyondEphemerisText =
    u"Карта не может быть рассчитана: момент лежит за пределами эфемерид программы. Положения "
    u"планет не показаны.";

// True while any body of `chart` could not be computed.
bool ChartUncomputed(const CChart& chart);
// The notice of an uncomputed `chart`: kBeyondEphemerisText when no file reaches its moment,
// else kUncomputedText.
std::u16string_view UncomputedText(const CChart& chart);

// Draws the notice of `chart` in black, wrapped and centred in `area` (device pixels), in the
// largest font up to a thirtieth of the area's width that fits it.
void DrawUncomputedNotice(QPainter& painter, const QRect& area, const CChart& chart);
