#include "templates/charts/ChartFieldProvider.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "astro/atlas/ZoneRules.h"
#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"
#include "astro/chart/AstroTables.h"
#include "astro/chart/CChart.h"
#include "astro/formula/FormulaScores.h"
#include "core/store/enS.h"
#include "core/text/NumberReaders.h"
#include "core/time/CoordinateTexts.h"
#include "core/time/DateTexts.h"
#include "templates/charts/GlyphFieldText.h"
#include "templates/charts/IChartSource.h"
#include "templates/charts/JpegPictureRtf.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/ExprFormat.h"
#include "templates/expressions/OutputMode.h"
#include "templates/expressions/stFieldRef.h"
#include "templates/tables/CFieldSet.h"

namespace {

// The name keys of the chart fields.
struct FieldKeys {
  // Objects and pictures.
  uint32_t formula = enS::FromText(u"FD");
  uint32_t cosmogram = enS::FromText(u"CS");
  uint32_t picture = enS::FromText(u"PIC");
  // Chart members.
  uint32_t name = enS::FromText(u"NAM");
  uint32_t moment = enS::FromText(u"BDY");
  uint32_t latitude = enS::FromText(u"LAT");
  uint32_t longitude = enS::FromText(u"LON");
  uint32_t place = enS::FromText(u"PLC");
  uint32_t age = enS::FromText(u"LP");
  uint32_t year = enS::FromText(u"BY");
  uint32_t formulaStart = enS::FromText(u"MIN");
  uint32_t formulaEnd = enS::FromText(u"MAX");
  uint32_t zone = enS::FromText(u"HD");
  uint32_t yearRuler = enS::FromText(u"PFY");
  uint32_t weekdayRuler = enS::FromText(u"PFD");
  uint32_t moonQuarter = enS::FromText(u"MP");
  uint32_t lunarDay = enS::FromText(u"MD");
  uint32_t lunarDayStart = enS::FromText(u"MDS");
  uint32_t lunarDayEnd = enS::FromText(u"MDE");
  uint32_t scores = enS::FromText(u"FRC");
  uint32_t body = enS::FromText(u"P");
  // Score sums.
  uint32_t personal = enS::FromText(u"PR");
  uint32_t social = enS::FromText(u"SC");
  uint32_t transpersonal = enS::FromText(u"TU");
  uint32_t centre = enS::FromText(u"CT");
  uint32_t outer = enS::FromText(u"OR");
  uint32_t total = enS::FromText(u"TL");
  // Body members (the score is "FRC" as above, the name "NAM").
  uint32_t glyph = enS::FromText(u"SGN");
  uint32_t sign = enS::FromText(u"HOM");
  uint32_t angle = enS::FromText(u"ANG");
  uint32_t orbit = enS::FromText(u"ORB");
  uint32_t retrograde = enS::FromText(u"RTR");
  uint32_t mark = enS::FromText(u"ORN");
  uint32_t ruler = enS::FromText(u"PPT");
};

const FieldKeys& Keys() {
  static const FieldKeys keys;
  return keys;
}

// Text colours of the RTF templates' colour table.
constexpr uint32_t kRetrogradeColour = 6;
constexpr uint32_t kDirectColour = 2;

constexpr double kDegreesPerRadian = 57.29577951308232;

CJValue Text(std::u16string_view text) {
  CJValue value;
  value.InitTextStr(text);
  return value;
}

CJValue Integer(int64_t number) {
  CJValue value = EmptyValue();
  CJValue::FromInt64(value, number);
  return value;
}

CJValue Real(double number) {
  CJValue value = EmptyValue();
  CJValue::FromDouble(value, number);
  return value;
}

CJValue Flag(bool flag) {
  CJValue value = EmptyValue();
  CJValue::FromBool(value, flag);
  return value;
}

// Shown for a place that could not be computed, as the record window shows it.
constexpr std::u16string_view kNoPosition = u"—";

// A moment as a date value. Automation dates hold only the years 100 to 9999 of the common era:
// another moment is a text, `plain` without a format word, else as the format word gives a date
// (DateModeOfWords) with its era; the word is never applied to the text as a text format.
CJValue Moment(CExprContext& context, const CDateTime& moment, std::u16string_view plain) {
  if (moment.IsAD() && moment.GetYear() >= 100 && moment.GetYear() <= 9999) {
    CJValue value = EmptyValue();
    CJValue::FromDateTime(value, moment);
    return value;
  }
  context.noTextFormat = 1;
  const CTextSplitter& words = context.SourceText();
  if (!words.HasValue(0)) return Text(plain);
  return Text(FormatDateTimeValueInEra(moment, DateModeOfWords(words)));
}

// Whether the chart's bodies are all computed: without one its formula (orbits, sums, period)
// was not built.
bool Computed(const CChart& chart) { return chart.UncomputedBodies == 0; }

// Whether the lunar day is known: it comes from the Sun and the Moon, and its own search may
// have failed on an ephemeris file.
bool LunarDayComputed(const CChart& chart) {
  return (chart.UncomputedBodies & ((1u << kSun) | (1u << kMoon))) == 0 && chart.LunarDay != 0;
}

// Colours are RTF; other documents get none.
void Colour(CExprContext& context, bool retrograde) {
  if (PublishedOutputMode() != TemplateOutputMode::kRtf) return;
  context.coloured = 1;
  context.foregroundColour = retrograde ? kRetrogradeColour : kDirectColour;
}

// A glyph, written as it is and without its format word.
CJValue Glyph(CExprContext& context, uint8_t code) {
  context.rawOutput = 1;
  context.noTextFormat = 1;
  return Text(GlyphFieldText(code));
}

// Format word `n` of the field read as an integer; 0 when missing.
int FormatWordNumber(const CExprContext& context, int n) {
  std::size_t end = 0;
  const int64_t number = ParseIntW(context.SourceText().ItemView(n), end);
  return int(std::clamp<int64_t>(number, -1000000, 1000000));
}

uint8_t SignGlyph(int sign) { return sign >= 0 && sign <= 11 ? SignGlyphCode(sign) : 0; }

// A member of a body whose place could not be computed.
CJValue Uncomputed(uint32_t member, const stFieldRef& ref, CExprContext& context) {
  const FieldKeys& keys = Keys();
  const auto is = [member](uint32_t key) { return enS::Equal(member, key); };
  // The degree is a dash as in the record window; the rest of the place is left empty.
  if (is(keys.angle)) {
    context.noTextFormat = 1;
    return Text(kNoPosition);
  }
  if (is(keys.retrograde)) return Flag(false);
  if (is(keys.sign) || is(keys.scores) || is(keys.orbit) || is(keys.mark) || is(keys.ruler)) {
    return Text(u"");
  }
  return ref.cachedValue;
}

}  // namespace

ChartFieldProvider::ChartFieldProvider(IChartSource& source) : source_(source) {}

CJValue ChartFieldProvider::Provide(stFieldRef& ref, CExprContext& context) {
  const int count = source_.OpenRecordCount();
  if (count <= 0) return ref.cachedValue;
  CFieldSet& fields = GlobalFieldSet();
  int index = fields.RecordPosition();
  if (index < 0 || index >= count) {
    index = std::clamp(source_.ActiveRecordIndex(), 0, count - 1);
    fields.SetRecordPosition(index);
  }
  const FieldKeys& keys = Keys();
  const uint32_t object = ref.path.keys[0];
  const uint32_t member = ref.path.keys[1];
  if (enS::Equal(member, keys.picture)) {
    if (enS::Equal(object, keys.cosmogram)) return Picture(index, true, context);
    if (enS::Equal(object, keys.formula)) return Picture(index, false, context);
    return ref.cachedValue;
  }
  if (!enS::Equal(object, keys.formula)) return ref.cachedValue;
  return ChartMember(source_.RecordChart(index), ref, context);
}

CJValue ChartFieldProvider::ChartMember(const CChart& chart, const stFieldRef& ref,
                                        CExprContext& context) {
  const FieldKeys& keys = Keys();
  const uint32_t member = ref.path.keys[1];
  const auto is = [member](uint32_t key) { return enS::Equal(member, key); };
  if (is(keys.name)) return Text(chart.Name);
  if (is(keys.moment)) {
    return Moment(context, chart.LocalMoment, chart.LocalMoment.Format(true, false));
  }
  if (is(keys.latitude)) return Text(FormatCoordinate(chart.Latitude, u'n', u's'));
  if (is(keys.longitude)) return Text(FormatCoordinate(chart.Longitude, u'e', u'w'));
  if (is(keys.place)) return Text(chart.Place);
  if (is(keys.age)) return Integer(chart.AgeYears());
  // The year and its rulers are those of the local birth date, as the windows show them.
  if (is(keys.year)) return Integer(chart.LocalMoment.GetYear());
  // A span from the century tables needs no ephemeris; a searched one does.
  const bool period = (Computed(chart) || chart.SkyStateIndex >= 0) && !chart.PeriodUncomputed;
  if (is(keys.formulaStart)) return Text(period ? chart.FormulaStart.Format(true, false) : u"");
  if (is(keys.formulaEnd)) return Text(period ? chart.FormulaEnd.Format(true, false) : u"");
  if (is(keys.zone)) return Text(FormatZoneText(chart.EffectiveZoneOffset()));
  if (is(keys.yearRuler)) return Glyph(context, chart.YearRulerGlyphCode());
  if (is(keys.weekdayRuler)) return Glyph(context, chart.WeekdayGlyphCode());
  const bool lunarDay = LunarDayComputed(chart);
  if (is(keys.moonQuarter)) {
    const bool known = lunarDay && chart.MoonQuarter >= 0;
    return Text(known ? GoddessName(chart.MoonQuarter) : u"");
  }
  if (is(keys.lunarDay)) return lunarDay ? Integer(chart.LunarDay) : Text(u"");
  if (is(keys.lunarDayStart) || is(keys.lunarDayEnd)) {
    if (!lunarDay) return Text(u"");
    const CDateTime& bound = is(keys.lunarDayStart) ? chart.LunarDayStart : chart.LunarDayEnd;
    return Moment(context, bound, bound.Format(false, false));
  }
  if (is(keys.scores)) {
    // The sums are those of a formula that is not built without every body.
    if (!Computed(chart)) return Text(u"");
    const FormulaScores sums = SumFormulaScores(chart);
    const uint32_t group = ref.path.keys[2];
    const auto sum = [group](uint32_t key) { return enS::Equal(group, key); };
    if (sum(keys.personal)) return Integer(sums.Personal);
    if (sum(keys.social)) return Integer(sums.Social);
    if (sum(keys.transpersonal)) return Integer(sums.Transpersonal);
    if (sum(keys.centre)) return Integer(sums.Centre);
    if (sum(keys.outer)) return Integer(sums.Outer);
    if (sum(keys.total)) return Integer(sums.Total);
    return ref.cachedValue;
  }
  if (is(keys.body)) return BodyMember(chart, ref, context);
  return ref.cachedValue;
}

CJValue ChartFieldProvider::BodyMember(const CChart& chart, const stFieldRef& ref,
                                       CExprContext& context) {
  const FieldKeys& keys = Keys();
  const PlanetId body = PlanetIdFromKey(ref.path.keys[2]);
  if (body == kNoPlanet) return ref.cachedValue;
  const uint32_t member = ref.path.keys[3];
  const auto is = [member](uint32_t key) { return enS::Equal(member, key); };
  if (body == kFortune) {
    if (is(keys.glyph)) {
      Colour(context, false);
      return Glyph(context, PlanetGlyphCode(kFortune));
    }
    if (is(keys.name)) return Text(PlanetName(kFortune, false));
    // Fortune comes from the Sun, the Moon and the houses.
    if (!Computed(chart)) return Uncomputed(member, ref, context);
    if (is(keys.sign)) return Glyph(context, SignGlyph(chart.FortuneSign));
    if (is(keys.angle)) return Real(chart.FortunePos * kDegreesPerRadian);
    if (is(keys.scores) || is(keys.orbit)) return Integer(0);
    if (is(keys.retrograde)) return Flag(false);
    if (is(keys.mark) || is(keys.ruler)) return Text(u"");
    return ref.cachedValue;
  }
  const PlanetRec& rec = chart.Planet(body);
  const bool computed = (chart.UncomputedBodies & (1u << body)) == 0;
  if (is(keys.glyph)) {
    Colour(context, computed && rec.Retrograde);
    return Glyph(context, PlanetGlyphCode(body));
  }
  if (is(keys.name)) return Text(PlanetName(body, false));
  if (!computed) return Uncomputed(member, ref, context);
  if (is(keys.sign)) return Glyph(context, SignGlyph(rec.Sign));
  if (is(keys.angle)) return Real(rec.PosRad * kDegreesPerRadian);
  if (is(keys.scores)) return Integer(rec.Dignity);
  // The orbits are those of a formula that is not built without every body.
  if (is(keys.orbit)) return Computed(chart) ? Integer(rec.Orbit) : Text(u"");
  if (is(keys.retrograde)) return Flag(rec.Retrograde);
  if (is(keys.mark)) {
    if (!Computed(chart)) return Text(u"");
    Colour(context, rec.Retrograde);
    return Text(rec.MarkText(body));
  }
  if (is(keys.ruler)) {
    Colour(context, rec.Retrograde);
    return Glyph(context, PlanetGlyphCode(rec.Ruler));
  }
  return ref.cachedValue;
}

CJValue ChartFieldProvider::Picture(int index, bool cosmogram, CExprContext& context) {
  context.rawOutput = 1;
  context.noTextFormat = 1;
  if (PublishedOutputMode() != TemplateOutputMode::kRtf) return Text(u"");
  int width = FormatWordNumber(context, 0);
  int height = FormatWordNumber(context, 1);
  std::vector<uint8_t> jpeg;
  if (cosmogram) {
    if (height == 0) height = width;
    if (width == 0) {
      const ChartPixelSize client = source_.CosmogramClientSize(index);
      width = client.width;
      height = client.height;
    }
    const int side = std::min(width, height);
    if (width > 0 && side > 0) jpeg = source_.RenderCosmogram(index, width, side);
  } else {
    if (width == 0) {
      const ChartPixelSize client = source_.FormulaClientSize(index);
      width = client.width;
      height = client.height;
    } else {
      if (height == 0) height = width;
      const ChartPixelSize natural = source_.FormulaNaturalSize(index);
      if (natural.width <= 0 || natural.height <= 0) return Text(u"");
      const double byWidth = double(width) / natural.width;
      const double byHeight = double(height) / natural.height;
      const double scale = byWidth <= 0 ? byHeight : std::min(byWidth, byHeight);
      // The side the scale came from keeps its asked size exactly.
      if (scale != byWidth) width = int(natural.width * scale);
      if (scale != byHeight) height = int(natural.height * scale);
    }
    if (width > 0 && height > 0) jpeg = source_.RenderFormula(index, width, height);
  }
  std::string rtf;
  JpegPictureRtf(jpeg, PublishedTextArea(), rtf);
  return Text(std::u16string(rtf.begin(), rtf.end()));
}
