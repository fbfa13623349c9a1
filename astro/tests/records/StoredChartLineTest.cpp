// Chart lines as the reference base stores them: read through CPersonRecord::Read, every field
// of the chart compared with what the reader gave these lines before it read them in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "astro/atlas/AtlasTables.h"
#include "astro/chart/AstroOptions.h"
#include "astro/chart/CodeAlphabet.h"
#include "astro/records/CPersonRecord.h"
#include "astro/tests/ChartLineExpect.h"
#include "astro/tests/ChartLineFixture.h"
#include "core/bits/BlockIo.h"
#include "core/bits/CMemoryByteReader.h"
#include "core/bits/CMemoryByteWriter.h"
#include "core/text/CodePage1251.h"

namespace {

using chartline::kThird;
using chartline::Utf8;

// Solar time and the atlas zone groups live outside the chart, so another test in the same process
// could leave them changed. Each test therefore starts with the first off and the second empty.
// With no groups loaded, the "atlas group" case, whose text names mode 7, ends with the offset
// written in the line itself.
class StoredChartLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions().SolarTime = false;
    AtlasZoneGroups().clear();
  }
};

// A record as the reference base stores it: four indices, then the line's length and bytes.
std::vector<uint8_t> StoredRecord(const std::string& line) {
  CMemoryByteWriter out;
  // Four different values, 0 to 3, let ReadStored notice two indices being swapped: it expects
  // them back as name, text, picture and notes, in that order.
  for (int i = 0; i < 4; ++i) WriteU32(out, uint32_t(i));
  // The length counts bytes, so `line` must already be encoded. ReadStored passes it through
  // ToCp1251 first, which gives one byte for each character of these lines.
  WriteU32(out, uint32_t(line.size()));
  WriteBytes(out, line.data(), line.size());
  return out.Bytes();
}

// Gives a double a form that is short where possible and exact in every case. A value prints as a
// count of thirds only if that count times kThird gives back the very same double. Otherwise it
// prints with 17 significant digits, enough to tell any two doubles apart. So two different values
// can't share one text and hide a changed last bit.
std::string Number(double value) {
  char text[40];
  const double thirds = value / kThird;
  // Zero is kept out so that it prints as "0" and not "0t". The last condition is the strict one:
  // 0.26179938779914941 is 15 degrees, nominally 45 thirds, yet it appears in full in the tables
  // below because the product differs from it in the last bits.
  if (value != 0 && thirds == std::round(thirds) && std::fabs(thirds) <= 100 &&
      std::round(thirds) * kThird == value) {
    std::snprintf(text, sizeof text, "%dt", int(std::round(thirds)));
  } else {
    std::snprintf(text, sizeof text, "%.17g", value);
  }
  return text;
}

// Appends "name=value " when the two values differ and nothing when they are equal. Only the value
// from `got` is shown, so the reader of a result must know which chart served as `base`. The
// comparison is exact even for floating point, and a NaN always counts as a difference because it
// is unequal to itself.
template <class T>
void Differ(std::string& out, const char* name, const T& got, const T& base) {
  if (got == base) return;
  out += name;
  out += '=';
  if constexpr (std::is_same_v<T, std::u16string>) {
    out += '"' + Utf8(got) + '"';
  } else if constexpr (std::is_floating_point_v<T>) {
    out += Number(got);
  } else {
    // Integers, flags and enumerations all end here, so a flag that was set prints as 1 and a
    // cleared one as 0.
    out += std::to_string(int64_t(got));
  }
  // The blank after each item is a separator that ChangedFields has to cut off at the end of a
  // body and at the end of the whole text.
  out += ' ';
}

// Every field of `chart` (its ephemeris scratch aside) that differs from that of `fresh`, as
// "name=value" items: angles in thirds of a degree ("45t") where they are whole thirds.
std::string ChangedFields(const CChart& chart, const CChart& fresh) {
  // The order of the Differ calls below is the order of items in every expected string, bodies
  // first and chart fields after them. Moving a call, or adding one for a field that the reader
  // changes, means editing those strings too.
  std::string out;
  for (int i = 0; i < kPlanetCount; ++i) {
    const PlanetRec& g = chart.Planets[i];
    const PlanetRec& b = fresh.Planets[i];
    std::string body;
    Differ(body, "o", g.Orbit, b.Orbit);
    Differ(body, "d", g.Dignity, b.Dignity);
    Differ(body, "c", g.CentreGroup, b.CentreGroup);
    Differ(body, "s", g.Sign, b.Sign);
    Differ(body, "u", g.Ruler, b.Ruler);
    Differ(body, "r", g.Retrograde, b.Retrograde);
    Differ(body, "p", g.PosRad, b.PosRad);
    Differ(body, "deg", g.PosDeg, b.PosDeg);
    Differ(body, "v", g.Speed, b.Speed);
    Differ(body, "z", g.Zone, b.Zone);
    Differ(body, "e", g.ChainEnd, b.ChainEnd);
    Differ(body, "g", g.Digit, b.Digit);
    Differ(body, "x", g.Column, b.Column);
    Differ(body, "y", g.Row, b.Row);
    Differ(body, "a", g.SecondAngle, b.SecondAngle);
    Differ(body, "n", g.OrbitCount, b.OrbitCount);
    Differ(body, "name", g.EnglishName, b.EnglishName);
    // All four spare cells share one item name, so a difference shows that some cell changed and
    // to what, but not which one.
    for (int k = 0; k < 4; ++k) Differ(body, "spare", g.Spare[size_t(k)], b.Spare[size_t(k)]);
    // A body without differences is left out entirely, which is why kCells starts at 1 and has no
    // entry for body 0. The substr drops the blank left by the last Differ, giving "4[y=3] "
    // rather than "4[y=3 ] ".
    if (!body.empty()) out += std::to_string(i) + "[" + body.substr(0, body.size() - 1) + "] ";
  }
  Differ(out, "Name", chart.Name, fresh.Name);
  Differ(out, "Moment", chart.LocalMoment.GetRaw(), fresh.LocalMoment.GetRaw());
  Differ(out, "JD", chart.JulianDayUT, fresh.JulianDayUT);
  Differ(out, "Zone", chart.ZoneOffset, fresh.ZoneOffset);
  Differ(out, "Mode", chart.ZoneMode, fresh.ZoneMode);
  Differ(out, "Lat", chart.Latitude, fresh.Latitude);
  Differ(out, "Lon", chart.Longitude, fresh.Longitude);
  Differ(out, "Place", chart.Place, fresh.Place);
  Differ(out, "Sex", chart.Sex, fresh.Sex);
  Differ(out, "Levels", chart.LevelCount, fresh.LevelCount);
  Differ(out, "From", chart.FormulaStart.GetRaw(), fresh.FormulaStart.GetRaw());
  Differ(out, "To", chart.FormulaEnd.GetRaw(), fresh.FormulaEnd.GetRaw());
  Differ(out, "Sky", chart.SkyStateIndex, fresh.SkyStateIndex);
  Differ(out, "LunarFrom", chart.LunarDayStart.GetRaw(), fresh.LunarDayStart.GetRaw());
  Differ(out, "LunarTo", chart.LunarDayEnd.GetRaw(), fresh.LunarDayEnd.GetRaw());
  Differ(out, "Lunar", chart.LunarDay, fresh.LunarDay);
  Differ(out, "Quarter", chart.MoonQuarter, fresh.MoonQuarter);
  Differ(out, "Void", chart.MoonVoid, fresh.MoonVoid);
  Differ(out, "VoidFrom", chart.MoonVoidStart.GetRaw(), fresh.MoonVoidStart.GetRaw());
  Differ(out, "VoidTo", chart.MoonVoidEnd.GetRaw(), fresh.MoonVoidEnd.GetRaw());
  Differ(out, "FortuneSign", chart.FortuneSign, fresh.FortuneSign);
  Differ(out, "FortunePos", chart.FortunePos, fresh.FortunePos);
  Differ(out, "Tail", chart.TailText, fresh.TailText);
  Differ(out, "TailPos", chart.TailPositions, fresh.TailPositions);
  Differ(out, "Flag", chart.TailFlag, fresh.TailFlag);
  Differ(out, "Type", chart.Type, fresh.Type);
  // An empty result means that nothing differs, as in the "cut in section A" case, and pop_back on
  // an empty string is undefined, hence the test.
  if (!out.empty()) out.pop_back();
  return out;
}

// The sections of a whole stored line (the chart line without its prefix and name).
constexpr std::u16string_view kA = u"[AG0P|{\\3:7E7S";
// Sections A and B take effect together: nine characters of A alone change no field, while A
// followed by B fills the bodies listed in kBodiesAB.
constexpr std::u16string_view kB = u"EjDAf{A0lyIMGUhFJik`B1c2HoLP";
// This section supplies the moment, the zone offset and whole degrees of latitude and longitude.
// It counts only when complete: the "cut in section C" case stops after five of the ten characters
// and gets none of them.
constexpr std::u16string_view kC = u"J]3E7UR0tb";
// Adds the z, e and g items of the bodies, again only when complete. With six characters of it the
// result equals that of a line ending after section C.
constexpr std::u16string_view kD = u"HX035t{CYu<|CY";
// The first character sets the width of the cells that follow. The "positions of width 0" case
// replaces just that character and loses every cell, and the tail after them as well.
constexpr std::u16string_view kE = u"A001CC0KU30U0e0o0y0+{,0?0@0°0";
// Must stay equal to kA, kB, kC and kD joined. The cases use both forms, and an edit to one
// section alone would make them disagree.
constexpr std::u16string_view kHead =
    u"[AG0P|{\\3:7E7SEjDAf{A0lyIMGUhFJik`B1c2HoLPJ]3E7UR0tbHX035t{CYu<|CY";

// The place text with its length character.
std::u16string Prefixed(std::u16string_view text) {
  // The count is in UTF-16 units and equals the number of stored bytes, as each character used
  // here takes one byte in the code page. "Москва;55n45;37e30;0;+03:00:00" has 30 characters, so
  // the result is 31 long.
  return std::u16string(1, CodeChar(int(text.size()))) + std::u16string(text);
}

// What the reader makes of the bodies from sections A and B, from A, B and D, and of the cells
// from section E.
const std::string kBodiesAB =
    "0[o=0 d=6 c=1 s=4 u=0 p=0.26179938779914941] 1[o=1 d=3 s=3 u=1 p=10t] 2[o=2 d=2 s=5 u=2 r=1 "
    "p=89t] 3[o=0 s=0 u=4] 4[o=3 d=4 s=11 u=8 r=1 p=60t] 5[o=0 d=6 c=2 s=8 u=5 p=22t] 6[o=0 d=5 "
    "c=2 s=6 u=3 p=30t] 7[o=0 c=2 s=7 u=9 r=1 p=15t] 8[o=0 d=3 s=9 u=6 p=44t] 9[o=10 d=6 s=10 u=7 "
    "r=1 p=88t] 10[o=1 s=1 u=3 p=1t] 11[o=2 s=2 u=2 r=1 p=2t] 12[o=1 s=7 u=9 "
    "p=0.29088820866572157] 13[o=4 s=11 u=8 p=0.14544410433286079]";
const std::string kBodiesABD =
    "0[o=0 d=6 c=1 s=4 u=0 p=0.26179938779914941 e=0 g=1] 1[o=1 d=3 s=3 u=1 p=10t e=0 g=2] 2[o=2 "
    "d=2 s=5 u=2 r=1 p=89t e=0 g=3] 3[o=0 s=0 u=4 z=1 e=3 g=4] 4[o=3 d=4 s=11 u=8 r=1 p=60t e=0 "
    "g=5] 5[o=0 d=6 c=2 s=8 u=5 p=22t e=5 g=6] 6[o=0 d=5 c=2 s=6 u=3 p=30t e=5 g=7] 7[o=0 c=2 s=7 "
    "u=9 r=1 p=15t e=5 g=8] 8[o=0 d=3 s=9 u=6 p=44t z=1 e=8 g=9] 9[o=10 d=6 s=10 u=7 r=1 p=88t z=1 "
    "e=9] 10[o=1 s=1 u=3 p=1t g=1] 11[o=2 s=2 u=2 r=1 p=2t g=2] 12[o=1 s=7 u=9 "
    "p=0.29088820866572157 g=3] 13[o=4 s=11 u=8 p=0.14544410433286079 g=4] Moment=670096455552 "
    "JD=2446138.6875 Zone=0.125 Lat=55 Lon=37";
// These items are differences from the chart of kHead, so the string fits only cases with
// `afterHead` set.
const std::string kCells =
    "1[y=1 a=12t] 2[x=1 y=2] 3[x=2 a=30t] 4[y=3] 5[x=3] 6[x=4] 7[x=5] 8[x=6] 9[x=7 y=1 a=89t] "
    "10[x=7 y=2] 11[x=8 y=1] 12[x=8 y=2] 13[x=9 y=9]";

// With `afterHead` the expected text holds only what the line adds to or changes in the chart of
// kHead. That keeps most rows short and also shows a value going back: "Zone=0" there means that
// the offset 0.125 was replaced by zero.
struct Case {
  const char* what;
  std::u16string line;
  std::string fields;  // ChangedFields after reading: against a new chart, or with `afterHead`
  bool afterHead;      // ... against the chart read from kHead alone
};

// The rows go through the line from its start: cuts inside and after each section, then the place
// text with odd separators, quotes, coordinates and zones, then characters at the ends of the
// range, and last the cells and the tail. Place items go by position, empty ones included. In
// "extra separators" the empty second item leaves the latitude at 55, and "56n51" lands in the
// longitude, where only 56 is taken.
std::vector<Case> Cases() {
  // A string rather than a view, because the rows build their lines with operator+, which
  // std::u16string has for strings and literals but u16string_view does not.
  const std::u16string head(kHead);
  // Its offset of three hours equals the 0.125 that kHead already gave, so rows using it expect
  // Lat, Lon and Place but no Zone or JD item. Cutting it to 12 characters leaves the length
  // character and "Москва;55n4"; the text is then shorter than announced and none of it is taken.
  const std::u16string place = Prefixed(u"Москва;55n45;37e30;0;+03:00:00");
  // Some numbers, worked out: minutes are divided by 60 without a limit, so "999999999n99" is
  // 999999999 + 1.65. Larger degrees stop at 2147483647, which with 99999 minutes gives
  // 2147485313.65. Zone seconds don't count: "+99:99:99" is 100.65 hours, or 4.19375 days. An
  // afternoon marker adds twelve hours, so "+ 07:15 pm" is 19.25 / 24. In the tail, only flag 1
  // sets Flag and TailPos; flags 0 and 7 still keep the text.
  return {
      {"whole line", head + u"1" + place + std::u16string(kE) + u"1QFCS0A0A0A",
       kCells + " Lat=55.75 Lon=37.5 Place=\"Москва\" Sex=1 Tail=\"QFCS0A0A0A\" "
                "TailPos=\"A001CC0KU30U0e0o0y0+{,0?0@0°0\" Flag=1",
       true},
      {"cut in section A", std::u16string(kA.substr(0, 9)), "", false},
      {"sections A and B", std::u16string(kA) + std::u16string(kB), kBodiesAB, false},
      {"cut in section C", std::u16string(kA) + std::u16string(kB) + u"J]3E7", kBodiesAB, false},
      {"up to section C", std::u16string(kA) + std::u16string(kB) + std::u16string(kC),
       kBodiesAB + " Moment=670096455552 JD=2446138.6875 Zone=0.125 Lat=55 Lon=37", false},
      {"section D cut short",
       std::u16string(kA) + std::u16string(kB) + std::u16string(kC) + u"HX035t",
       kBodiesAB + " Moment=670096455552 JD=2446138.6875 Zone=0.125 Lat=55 Lon=37", false},
      {"up to section D", head, kBodiesABD, false},
      {"up to the sex", head + u"2", "Sex=2", true},
      {"place cut inside", head + u"1" + place.substr(0, 12), "Sex=1", true},
      {"place without positions", head + u"1" + place, "Lat=55.75 Lon=37.5 Place=\"Москва\" Sex=1",
       true},
      {"empty place", head + u"0" + u"0" + std::u16string(kE) + u"0", kCells, true},
      {"leading separator",
       head + u"1" + Prefixed(u";55s30;120w15;3;-05:30:00") + std::u16string(kE),
       kCells +
           " JD=2446139.0416666665 Zone=-0.22916666666666666 Mode=3 Lat=-55.5 Lon=-120.25 Sex=1",
       true},
      {"extra separators",
       head + u"1" + Prefixed(u"Тверь;;56n51;;35e55;;0;+04:00:00;BC;лишнее;;") +
           std::u16string(kE) + u"1хвост",
       kCells + " JD=2446138.565972222 Zone=0.24652777777777779 Lon=56 Place=\"Тверь\" Sex=1 "
                "Tail=\"хвост\" TailPos=\"A001CC0KU30U0e0o0y0+{,0?0@0°0\" Flag=1",
       true},
      {"absent items", head + u"1" + Prefixed(u"Тула;#;37e37;#;#") + std::u16string(kE),
       kCells + " Lon=37.616666666666667 Place=\"Тула\" Sex=1", true},
      {"before the era",
       head + u"1" + Prefixed(u"Рим;41n54;12e29;0;+01:00:00;BC") + std::u16string(kE),
       kCells + " Moment=403741374336 JD=996474.76092636003 Zone=0.041666666666666664 "
                "Lat=41.899999999999999 Lon=12.483333333333333 Place=\"Рим\" Sex=1",
       true},
      {"era marker in lower case", head + u"1" + Prefixed(u"Рим;41n54;12e29;0;+01:00:00;bc"),
       "JD=2446138.7708333335 Zone=0.041666666666666664 Lat=41.899999999999999 "
       "Lon=12.483333333333333 Place=\"Рим\" Sex=1",
       true},
      {"quoted place name",
       head + u"1" + Prefixed(u"посёлок \"Красный Октябрь\";55n45;37e30;0;+03:00:00") +
           std::u16string(kE),
       kCells + " Lat=55.75 Lon=37.5 Place=\"посёлок \"Красный Октябрь\"\" Sex=1", true},
      {"quotes around a separator",
       head + u"1" + Prefixed(u"\"Ям;ское\";54n10;33e20;0;+03:00:00") + std::u16string(kE),
       kCells + " Lat=54.166666666666664 Lon=33.333333333333336 Place=\"Ям;ское\" Sex=1", true},
      {"quote at the end", head + u"1" + Prefixed(u"Орёл;52n58;36e04;0;+03:00:00\""),
       "Lat=52.966666666666669 Lon=36.06666666666667 Place=\"Орёл\" Sex=1", true},
      {"lone quote", head + u"1" + Prefixed(u"Ор\"ёл;52n58;36e04;0;+03:00:00"),
       "Lat=52.966666666666669 Lon=36.06666666666667 Place=\"Ор\"ёл\" Sex=1", true},
      {"non-ASCII names",
       head + u"2" +
           Prefixed(u"Йошкар-Ола «Центр» №5, ул. Ёлкина — дом 1;56с38;47в53;0;+03:00:00") +
           std::u16string(kE) + u"1заметка «ё» №2",
       kCells + " Lat=56.633333333333333 Lon=47.883333333333333 Place=\"Йошкар-Ола «Центр» №5, ул. "
                "Ёлкина — дом 1\" Sex=2 Tail=\"заметка «ё» №2\" "
                "TailPos=\"A001CC0KU30U0e0o0y0+{,0?0@0°0\" Flag=1",
       true},
      {"Cyrillic direction letters", head + u"1" + Prefixed(u"Лима;12ю03;77з02;0;-05:00:00"),
       "JD=2446139.0208333335 Zone=-0.20833333333333334 Lat=-12.050000000000001 "
       "Lon=-77.033333333333331 Place=\"Лима\" Sex=1",
       true},
      {"signed coordinates", head + u"1" + Prefixed(u"X;-33.52;-70,40;0;+00:00:00"),
       "JD=2446138.8125 Zone=0 Lat=-33.866666666666667 Lon=-70.666666666666671 Place=\"X\" Sex=1",
       true},
      {"double minus", head + u"1" + Prefixed(u"X;--5;-;0;+"),
       "JD=2446138.8125 Zone=0 Place=\"X\" Sex=1", true},
      {"extreme numbers",
       head + u"1" + Prefixed(u"X;999999999n99;99999999999e99999;99999999999;+99:99:99"),
       "JD=2446134.6187499999 Zone=4.1937500000000005 Mode=2147483647 Lat=1000000000.65 "
       "Lon=2147485313.6500001 Place=\"X\" Sex=1",
       true},
      {"smallest zone mode", head + u"1" + Prefixed(u"X;0n0;0e0;-99999999999;-23:59:59"),
       "JD=2446139.8118055556 Zone=-0.99930555555555556 Mode=-2147483648 Lat=0 Lon=0 Place=\"X\" "
       "Sex=1",
       true},
      {"zone by its rule",
       head + u"1" + Prefixed(u"Москва;55n45;37e30;-1;+04:00:00") + std::u16string(kE),
       kCells + " JD=2446138.6458333335 Zone=0.16666666666666666 Mode=-1 Lat=55.75 Lon=37.5 "
                "Place=\"Москва\" Sex=1",
       true},
      {"atlas group",
       head + u"1" + Prefixed(u"Москва;55n45;37e30;7;+03:00:00") + std::u16string(kE),
       kCells + " Mode=7 Lat=55.75 Lon=37.5 Place=\"Москва\" Sex=1", true},
      {"short zone texts", head + u"1" + Prefixed(u"X;1n1;1e1;0;+5"),
       "JD=2446138.6041666665 Zone=0.20833333333333334 Lat=1.0166666666666666 "
       "Lon=1.0166666666666666 Place=\"X\" Sex=1",
       true},
      {"zone of four digits", head + u"1" + Prefixed(u"X;1n1;1e1;0;-0530"),
       "JD=2446139.0416666665 Zone=-0.22916666666666666 Lat=1.0166666666666666 "
       "Lon=1.0166666666666666 Place=\"X\" Sex=1",
       true},
      {"zone with a time marker", head + u"1" + Prefixed(u"X;1n1;1e1;0;+ 07:15 pm"),
       "JD=2446138.0104166665 Zone=0.80208333333333337 Lat=1.0166666666666666 "
       "Lon=1.0166666666666666 Place=\"X\" Sex=1",
       true},
      {"zone mode with letters", head + u"1" + Prefixed(u"X;1n1;1e1; 12abc;+01:00:00"),
       "JD=2446138.7708333335 Zone=0.041666666666666664 Lat=1.0166666666666666 "
       "Lon=1.0166666666666666 Place=\"X\" Sex=1",
       true},
      {"letters outside the alphabet",
       u"Ж\u0001 ЯAAAAAAAAAAAM0z5я\u00a0~~~~~~~~~~~~~~~~~~~~~~~~±±±±±±±±±±±±±±±±±±±±±±±±",
       "0[o=0 s=0 u=4 p=22t z=1 e=10 g=10] 1[o=0 p=0.35488361457218032 e=0] 2[o=0 e=10 g=10] 3[o=0 "
       "p=0.53523430394492777 e=0] 4[o=1 d=3 p=0.53523430394492777 z=1 e=10 g=10] 5[o=1 d=3 "
       "p=0.53523430394492777 z=1 e=0] 6[o=1 d=3 p=0.53523430394492777 e=10 g=10] 7[o=1 d=3 "
       "p=0.53523430394492777 e=0] 8[o=1 d=3 p=0.53523430394492777 e=10 g=10] 9[o=1 d=3 "
       "p=0.53523430394492777 z=1 e=0] 10[o=1 d=3 p=0.53523430394492777 g=10] 11[o=1 d=3 "
       "p=0.53523430394492777] 12[o=1 d=3 p=0.53523430394492777 g=10] 13[o=1 d=3 "
       "p=0.53523430394492777] Moment=899246165696 JD=3693366.3743055556 Zone=3.1666666666666665 "
       "Lat=10100 Lon=100 Sex=100",
       false},
      {"highest date characters",
       std::u16string(kA) + std::u16string(kB) + u"±±±±±±±±±±" + std::u16string(kD) + u"±",
       "0[o=0 d=6 c=1 s=4 u=0 p=0.26179938779914941 e=0 g=1] 1[o=1 d=3 s=3 u=1 p=10t e=0 g=2] "
       "2[o=2 d=2 s=5 u=2 r=1 p=89t e=0 g=3] 3[o=0 s=0 u=4 z=1 e=3 g=4] 4[o=3 d=4 s=11 u=8 r=1 "
       "p=60t e=0 g=5] 5[o=0 d=6 c=2 s=8 u=5 p=22t e=5 g=6] 6[o=0 d=5 c=2 s=6 u=3 p=30t e=5 g=7] "
       "7[o=0 c=2 s=7 u=9 r=1 p=15t e=5 g=8] 8[o=0 d=3 s=9 u=6 p=44t z=1 e=8 g=9] 9[o=10 d=6 s=10 "
       "u=7 r=1 p=88t z=1 e=9] 10[o=1 s=1 u=3 p=1t g=1] 11[o=2 s=2 u=2 r=1 p=2t g=2] 12[o=1 s=7 "
       "u=9 p=0.29088820866572157 g=3] 13[o=4 s=11 u=8 p=0.14544410433286079 g=4] "
       "Moment=899246165696 JD=3693366.3743055556 Zone=3.1666666666666665 Lat=10100 Lon=100 "
       "Sex=100",
       false},
      {"lowest date characters",
       std::u16string(kA) + std::u16string(kB) + u"0000000000" + std::u16string(kD),
       "0[o=0 d=6 c=1 s=4 u=0 p=0.26179938779914941 e=0 g=1] 1[o=1 d=3 s=3 u=1 p=10t e=0 g=2] "
       "2[o=2 d=2 s=5 u=2 r=1 p=89t e=0 g=3] 3[o=0 s=0 u=4 z=1 e=3 g=4] 4[o=3 d=4 s=11 u=8 r=1 "
       "p=60t e=0 g=5] 5[o=0 d=6 c=2 s=8 u=5 p=22t e=5 g=6] 6[o=0 d=5 c=2 s=6 u=3 p=30t e=5 g=7] "
       "7[o=0 c=2 s=7 u=9 r=1 p=15t e=5 g=8] 8[o=0 d=3 s=9 u=6 p=44t z=1 e=8 g=9] 9[o=10 d=6 s=10 "
       "u=7 r=1 p=88t z=1 e=9] 10[o=1 s=1 u=3 p=1t g=1] 11[o=2 s=2 u=2 r=1 p=2t g=2] 12[o=1 s=7 "
       "u=9 p=0.29088820866572157 g=3] 13[o=4 s=11 u=8 p=0.14544410433286079 g=4] "
       "Moment=536875237376 JD=1721058.4947504704 Zone=-1",
       false},
      {"positions of width 0", head + u"1" + place + u"0" + std::u16string(kE.substr(1)) + u"1tail",
       "Lat=55.75 Lon=37.5 Place=\"Москва\" Sex=1", true},
      {"positions cut short", head + u"1" + place + std::u16string(kE.substr(0, 8)),
       "1[y=1 a=12t] 2[x=1 y=2] 3[x=2] Lat=55.75 Lon=37.5 Place=\"Москва\" Sex=1", true},
      {"wide positions", head + u"1" + place + u"±±±±±±±±±±±±±±±±±±±±±±±±±±±±±",
       "0[x=1 a=0.58177641733144314] 1[x=1 a=0.58177641733144314] 2[x=1 a=0.58177641733144314] "
       "3[x=1 a=0.58177641733144314] 4[x=1 a=0.58177641733144314] 5[x=1 a=0.58177641733144314] "
       "6[x=1 a=0.58177641733144314] 7[x=1 a=0.58177641733144314] 8[x=1 a=0.58177641733144314] "
       "9[x=1 a=0.58177641733144314] 10[x=1 a=0.58177641733144314] 11[x=1 a=0.58177641733144314] "
       "12[x=1 a=0.58177641733144314] 13[x=1 a=0.58177641733144314] Lat=55.75 Lon=37.5 "
       "Place=\"Москва\" Sex=1 Levels=100",
       true},
      {"tail without its flag", head + u"1" + place + std::u16string(kE),
       kCells + " Lat=55.75 Lon=37.5 Place=\"Москва\" Sex=1", true},
      {"tail flag 0", head + u"1" + place + std::u16string(kE) + u"0a;b\"c",
       kCells + " Lat=55.75 Lon=37.5 Place=\"Москва\" Sex=1 Tail=\"a;b\"c\"", true},
      {"tail flag other", head + u"1" + place + std::u16string(kE) + u"7;;",
       kCells + " Lat=55.75 Lon=37.5 Place=\"Москва\" Sex=1 Tail=\";;\"", true},
  };
}

// The record read from the stored form of `line`.
CPersonRecord ReadStored(std::u16string_view line) {
  const std::vector<uint8_t> bytes = StoredRecord(ToCp1251(line));
  CMemoryByteReader in(bytes);
  CPersonRecord record;
  // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
  // value. Read must report success even for the lines cut short: an incomplete line yields fewer
  // fields, not a failed record.
  EXPECT_TRUE(record.Read(in));
  EXPECT_EQ(record.NameIndex, 0);
  EXPECT_EQ(record.TextIndex, 1);
  EXPECT_EQ(record.PictureIndex, 2);
  EXPECT_EQ(record.NotesIndex, 3);
  // The whole stored length has to be consumed even where the fields end early; otherwise the next
  // record in a base would start at the wrong byte.
  EXPECT_EQ(in.Remaining(), 0u);
  return record;
}

TEST_F(StoredChartLineTest, EveryFieldIsReadAsBefore) {
  const CChart fresh;
  // Read through the same path as the cases, so differences against it come only from what follows
  // the head in a line. The "up to section D" case checks this chart itself against a new one.
  const CChart head = ReadStored(kHead).Chart;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::string got = ChangedFields(ReadStored(c.line).Chart, c.afterHead ? head : fresh);
    // On failure the message prints the result in the shape of a table row, ready to compare with
    // the row in Cases.
    EXPECT_EQ(got, c.fields) << "      {\"" << c.what << "\", ..., \"" << got << "\"},";
  }
}

// Charts written as the reference base stores them read back with every field the line carries,
// and written again give the same bytes.
TEST_F(StoredChartLineTest, WrittenRecordsReadBackTheSame) {
  // `change` edits a fixture chart before it is written. `place` is kept apart from it because
  // writing alters the text: a double quote becomes a single one and a semicolon a colon, so the
  // name read back can differ from the name set.
  struct Variant {
    const char* what;
    std::function<void(CChart&)> change;
    std::u16string place;  // as the line holds it
  };
  const std::vector<Variant> variants = {
      {"fixture", [](CChart&) {}, u"Москва"},
      {"quote and separator in the place", [](CChart& c) { c.Place = u"посёлок \"Ям;ское\""; },
       u"посёлок 'Ям:ское'"},
      {"non-ASCII place and tail",
       [](CChart& c) {
         c.Place = u"Йошкар-Ола «Центр» №5";
         // The semicolon and the quote may stay here: the tail runs to the end of the line, so it
         // has no separator to protect.
         c.TailText = u"заметка «ё» — №2;\"";
       },
       u"Йошкар-Ола «Центр» №5"},
      {"before the era",
       [](CChart& c) { c.SetMoment(chartline::At(44, 3, 15, 11, 0, false), 1.0 / 24.0); },
       u"Москва"},
      {"south and west",
       [](CChart& c) {
         // Both values are whole minutes, 33 degrees 30 and 70 degrees 45, so a form in degrees
         // and minutes loses nothing.
         c.Latitude = -33.5;
         c.Longitude = -70.75;
         // One minute before midnight at four hours west puts universal time at 03:59 on the first
         // of January, so day, month and year all roll over between the local moment and the
         // Julian day.
         c.SetMoment(chartline::At(2024, 12, 31, 23, 59), -4.0 / 24.0);
       },
       u"Москва"},
      {"zone by its rule", [](CChart& c) { c.ZoneMode = -1; }, u"Москва"},
      {"no tail flag",
       [](CChart& c) {
         c.TailFlag = false;
         // The positions text is read back only with tail flag 1, so leaving it filled here would
         // make the written and read charts differ.
         c.TailPositions.clear();
       },
       u"Москва"},
      {"long tail", [](CChart& c) { c.TailText = std::u16string(3800, u'ж'); }, u"Москва"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    CPersonRecord written(chartline::FixtureChart());
    v.change(written.Chart);
    // Any value other than the default shows that the index passes through the record itself.
    written.NameIndex = 7;
    CMemoryByteWriter out;
    ASSERT_TRUE(written.Write(out));
    CMemoryByteReader in(out.Bytes());
    CPersonRecord read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(read.NameIndex, 7);
    chartline::ExpectLineFields(written.Chart, read.Chart, false, v.place);
    CMemoryByteWriter again;
    ASSERT_TRUE(read.Write(again));
    // Comparing bytes also covers what ExpectLineFields may leave aside. It holds for the altered
    // place too, because the text read back has no quote or semicolon left to replace.
    EXPECT_EQ(again.Bytes(), out.Bytes());
  }
}

}  // namespace
