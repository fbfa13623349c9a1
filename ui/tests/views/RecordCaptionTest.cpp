// The caption texts of a record view: zone, date line and place line.
#include <gtest/gtest.h>

#include "astro/atlas/ZoneRules.h"
#include "astro/chart/CChart.h"
#include "ui/views/CQFView.h"
#include "ui/views/RecordCaption.h"

namespace {

TEST(RecordCaption, ZoneOffsetCarriesSixtyMinutes) {
  const std::pair<double, std::u16string_view> kCases[] = {{3.0 / 24, u"+3:00"},
                                                           {-0.5 / 24, u"-0:30"},
                                                           {(2.0 + 59.97 / 60) / 24, u"+3:00"},
                                                           {-(2.0 + 59.97 / 60) / 24, u"-3:00"},
                                                           {0.0, u"+0:00"},
                                                           {5.75 / 24, u"+5:45"},
                                                           {-11.0 / 24, u"-11:00"}};
  for (const auto& [days, text] : kCases) EXPECT_EQ(FormatZoneText(days), text) << days * 24;
}

TEST(RecordCaption, DateAndPlaceLines) {
  CChart chart;
  chart.LocalMoment.Set(1950, 5, 14, 10, 0, 0, true, false);
  chart.ZoneOffset = 3.0 / 24;
  chart.Place = u"Москва";
  chart.Latitude = 55.75;
  chart.Longitude = 37.61666666666667;
  EXPECT_EQ(DateLineText(chart), u"14 мая 1950 г. 10:00:00 GMT(+3:00)");
  EXPECT_EQ(PlaceLineText(chart), u"Москва (55n45, 37e37)");
  // Without a place: the coordinates alone, with no blank or brackets round nothing.
  chart.Place.clear();
  EXPECT_EQ(PlaceLineText(chart), u"55n45, 37e37");
}

// A town whose zone comes from rules states no offset of its own: the line shows the offset the
// rules give at the moment.
TEST(RecordCaption, TheDateLineShowsTheEffectiveOffset) {
  CChart chart;
  chart.LocalMoment.Set(2000, 7, 1, 12, 0, 0, true, false);
  chart.ZoneMode = -1;
  chart.ZoneOffset = 3.0 / 24;
  EXPECT_EQ(DateLineText(chart), u"1 июля 2000 г. 12:00:00 GMT(+4:00)");
  chart.LocalMoment.Set(2000, 1, 1, 12, 0, 0, true, false);
  EXPECT_EQ(DateLineText(chart), u"1 января 2000 г. 12:00:00 GMT(+3:00)");
}

TEST(RecordCaption, WithoutAMainFrameNothingChanges) {
  QWidget host;
  host.setWindowTitle(QStringLiteral("host"));
  auto* view = new CQFView;  // owned by host
  view->Create(&host);
  view->TextBlock(CQFView::kNameText).SetText(u"старое");
  view->Document().Chart.Name = u"Имя";
  view->UpdateCaption();
  EXPECT_EQ(view->TextBlock(CQFView::kNameText).Text(), u"старое");
  EXPECT_EQ(host.windowTitle(), QStringLiteral("host"));
}

}  // namespace
