// Names, places and notes with double quotes through every ";"-separated writer and its reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "astro/chart/CChart.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "astro/tests/RecordBaseFixture.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using recordtest::Name;

struct QuotedCase {
  std::u16string given;   // as typed
  std::u16string stored;  // as every line gives it back
};

const std::vector<QuotedCase>& Cases() {
  static const std::vector<QuotedCase> cases = {
      {u"Совхоз \"Заря\"", u"Совхоз 'Заря'"},
      {u"Мария \"Маша\" Петрова", u"Мария 'Маша' Петрова"},
      {u"\"Заря", u"'Заря"},
      {u"Заря\"", u"Заря'"},
      {u"\"Заря\"", u"'Заря'"},
      {u"пос. \"Заря\"; Север", u"пос. 'Заря': Север"},
      {u"a\";\"b", u"a':'b"},
      {u"\"", u"'"},
  };
  return cases;
}

CPersonRecord QuotedRecord(const QuotedCase& c, CRecordBase& base) {
  CPersonRecord record;
  record.SetName(c.given, base);
  CDateTime moment(0);
  moment.Set(1975, 6, 1, 12, 30, 0, true, true);
  record.Chart.ZoneMode = 0;
  record.Chart.SetMoment(moment, 3.0 / 24.0);
  record.Chart.Place = c.given;
  record.Chart.Latitude = 55.75;
  record.Chart.Longitude = 37.5;
  record.Chart.Sex = 2;
  record.NotesIndex = base.AddNote(CRecordNote(c.given));
  return record;
}

// The record read back from a line: the turned texts and the rest of the line intact.
void ExpectWhole(const CRecordBase& base, const CPersonRecord& record, const QuotedCase& c) {
  EXPECT_EQ(record.Name(base), c.stored);
  EXPECT_EQ(record.Chart.Place, c.stored);
  EXPECT_EQ(record.NotesText(base), c.stored);
  EXPECT_NEAR(record.Chart.Latitude, 55.75, 1e-9);
  EXPECT_NEAR(record.Chart.Longitude, 37.5, 1e-9);
  EXPECT_NEAR(record.Chart.ZoneOffset, 3.0 / 24.0, 1e-12);
  EXPECT_EQ(record.Chart.Sex, 2);
  EXPECT_EQ(record.Chart.LocalMoment.GetParts().year, 1975);
  EXPECT_EQ(record.Chart.LocalMoment.GetParts().minute, 30);
}

TEST(QuotedFields, ChartLinesInBothForms) {
  for (const QuotedCase& c : Cases()) {
    SCOPED_TRACE(recordtest::Utf8(c.given));
    for (const bool baseRecord : {false, true}) {
      CChart chart;
      chart.Name = c.given;
      chart.Place = c.given;
      chart.Latitude = -33.5;
      chart.Longitude = 70.25;
      chart.ZoneMode = 0;
      CDateTime moment(0);
      moment.Set(1980, 3, 15, 7, 5, 0, true, true);
      chart.SetMoment(moment, 5.0 / 24.0);
      CChart read;
      read.DecodeText(chart.EncodeText(baseRecord), baseRecord);
      if (!baseRecord) {
        EXPECT_EQ(read.Name, c.given);
      }
      EXPECT_EQ(read.Place, c.stored);
      EXPECT_NEAR(read.Latitude, -33.5, 1e-9);
      EXPECT_NEAR(read.Longitude, 70.25, 1e-9);
      EXPECT_EQ(read.ZoneMode, 0);
      EXPECT_NEAR(read.ZoneOffset, 5.0 / 24.0, 1e-12);
    }
  }
}

TEST(QuotedFields, ZetLines) {
  for (const QuotedCase& c : Cases()) {
    SCOPED_TRACE(recordtest::Utf8(c.given));
    CRecordBase base;
    const std::u16string line = FormatZetLine(QuotedRecord(c, base), base, true);
    EXPECT_EQ(line.find(u'"'), std::u16string::npos);
    CRecordBase read;
    CPersonRecord record;
    ASSERT_TRUE(ParseZetLine(line, read, record));
    ExpectWhole(read, record, c);
  }
}

// Own text base, history (ZET lines through the import) and reference base: store, reload.
TEST(QuotedFields, BasesGiveBackTheSameRecord) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("quoted");
  CRecordBase saved;
  for (const QuotedCase& c : Cases()) {
    ASSERT_TRUE(saved.StoreRecord(saved, true, false, false, QuotedRecord(c, saved)));
  }
  ASSERT_TRUE(saved.SaveText(Name(folder / "own.zbs"), true));
  saved.SetModified(true);
  ASSERT_TRUE(saved.SaveText(Name(folder / "CHist.ini"), false));
  ASSERT_TRUE(saved.SaveReference(Name(folder / "QF.qfb")));

  CRecordBase own;
  ASSERT_TRUE(own.LoadText(Name(folder / "own.zbs")));
  CRecordBase history;
  ASSERT_TRUE(ImportZetBase(history, Name(folder / "CHist.ini"), u"", false));
  CRecordBase reference;
  ASSERT_TRUE(reference.LoadReference(Name(folder / "QF.qfb")));
  for (const CRecordBase* base : {&own, &history}) {
    ASSERT_EQ(base->Count(), int(Cases().size()));
    for (size_t i = 0; i < Cases().size(); ++i) {
      SCOPED_TRACE(recordtest::Utf8(Cases()[i].given));
      ExpectWhole(*base, base->At(int(i)), Cases()[i]);
    }
  }
  // The reference base keeps the name and notes in its pools; its chart line holds the place.
  ASSERT_EQ(reference.Count(), int(Cases().size()));
  for (size_t i = 0; i < Cases().size(); ++i) {
    SCOPED_TRACE(recordtest::Utf8(Cases()[i].given));
    const CPersonRecord& record = reference.At(int(i));
    EXPECT_EQ(record.Name(reference), Cases()[i].given);
    EXPECT_EQ(record.Chart.Place, Cases()[i].stored);
    EXPECT_NEAR(record.Chart.Latitude, 55.75, 1e-9);
    EXPECT_NEAR(record.Chart.ZoneOffset, 3.0 / 24.0, 1e-12);
  }

  // A second store of the history keeps every line.
  history.SetModified(true);
  ASSERT_TRUE(history.SaveText(Name(folder / "CHist.ini"), false));
  CRecordBase again;
  ASSERT_TRUE(ImportZetBase(again, Name(folder / "CHist.ini"), u"", false));
  ASSERT_EQ(again.Count(), int(Cases().size()));
  for (size_t i = 0; i < Cases().size(); ++i) ExpectWhole(again, again.At(int(i)), Cases()[i]);
  EXPECT_TRUE(presenter.Asked().empty());
}

}  // namespace
