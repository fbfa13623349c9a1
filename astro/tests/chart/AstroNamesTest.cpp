/*
 * Checks the texts that the name lookups give for bodies, signs, dignity states, elements and
 * lunar quarters, in Russian and for some of them in English. The table tests put each lookup
 * result beside its expected text in a Case row, and one loop then compares the pairs. Numbers
 * outside a table count as much as good ones here, because they must give a fixed fallback text or
 * the nearest valid entry.
 */
#include <gtest/gtest.h>

#include "astro/chart/AstroIds.h"
#include "astro/chart/AstroNames.h"

namespace {

struct Case {
  // A view owns no characters, so a lookup must return text that outlives the call: every row is
  // built before the loop reads the first one.
  std::u16string_view got;
  std::u16string_view want;
};

TEST(AstroNames, PlanetName) {
  EXPECT_EQ(PlanetName(kSun, false), u"Солнце");
  EXPECT_EQ(PlanetName(kFortune, false), u"Фортуна");
  EXPECT_EQ(PlanetName(kLunarNode, true), u"Knot");
  EXPECT_EQ(PlanetName(kLunarNode, false), u"Узел");
  EXPECT_EQ(PlanetName(kChiron, true), u"Chiron");
  // The fallback for an unknown body is the same English word in both languages, so it is not
  // translated with the rest.
  for (bool english : {false, true}) {
    for (int body : {15, 127, 239, -1}) EXPECT_EQ(PlanetName(body, english), u"Unknown") << body;
  }
}

TEST(AstroNames, PlanetNameDative) {
  // The second argument decides whether Chiron has a name: 1 and 5 give one, 0 and 6 do not,
  // although the Sun and Mars are named under 6.
  const Case cases[] = {
      {PlanetNameDative(kChiron, 1), u"Хирону"},  {PlanetNameDative(kChiron, 5), u"Хирону"},
      {PlanetNameDative(kChiron, 6), u"Unknown"}, {PlanetNameDative(kChiron, 0), u"Unknown"},
      {PlanetNameDative(kMars, 6), u"Марсу"},     {PlanetNameDative(kSun, 6), u"Солнцу"},
      {PlanetNameDative(kPluto, 7), u"Плутону"},  {PlanetNameDative(kLunarNode, 6), u"Unknown"},
      {PlanetNameDative(kSelene, 1), u"Unknown"}, {PlanetNameDative(kFortune, 1), u"Unknown"},
      {PlanetNameDative(127, 6), u"Unknown"},     {PlanetNameDative(-1, 6), u"Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(AstroNames, PlanetNameGenitiveNamesTheOwnerOfALevel) {
  // The first argument is a level counted from 0, one below the body id: level 0 is the Moon (id
  // 1) and level 8 is Pluto (id 9). Level 9 then jumps to Chiron instead of the lunar node, and 10
  // has no owner.
  const Case cases[] = {
      {PlanetNameGenitive(0, 6), u"Луны"},     {PlanetNameGenitive(1, 6), u"Меркурия"},
      {PlanetNameGenitive(8, 6), u"Плутона"},  {PlanetNameGenitive(9, 1), u"Хирона"},
      {PlanetNameGenitive(9, 6), u"Хирона"},   {PlanetNameGenitive(10, 6), u"Unknown"},
      {PlanetNameGenitive(10, 1), u"Unknown"}, {PlanetNameGenitive(13, 5), u"Unknown"},
      {PlanetNameGenitive(13, 6), u"Unknown"}, {PlanetNameGenitive(-1, 6), u"Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(AstroNames, SignsStatesElementsGoddesses) {
  // The lunar quarter rows fit a day divided by 7 and held within 0 to 3: day 14 gives 2, day 29
  // would give 4 and stays at 3, and day -3 stays at 0. GoddessName does not clamp, so 4 is
  // unknown there.
  const Case cases[] = {
      {SignName(kAries), u"Овен"},
      {SignName(kPisces), u"Рыбы"},
      {SignName(kSagittarius, true), u"Sagittarius"},
      {SignName(12), u"Unknown"},
      {SignName(127, true), u"Unknown"},
      {SignName(-1), u"Unknown"},
      {SignNameLocative(kLeo), u"Во Льве"},
      {SignNameLocative(kAries), u"В Овне"},
      {SignNameLocative(12), u"В неизвестности"},
      {SignNameLocative(239), u"В неизвестности"},
      {DignityStateName(0), u"в изгнании"},
      {DignityStateName(6), u"в обители"},
      {DignityStateName(7), u"Unknown"},
      {DignityStateName(-1), u"Unknown"},
      {ElementName(kLeo), u"огонь"},
      {ElementName(kPisces), u"вода"},
      {ElementName(kCapricorn), u"земля"},
      {ElementName(kAquarius, true), u"air"},
      {ElementName(127), u"Unknown"},
      {GoddessName(1), u"Гера"},
      {GoddessName(4), u"Unknown"},
      {LunarQuarterGoddess(29), u"Геката"},
      {LunarQuarterGoddess(0), u"Артемида"},
      {LunarQuarterGoddess(7), u"Гера"},
      {LunarQuarterGoddess(14), u"Персефона"},
      {LunarQuarterGoddess(21), u"Геката"},
      {LunarQuarterGoddess(-3), u"Артемида"},
      {LunarQuarterGoddess(40), u"Геката"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(AstroNames, TextsEndWithZero) {
  // Callers may hand the texts on as zero-terminated strings.
  EXPECT_EQ(PlanetName(kMoon, false).data()[4], u'\0');
  // The fallback has 15 characters, so index 15 is the zero just past the end of the view.
  EXPECT_EQ(SignNameLocative(99).data()[15], u'\0');
}

}  // namespace
