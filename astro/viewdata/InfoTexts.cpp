/*
 * Builds the tree of titled text nodes that interprets a chart, and flattens it into numbered
 * text. BuildInfoTree adds the group nodes, gives each body its status text, then appends the INFO
 * files that fit the body's state. Both file readers take text from the passed loader, split it
 * into lines and append to a `current` node that "#" lines redirect. Conditional lines of a planet
 * file are checked against the chart through InfoCondition. Nodes are owned by their parent
 * through unique_ptr, so node pointers stay good while siblings are added.
 */
#include "astro/viewdata/InfoTexts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/aspects/VoidMoonQueries.h"
#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"
#include "astro/chart/AstroNumbers.h"
#include "astro/chart/CChart.h"
#include "astro/sky/CenturyTableRange.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/viewdata/TableOps.h"
#include "core/text/CTextSplitter.h"
#include "core/text/Format.h"

namespace {

constexpr char16_t kBreak[] = u"\r\n";
// Bodies that rule signs and stand on orbits.
constexpr int kOrbitBodies = 10;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The result is a view into the caller's characters, so it must not outlive them.
std::u16string_view Trimmed(std::u16string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

// The directive word after "#" is `word` (any letter case).
bool IsDirective(std::u16string_view line, std::u16string_view word) {
  // The extra character is the "#". Only the start of the line is compared, so whatever follows
  // the word does not matter here, and `word` must be given in capitals because only the line's
  // letters are raised.
  if (line.size() < word.size() + 1) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Upper(line[i + 1]) != word[i]) return false;
  }
  return true;
}

// The lines of an INFO text: the byte-order mark skipped, CR, LF and CR LF one break each,
// empty lines dropped, a quoted part an item of its own.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  CTextSplitter splitter;
  splitter.InitSkipBom(text, u'\r', false, true);
  std::vector<std::u16string> lines;
  lines.reserve(static_cast<size_t>(splitter.Count()));
  for (int i = 0; i < splitter.Count(); ++i) lines.emplace_back(splitter.ItemView(i));
  return lines;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits of `text` from `from` for `count` characters; -1 when one is not a digit.
int Digits(std::u16string_view text, size_t from, size_t count) {
  // There is no bounds check: the caller must make sure that `from + count` lies within the text,
  // as AddPerson does with its length test.
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

// The number of a condition: an optional sign and digits; false when there is no digit.
bool ConditionNumber(std::u16string_view text, int& value) {
  bool negative = false;
  size_t at = 0;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  // A lone sign or a leading space fails here. Characters after the digits are ignored, so "12 x"
  // reads as 12.
  if (at >= text.size() || !IsDigit(text[at])) return false;
  long long number = 0;
  while (at < text.size() && IsDigit(text[at]) && number < 1000000000) {
    number = number * 10 + (text[at++] - u'0');
  }
  value = static_cast<int>(negative ? -number : number);
  return true;
}

// The condition of a line whose key starts at `keyAt`; false in `readable` when the line is
// too short for it.
bool LineCondition(std::u16string_view line, size_t keyAt, const CChart& chart, int planet,
                   bool& readable) {
  int value = 0;
  // A condition is a two-letter key, one operator character and a number: in "#IF RE=1" the key
  // starts at 4, the operator is at 6 and the number at 7. The length test comes first because
  // substr and the indexing below rely on it.
  readable = line.size() > keyAt + 3 && ConditionNumber(line.substr(keyAt + 3), value);
  if (!readable) return false;
  return InfoCondition(chart, planet, line.substr(keyAt, 2), line[keyAt + 2], value);
}

// One level of "#IF" … "#ENDIF".
struct stBranch {
  bool outerActive;  // the lines around the chain are read
  bool taken;        // a branch of the chain was kept
  bool active;       // the current branch is kept
};

// "Мир великих людей" of a body node, made on first use.
CInfoItem& FamousPeople(CInfoItem& body, CInfoItem*& made) {
  // `made` belongs to one reading of one file: LoadPlanetInfoText starts it at null, so all
  // persons of that file share a single list node.
  if (made == nullptr) {
    body.Children.push_back(std::make_unique<CInfoItem>());
    made = body.Children.back().get();
    made->Title = u"Мир великих людей";
  }
  return *made;
}

// A "#D dd.mm.yyyy name|description" line: the person's node under "Мир великих людей";
// null when the line is too short or its date is no date.
CInfoItem* AddPerson(std::u16string_view line, CInfoItem& body, CInfoItem*& people) {
  constexpr size_t kDateAt = 3;
  constexpr size_t kNameAt = 14;
  // In "#D 05.01.1900 Name|text" the date fills 3 to 12 with dots at 5 and 8, and the name starts
  // at 14. The length test asks for at least one name character and also keeps the Digits calls
  // below in range.
  if (line.size() <= kNameAt || line[kDateAt + 2] != u'.' || line[kDateAt + 5] != u'.') {
    return nullptr;
  }
  const int day = Digits(line, kDateAt, 2);
  const int month = Digits(line, kDateAt + 3, 2);
  const int year = Digits(line, kDateAt + 6, 4);
  CDateTime date(0);
  // Digits gives -1 for a non-digit, so the tests against 1 refuse both unreadable fields and
  // zeros.
  if (day < 1 || month < 1 || year < 1 || !date.Set(year, month, day, 12, 0, 0, true, true)) {
    return nullptr;
  }
  // Reading the parts back refuses a day such as 31.02 if Set accepts it but turns it into another
  // date.
  const CDateTime::Parts parts = date.GetParts();
  if (parts.day != day || parts.month != month || parts.year != year) return nullptr;
  const std::u16string_view person = line.substr(kNameAt);
  const size_t bar = person.find(u'|');
  // Without a bar, `bar` is npos and the name takes the whole rest of the line, while the
  // description stays empty.
  const std::u16string_view name = person.substr(0, bar);
  const std::u16string_view about =
      bar == std::u16string_view::npos ? std::u16string_view() : person.substr(bar + 1);
  // The list node is asked for only after the date has passed, so a file with nothing but bad
  // person lines gets no empty list.
  CInfoItem& list = FamousPeople(body, people);
  const std::u16string entry = FormatText(u"%s - %s (%s)\r\n", name, about, date.Format(false, false));
  // The entry is stored twice: in the list's text and in the person's own node. WriteInfoItem
  // leaves dated nodes out, so the copy in the list is the one that reaches the flat text.
  list.Text += entry;
  list.Children.push_back(std::make_unique<CInfoItem>());
  CInfoItem& node = *list.Children.back();
  node.Title = name;
  node.Text = entry;
  node.HasDate = 1;
  node.Date = date;
  return &node;
}

// Moves `current` to the new section, so the text lines that follow land there. Both readers pass
// the file's own node as parent, which makes sections siblings rather than nesting them.
void AddSection(CInfoItem& parent, std::u16string_view title, CInfoItem*& current) {
  parent.Children.push_back(std::make_unique<CInfoItem>());
  current = parent.Children.back().get();
  current->Title = title;
}

// Local time of a moment of the century tables; zero stays zero.
CDateTime Shifted(const CDateTime& universal, double offset) {
  return universal.GetRaw() == 0 ? universal : AddDaysToDateTime(universal, offset);
}

// Whether the century tables put `planet` in the sign the chart gives it at `universal`; one
// moved into another sign by hand is not, and its stay in that sign is unknown.
bool InSkySign(const CChart& chart, int planet, const CDateTime& universal) {
  if (planet < 0 || planet >= SkyState::kBodies) return false;
  SkyState state;
  CDateTime start(0);
  CDateTime end(0);
  // A negative result means that the tables give no state for the moment, which counts as not
  // matching. `start` and `end` are only there because the call needs them.
  if (CenturySkyStateAt(universal, state, start, end) < 0) return false;
  return state.Sign(planet) == chart.Planet(planet).Sign;
}

std::u16string OrbitText(const PlanetRec& body, int planet, int type) {
  if (body.Orbit >= 1) {
    if (body.Orbit == planet - 1) return u"На своей орбите";
    return FormatText(u"На орбите %s", PlanetNameGenitive(body.Orbit, type));
  }
  // From here on the body is in the centre. A body with others on its orbits is reported as such
  // even when its zone flag is set; the zone texts are for those without, and the retrograde flag
  // chooses between the two.
  const bool outer = body.OrbitCount > 0;
  if (body.Zone && !outer) return body.Retrograde ? u"В зоне отчуждения" : u"В зоне отдыха";
  return outer ? u"В центре" : u"В центре, без внешних планет";
}

// The reference stays valid when the parent gets more children, since the list holds pointers.
// BuildInfoTree depends on this for its group nodes and for the body pointers it returns.
CInfoItem& AddNode(CInfoItem& parent, std::u16string_view title) {
  parent.Children.push_back(std::make_unique<CInfoItem>());
  CInfoItem& node = *parent.Children.back();
  node.Title = title;
  return node;
}

std::u16string BodyTitle(const CChart& chart, int planet) {
  std::u16string title(PlanetName(planet, false));
  if (chart.Planet(planet).Retrograde) title += planet == kMoon ? u" БК" : u" R";
  return title;
}

// `pattern` must hold exactly one integer conversion: "INFO\\Pln%02d.txt" with 3 gives
// "INFO\Pln03.txt". A path longer than 31 characters would be cut.
std::string PathOf(const char* pattern, int number) {
  char path[32];
  std::snprintf(path, sizeof path, pattern, number);
  return path;
}

}  // namespace

InfoTextLoader ArchiveInfoTextLoader() {
  return [](std::string_view path, std::u16string& text) {
    return CSxArr::ExtractToText(path, text);
  };
}

bool InfoCondition(const CChart& chart, int planet, std::u16string_view key, char16_t op,
                   int value) {
  // The record is fetched before the key is looked at, so `planet` must be a valid body even for
  // "SX".
  const PlanetRec& body = chart.Planet(planet);
  int actual = 0;
  if (key == u"CL") {
    actual = body.Ruler;
  } else if (key == u"CN") {
    actual = body.ChainEnd;
  } else if (key == u"ZO") {
    actual = body.Zone ? 1 : 0;
  } else if (key == u"RE") {
    actual = body.Retrograde ? 1 : 0;
  } else if (key == u"OR") {
    actual = body.Orbit;
  } else if (key == u"PL") {
    actual = planet;
  } else if (key == u"SX") {
    actual = chart.Sex;
  } else {
    // An unknown key makes the condition false whatever the operator, "!" included. The line still
    // counts as readable, so a following "#ELSE" can be kept.
    return false;
  }
  // Equality is handled here because CompareByOp knows no "=" and would return false.
  return op == u'=' ? actual == value : CompareByOp(actual, value, op);
}

stInfoReadReport LoadPlanetInfoText(CInfoItem& node, std::string_view path, const CChart& chart,
                                    int planet, const InfoTextLoader& load) {
  stInfoReadReport report;
  std::u16string text;
  // A missing loader or text leaves the node untouched and `found` false.
  if (!load || !load(path, text)) return report;
  report.found = true;
  std::vector<stBranch> branches;
  CInfoItem* current = &node;
  CInfoItem* people = nullptr;
  // Looking at the innermost level is enough: an "#IF" inside a dropped branch is pushed as
  // inactive, so the top entry already accounts for the levels around it.
  auto active = [&branches] { return branches.empty() || branches.back().active; };
  for (const std::u16string& raw : SplitLines(text)) {
    const std::u16string_view line = Trimmed(raw);
    if (line.empty()) continue;
    if (line.front() != u'#') {
      if (active()) current->Text.append(line).append(kBreak);
      continue;
    }
    // This also guarantees that `substr(3)` of a "#H" line is in range.
    if (line.size() < 3) {
      ++report.skipped;
      continue;
    }
    if (IsDirective(line, u"IF")) {
      if (!active()) {
        // The level is pushed without reading its condition, so that its "#ENDIF" closes this
        // level and not an outer one. `outerActive` false keeps its "#ELIF" and "#ELSE" from
        // opening anything.
        branches.push_back({false, true, false});
        continue;
      }
      bool readable = false;
      const bool holds = LineCondition(line, 4, chart, planet, readable);
      if (!readable) {
        ++report.skipped;
        continue;
      }
      branches.push_back({true, holds, holds});
    } else if (IsDirective(line, u"ELIF")) {
      if (branches.empty()) {
        ++report.unmatched;
        continue;
      }
      stBranch& branch = branches.back();
      bool readable = false;
      const bool holds = LineCondition(line, 6, chart, planet, readable);
      if (!readable) {
        ++report.skipped;
        continue;
      }
      if (!branch.outerActive) continue;
      // `active` has to be worked out before `taken` is updated. With a false "#IF" followed by
      // two true "#ELIF" lines, the first finds `taken` false and is kept; the second finds it
      // true and is dropped.
      branch.active = !branch.taken && holds;
      branch.taken = branch.taken || holds;
    } else if (IsDirective(line, u"ELSE")) {
      if (branches.empty()) {
        ++report.unmatched;
        continue;
      }
      stBranch& branch = branches.back();
      if (!branch.outerActive) continue;
      branch.active = !branch.taken;
      // Marks the chain as used up, so a later "#ELIF" or "#ELSE" of the same level stays closed.
      branch.taken = true;
    } else if (IsDirective(line, u"ENDIF")) {
      if (branches.empty()) {
        ++report.unmatched;
        continue;
      }
      branches.pop_back();
    } else if (!active()) {
      // This test stands after the conditional directives, which must be followed even in dropped
      // text to keep the levels matched. Sections and persons below count only in kept text.
      continue;
    } else if (IsDirective(line, u"H")) {
      AddSection(node, line.substr(3), current);
    } else if (IsDirective(line, u"D")) {
      CInfoItem* person = AddPerson(line, node, people);
      if (person == nullptr) {
        ++report.skipped;
        continue;
      }
      // Plain lines after a person join that person's node until the next section or person; they
      // are not added to the list's text.
      current = person;
    }
  }
  report.unclosed = static_cast<int>(branches.size());
  return report;
}

stInfoReadReport LoadInfoText(CInfoItem& node, std::string_view path, const InfoTextLoader& load) {
  stInfoReadReport report;
  std::u16string text;
  if (!load || !load(path, text)) return report;
  report.found = true;
  CInfoItem* current = &node;
  for (const std::u16string& line : SplitLines(text)) {
    // Lines are not trimmed here, so a "#" after a leading blank is ordinary text.
    if (line.empty()) continue;
    if (line.front() != u'#') {
      current->Text.append(line).append(kBreak);
      continue;
    }
    if (line.size() < 3) {
      ++report.skipped;
      continue;
    }
    // Only a capital H is recognised, unlike in planet files. Other "#" lines of three or more
    // characters are dropped without being counted.
    if (line[1] == u'H') AddSection(node, std::u16string_view(line).substr(3), current);
  }
  return report;
}

std::u16string PlanetStatusText(const CChart& chart, int planet, bool moonRetro) {
  const PlanetRec& body = chart.Planet(planet);
  const std::u16string_view name = PlanetName(planet, false);
  const std::u16string_view mark = body.Retrograde ? (planet == kMoon ? u" БК" : u" R") : u"";
  // Each sign stands for 7 years, and 30° (pi/6) times 42/pi is again 7. Sign 2 with PosRad pi/12
  // gives 14 + 3.5, cut to 17.
  const int years =
      7 * body.Sign + static_cast<int>(body.PosRad * 42.0 / std::numbers::pi);
  const std::u16string degrees = DegreesText(body.PosRad);
  const std::u16string age = AgeText(years);
  // With a century-table state the first line omits the sign; the line with the stay in the sign
  // names it instead.
  const bool computed = chart.SkyStateIndex == -1;
  std::u16string text;
  if (planet < kOrbitBodies) {
    const std::u16string orbit = OrbitText(body, planet, chart.Type);
    const std::u16string_view dignity = DignityStateName(body.Dignity);
    text = computed ? FormatText(u"%s%s, %s, дом - %s, угол - %s°, возраст - %s\r\n%s", name,
                                 mark, dignity, SignName(body.Sign), degrees, age, orbit)
                    : FormatText(u"%s%s, %s, угол - %s°, возраст - %s\r\n%s", name, mark,
                                 dignity, degrees, age, orbit);
  } else {
    const std::u16string_view mark10 = body.Retrograde ? u" R" : u"";
    const std::u16string_view ruler = PlanetNameDative(body.Ruler, chart.Type);
    text = computed ? FormatText(u"%s%s, дом - %s, угол - %s°, возраст - %s\r\nподходит к %s",
                                 name, mark10, SignName(body.Sign), degrees, age, ruler)
                    : FormatText(u"%s%s, угол - %s°, возраст - %s\r\nподходит к %s", name,
                                 mark10, degrees, age, ruler);
  }
  const double offset = chart.EffectiveZoneOffset();
  if (!computed) {
    // The tables work in universal time, so the offset is taken off the local moment here and
    // added back to the results by Shifted.
    const CDateTime universal = chart.LocalMoment.MinusDays(offset);
    CDateTime start(0);
    CDateTime end(0);
    if (InSkySign(chart, planet, universal)) {
      BodyChangesAround(universal, planet, 0, start, end);
      text += FormatText(u"\r\n%s с %s по %s", SignNameLocative(body.Sign),
                         Shifted(start, offset).Format(false, false),
                         Shifted(end, offset).Format(false, false));
    }
    if (planet != kSun && planet != kMoon && planet != kLilith && planet != kSelene) {
      BodyChangesAround(universal, planet, 1, start, end);
      text += FormatText(u"\r\nПериод %s с %s по %s",
                         body.Retrograde ? u"ретроградности" : u"директности",
                         Shifted(start, offset).Format(false, false),
                         Shifted(end, offset).Format(false, false));
    }
  }
  if (planet == kMoon && moonRetro) {
    CDateTime start(0);
    CDateTime end(0);
    // Here the local moment goes in together with the offset, and the limits are written without
    // Shifted.
    const bool voidOfCourse = IsMoonVoidOfCourse(chart.LocalMoment, offset, start, end);
    text += FormatText(u"\r\n%s с %s по %s", voidOfCourse ? u"Луна без курса" : u"Эффективная Луна",
                       start.Format(true, false), end.Format(true, false));
  }
  return text;
}

InfoBodyNodes BuildInfoTree(CInfoItem& root, const CChart& chart, bool moonRetro,
                            const InfoTextLoader& load) {
  InfoBodyNodes nodes{};
  root.Clear();
  root.Date = chart.LocalMoment;
  auto addBody = [&](CInfoItem& parent, int planet) {
    CInfoItem& node = AddNode(parent, BodyTitle(chart, planet));
    nodes[static_cast<size_t>(planet)] = &node;
    // This assigns the text while the file readers append to it, so it must come before them.
    node.Text = PlanetStatusText(chart, planet, moonRetro);
    LoadPlanetInfoText(node, PathOf("INFO\\Pln%02d.txt", planet), chart, planet, load);
    const PlanetRec& body = chart.Planet(planet);
    if (planet < kOrbitBodies) LoadInfoText(node, PathOf("INFO\\Ball%d.txt", body.Dignity), load);
    if (planet != kMoon) return;
    // A phase that could not be computed has no text.
    if (chart.MoonQuarter >= 0)
      LoadInfoText(node, PathOf("INFO\\Moon%d.txt", chart.MoonQuarter), load);
    CDateTime start(0);
    CDateTime end(0);
    if (moonRetro &&
        IsMoonVoidOfCourse(chart.LocalMoment, chart.EffectiveZoneOffset(), start, end)) {
      LoadInfoText(node, "INFO\\MBK.txt", load);
    }
  };
  std::vector<int> centre;
  for (int planet = 0; planet < kOrbitBodies; ++planet) {
    if (chart.Planet(planet).Orbit == 0) centre.push_back(planet);
  }
  // Bodies with more others on their orbits come first, then higher dignity, then the lower body
  // number, which settles every tie.
  std::stable_sort(centre.begin(), centre.end(), [&chart](int a, int b) {
    const PlanetRec& x = chart.Planet(a);
    const PlanetRec& y = chart.Planet(b);
    if (x.OrbitCount != y.OrbitCount) return x.OrbitCount > y.OrbitCount;
    if (x.Dignity != y.Dignity) return x.Dignity > y.Dignity;
    return a < b;
  });
  CInfoItem& centreNode = AddNode(root, u"Планеты в центре");
  for (int planet : centre) addBody(centreNode, planet);
  CInfoItem& orbits = AddNode(root, u"Планеты на орбитах");
  for (int orbit = 1; orbit <= kOrbitBodies; ++orbit) {
    std::vector<int> members;
    for (int planet = 0; planet < kOrbitBodies; ++planet) {
      if (chart.Planet(planet).Orbit == orbit) members.push_back(planet);
    }
    // The first empty orbit ends the search, so orbit numbers must run from 1 without gaps for all
    // bodies to be listed.
    if (members.empty()) break;
    CInfoItem& orbitNode =
        AddNode(orbits, FormatText(u"Орбита %s", PlanetNameGenitive(orbit, chart.Type)));
    LoadInfoText(orbitNode, PathOf("INFO\\Orb%d.txt", orbit), load);
    for (int planet : members) addBody(orbitNode, planet);
  }
  CInfoItem& fictive = AddNode(root, u"Фиктивные планеты");
  // `nodes` has 14 places, so `kFortune` must not exceed 14.
  for (int planet = kOrbitBodies; planet < kFortune; ++planet) addBody(fictive, planet);
  return nodes;
}

void WriteInfoItem(const CInfoItem& item, std::u16string_view prefix, std::u16string& out) {
  // Returning before the children are visited drops the whole subtree.
  if (item.HasDate != 0) return;
  if (!item.Title.empty()) {
    if (!prefix.empty()) out.append(prefix).append(u" ");
    out.append(item.Title).append(kBreak);
  }
  if (!item.Text.empty()) out.append(item.Text).append(kBreak);
  int index = 0;
  for (const std::unique_ptr<CInfoItem>& child : item.Children) {
    // Dated children are counted too, so leaving one out makes a gap: with the second of three
    // dated, the others are numbered 1 and 3.
    ++index;
    const std::u16string number = prefix.empty() ? FormatText(u"%d", index)
                                                 : FormatText(u"%s.%d", prefix, index);
    WriteInfoItem(*child, number, out);
  }
}
