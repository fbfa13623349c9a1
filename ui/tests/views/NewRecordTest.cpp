// A record view's new record: the default place and zone of the settings, and the name box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <cmath>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "platform/Clock.h"
#include "ui/views/CQFView.h"
#include "tests/support/ScopedGlobalBase.h"

namespace {

// Sets the stored defaults and, where the time matters, a fixed clock, then resets a record view
// to a new record and reads back its chart, date control, flags and name box. The view takes the
// defaults when ResetToNewRecord runs, so each case writes its settings first and resets again.
// The fixture gives every test a fresh view inside a host widget and drops the global record base
// afterwards.
class NewRecord : public testing::Test {
 protected:
  void SetUp() override {
    host.resize(400, 300);
    view = new CQFView;  // owned by host
    view->Create(&host);
    combo = view->findChild<QComboBox*>(QStringLiteral("1002"));
    // A fatal failure in SetUp skips the test body, so the tests may use combo without checking
    // it.
    ASSERT_NE(combo, nullptr);
  }
  void TearDown() override { CRecordBase::SetGlobal(nullptr); }

  QWidget host;
  CQFView* view = nullptr;
  QComboBox* combo = nullptr;
};

TEST_F(NewRecord, TakesTheDefaultZoneOffset) {
  // On Moscow time; a stored default stays as stored, an empty one is the clock's offset.
  platform::LocalTime moscow{2026, 12, 18, 8, 41, 18, 0, 5};
  // Seconds ahead of UTC: 10800 here, which the chart must hold as 3/24 of a day.
  moscow.utcOffset = 3 * 3600;
  const platform::ScopedClock clock(moscow);
  // Offsets are fractions of a day, positive east of Greenwich: "-03:30" gives -3.5 / 24, about
  // -0.1458.
  const std::pair<std::u16string_view, double> kCases[] = {
      {u"-03:30", -3.5 / 24}, {u"+05:00", 5.0 / 24}, {u"05:00", 5.0 / 24}, {u"", 3.0 / 24},
      {u"+00:00:00", 0.0},
      // A hand-edited zone stays within 14 hours.
      {u"-666:29", -14.0 / 24}, {u"+99:00", 14.0 / 24}, {u"+14:00", 14.0 / 24}};
  for (const auto& [text, offset] : kCases) {
    RegWriteString(kRegDefHourDelta, text);
    view->ResetToNewRecord();
    EXPECT_NEAR(view->Document().Chart.ZoneOffset, offset, 1e-12)
        << std::string(text.begin(), text.end());
  }
}

TEST_F(NewRecord, WithoutAStoredDefaultTheRecordIsNowByTheSystemsOffset) {
  struct Case {
    int offset;  // seconds ahead of UTC
    int hour;    // local
  };
  // The local hour must come through unshifted. 23:41:18 at -4:30 is already 04:11:18 UTC of the
  // next day, so an hour taken from UTC would show at once.
  const Case kCases[] = {
      {3 * 3600, 8}, {-(4 * 3600 + 30 * 60), 23}, {0, 0}, {5 * 3600 + 45 * 60, 12}};
  // With an empty default the offset can come only from the clock.
  RegWriteString(kRegDefHourDelta, u"");
  for (const Case& c : kCases) {
    platform::LocalTime now{2026, 12, 18, c.hour, 41, 18, 0, 5};
    now.utcOffset = c.offset;
    const platform::ScopedClock clock(now);
    view->ResetToNewRecord();
    const CChart& chart = view->Document().Chart;
    EXPECT_NEAR(chart.ZoneOffset, c.offset / 86400.0, 1e-12) << c.offset;
    const CDateTime::Parts shown = chart.LocalMoment.GetParts();
    EXPECT_EQ(shown.hour, c.hour) << c.offset;
    EXPECT_EQ(shown.minute, 41) << c.offset;
    EXPECT_EQ(shown.second, 18) << c.offset;
    EXPECT_EQ(view->DateControl().Date().GetParts().hour, c.hour) << c.offset;
    EXPECT_FALSE(view->Modified());
  }
}

TEST_F(NewRecord, TakesTheDefaultPlaceAndClearsTheFlags) {
  struct Case {
    std::u16string_view lat, lon;
    double latitude, longitude;
  };
  // Degrees and minutes stand around the hemisphere letter: "59n57" is 59 + 57/60 = 59.95 and
  // "30e19" is 30 + 19/60. Empty text and a bare "0" count as unset, unlike "00n00".
  const Case kCases[] = {{u"", u"", 55.75, 37.61666666666667},
                         {u"0", u"0", 55.75, 37.61666666666667},
                         {u"59n57", u"30e19", 59.95, 30.316666666666666},
                         // the equator and the prime meridian are places of their own
                         {u"00n00", u"30e19", 0.0, 30.316666666666666},
                         {u"59n57", u"00e00", 59.95, 0.0},
                         // numbers beyond a double read as no coordinate: the default place
                         {u"5e902n9e902", u"5E902e00", 55.75, 37.61666666666667},
                         {u"00n9e902", u"-5E902w00", 55.75, 37.61666666666667}};
  for (const Case& c : kCases) {
    RegWriteString(kRegDefLat, c.lat);
    RegWriteString(kRegDefLon, c.lon);
    RegWriteString(kRegDefTown, u"Город");
    RegWriteInt(kRegDefTimeIndex, 7);
    // The flags and the name are made dirty first, so the checks below prove that the reset clears
    // them.
    view->SetModified(true);
    view->SetManualPositions(true);
    view->SetOwnLayout(true);
    view->Document().Chart.Name = u"Кто-то";
    view->ResetToNewRecord();
    const CChart& chart = view->Document().Chart;
    EXPECT_NEAR(chart.Latitude, c.latitude, 1e-9);
    EXPECT_NEAR(chart.Longitude, c.longitude, 1e-9);
    EXPECT_EQ(chart.Place, u"Город");
    EXPECT_EQ(chart.ZoneMode, 7);
    EXPECT_TRUE(chart.Name.empty());
    EXPECT_FALSE(view->Modified());
    EXPECT_FALSE(view->ManualPositions());
    EXPECT_FALSE(view->OwnLayout());
    EXPECT_EQ(combo->currentIndex(), -1);
  }
}

TEST_F(NewRecord, NameBoxListsTheRecordsAndSelectsTheViewsName) {
  CRecordBase base;
  for (const char16_t* name : {u"Анна", u"Борис", u"Вера"}) {
    CPersonRecord record;
    record.SetName(name, base);
    base.StoreRecord(base, false, false, true, record);
  }
  // Declared after base, so it is destroyed before the base it refers to.
  const testsupport::ScopedGlobalBase global(base);
  view->ResetToNewRecord();
  ASSERT_EQ(combo->count(), 3);
  // A new record has no name, so no item is selected.
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(combo->itemText(1), QStringLiteral("Борис"));
  // Item data holds the record's index in the base; these names were added in alphabetical order,
  // so item and index agree.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(combo->itemData(i).toInt(), i);
  view->Document().Chart.Name = u"Вера";
  view->FillRecordCombo();
  EXPECT_EQ(combo->currentIndex(), 2);
  // The name is matched with its case: a small first letter selects nothing.
  view->Document().Chart.Name = u"вера";
  view->FillRecordCombo();
  EXPECT_EQ(combo->currentIndex(), -1);
}

}  // namespace
