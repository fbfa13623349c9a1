/*
 * Checks how semicolon-separated ZET lines become person records and how records become such lines
 * again. Lines go in either as a CP1251 file given to ImportZetBase or singly through
 * ParseZetLine, and the tests then read the fields back. A record does not stand alone: its name
 * and notes are asked for together with the CRecordBase it was read into, so the two must be kept
 * together. The way back is SaveText for a whole base and ExportZetLine for one record, both
 * compared with the exact bytes of the file. The ImportZetBase overload without a base argument
 * works on the global base, which ScopedGlobalBase has to set first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "core/files/FileSave.h"
#include "astro/tests/RecordBaseFixture.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using recordtest::Name;

// ZET lines in the form the writer gives them back.
const std::u16string kCanonical =
    u"Натал;Иванов Иван;15.03.1980 ;07:05:09;+03:00:00;55n45;37e37;Москва;;М;;;;;;;;;;;;;;"
    u"Велмора;Заметка: одна;\"текст 1; с точкой\";;\"текст 3\";-1\n"
    u"Натал;Петрова;05.03.0044 до н.э. ;23:59:00;-03:30:00;33s30;70w15;Рим;;Ж;;;;;;;;;;;;;;"
    u"Велмора;;;;;12\n"
    u"Натал;Сидоров;31.12.2001 ;00:00:00;+05:45:00;00n00;00e00;;;-;;;;;;;;;;;;;;"
    u"Велмора;;;\"второй\";;0\n";

// The three lines are already in the form the writer uses, so whatever the reader loses or changes
// shows up as a difference in the saved bytes.
TEST(ZetBase, ImportThenSaveRoundTripsTheLines) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("zet");
  recordtest::WriteCp1251(folder / "in.zbs", kCanonical);
  EXPECT_EQ(recordtest::Utf8ByIconv(folder / "in.zbs"), recordtest::Utf8(kCanonical));

  CRecordBase base;
  ASSERT_TRUE(ImportZetBase(base, Name(folder / "in.zbs"), u"", false));
  // Records added by an import do not count as changes of the base.
  EXPECT_FALSE(base.IsModified());
  ASSERT_EQ(base.Count(), 3);
  const CPersonRecord& first = base.At(0);
  EXPECT_EQ(first.Name(base), u"Иванов Иван");
  EXPECT_EQ(first.Chart.Place, u"Москва");
  // The mode is the last field of the line, and the offset is kept in days: +03:00:00 gives 3 / 24
  // = 0.125, and the -03:30:00 of the second line gives -3.5 / 24.
  EXPECT_EQ(first.Chart.ZoneMode, -1);
  EXPECT_NEAR(first.Chart.ZoneOffset, 3.0 / 24.0, 1e-12);
  EXPECT_EQ(first.Chart.Sex, 1);
  EXPECT_EQ(first.NotesText(base), u"Заметка: одна");
  // The quotes around a text are taken off, and the ";" between them belongs to the text instead
  // of ending the field.
  EXPECT_EQ(first.Text1, u"текст 1; с точкой");
  EXPECT_EQ(first.Text2, u"");
  EXPECT_EQ(first.Text3, u"текст 3");
  EXPECT_EQ(base.At(1).Chart.ZoneMode, 12);
  EXPECT_NEAR(base.At(1).Chart.ZoneOffset, -3.5 / 24.0, 1e-12);
  EXPECT_FALSE(base.At(1).Chart.LocalMoment.IsAD());
  EXPECT_EQ(base.At(2).Text2, u"второй");

  base.SetModified(true);
  ASSERT_TRUE(base.SaveText(Name(folder / "out.zbs"), false));
  // The comparison is byte for byte, so it also covers the blank after a date, the empty fields in
  // the middle and the quotes, which stand only around texts that are not empty.
  EXPECT_EQ(recordtest::FileText(folder / "out.zbs"), ToCp1251(kCanonical));
  EXPECT_EQ(recordtest::Utf8ByIconv(folder / "out.zbs"), recordtest::Utf8(kCanonical));
  EXPECT_TRUE(presenter.Asked().empty());
}

// A double quote that does not close at a field's end is plain text, wherever it stands in the
// field: the record keeps every field, and its quoted texts are still read.
TEST(ZetBase, AStrayQuoteShiftsNoField) {
  struct Case {
    const char16_t* name;   // as written in the line
    const char16_t* place;  // as written in the line
  } cases[] = {{u"\"Quote ", u"Москва"},
               {u"Qu\"ote", u"Мос\"ква"},
               {u"Quote\"", u"Москва\""},
               // a quote that opens the name and one that closes the place, ";" after it
               {u"\"Nick", u"Moskva\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.name));
    // What follows the place is the same in each case. Had a stray quote swallowed a ";", the
    // fields behind it would move, and the date, sex, mode or texts checked below would come out
    // wrong.
    const std::u16string line = u"Натал;" + std::u16string(c.name) +
                                u";15.03.1980 ;07:05:09;+03:00:00;55n45;37e37;" + c.place +
                                u";;М;;;;;;;;;;;;;;Велмора;Заметка;\"текст 1; с точкой\";;"
                                u"\"текст 3\";-1";
    CRecordBase base;
    CPersonRecord record;
    ASSERT_TRUE(ParseZetLine(line, base, record));
    // The quote stays part of the name and the place, since it encloses no whole field.
    EXPECT_EQ(record.Name(base), c.name);
    EXPECT_EQ(record.Chart.Place, c.place);
    const CDateTime::Parts date = record.Chart.LocalMoment.GetParts();
    EXPECT_EQ(date.year, 1980);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 15);
    EXPECT_EQ(record.Chart.Sex, 1);
    EXPECT_EQ(record.Chart.ZoneMode, -1);
    EXPECT_EQ(record.NotesText(base), u"Заметка");
    EXPECT_EQ(record.Text1, u"текст 1; с точкой");
    EXPECT_EQ(record.Text3, u"текст 3");
  }
}

// A quote that opens one field and closes in a later one groups nothing where the line has no
// ";" to spare: the line of 29 fields keeps its name, date and place.
TEST(ZetBase, AQuoteClosingInALaterFieldGroupsNothing) {
  // The quote opens in the second field and closes in the eighth. Grouping them would swallow six
  // separators and leave 23 fields, with the date lost inside the name.
  const std::u16string line =
      u"Натал;\"Nick;07.07.1945 ;10:20:00;+03:00:00;55n45;37e37;Moskva\";;М;;;;;;;;;;;;;;"
      u"Велмора;;;;;0";
  CRecordBase base;
  CPersonRecord record;
  ASSERT_TRUE(ParseZetLine(line, base, record));
  EXPECT_EQ(record.Name(base), u"\"Nick");
  EXPECT_EQ(record.Chart.Place, u"Moskva\"");
  const CDateTime::Parts date = record.Chart.LocalMoment.GetParts();
  EXPECT_EQ(date.year, 1945);
  EXPECT_EQ(date.month, 7);
  EXPECT_EQ(date.day, 7);
  EXPECT_EQ(date.hour, 10);
  EXPECT_EQ(date.minute, 20);
  EXPECT_EQ(record.LatitudeText(), u"55n45");
  EXPECT_EQ(record.Chart.Sex, 1);
}

// Lines that read as no record (no fields of one, no name, a date that does not read) add
// nothing, never a record of 30.12.1899, and are counted.
TEST(ZetBase, LinesThatAreNoRecordsAreSkippedAndCounted) {
  testsupport::ScriptedPresenter presenter;
  const fs::path path = testsupport::MakeScratchFolder("counted") / "counted.zbs";
  // The first good line is split off so that the bad lines can stand between it and the other two:
  // the records after them must still be read.
  const std::u16string good = kCanonical.substr(0, kCanonical.find(u'\n') + 1);
  std::string bytes = ToCp1251(good);
  bytes += "garbage without fields\n";
  bytes += ToCp1251(u"Натал;Без даты;не дата;12:00:00;+03:00:00;55n45;37e37;Москва;;М;;;;;;;;;;;;;;"
                    u"Велмора;;;;;0\n");
  // The date here is a single blank, a different case from the words that are no date in the line
  // before.
  bytes += ToCp1251(u"Натал;Пустая дата; ;12:00:00;+03:00:00;55n45;37e37;Москва;;М;;\n");
  // This line has separators enough to be split into fields, but holds control and high bytes and
  // no date.
  bytes += "\x01\xff;\x80;;;;;;;;;;;;\n";
  bytes += ToCp1251(kCanonical.substr(good.size()));
  filetest::WriteBytes(path, bytes);
  CRecordBase base;
  stZetLineCounts counts;
  ASSERT_TRUE(ImportZetBase(base, Name(path), u"", false, &counts));
  // The two counts together cover the seven lines of the file: three good ones and the four put
  // between them.
  EXPECT_EQ(counts.records, 3);
  EXPECT_EQ(counts.skipped, 4);
  ASSERT_EQ(base.Count(), 3);
  for (int i = 0; i < base.Count(); ++i) {
    EXPECT_NE(base.At(i).Chart.LocalMoment.GetParts().year, 1899) << i;
  }
}

// A line is a record only when its date and time are valid as they are written: a date that
// would have to be corrected, a field of more numbers than a date has, six characters that are
// not six digits, an hour past the day are no record. Dates of other writers still read.
TEST(ZetBase, OnlyDatesAndTimesValidAsWrittenMakeRecords) {
  // Digits alone are read as day, month and year: 311299 is 31.12 of the year 99, not of 1999,
  // while 12345678 would need a month 34 and 010100 a year 0. The row with 18:00:00 as its date
  // looks like a line whose fields moved by one. An empty time and a time without seconds are
  // accepted. The day, month, year and ad columns matter only in rows that read.
  const struct {
    std::u16string_view date;
    std::u16string_view time;
    bool read;
    int day = 0, month = 0, year = 0;
    bool ad = false;
  } cases[] = {
      {u"99.99.9999 ", u"12:00:00", false},
      {u"12345678", u"12:00:00", false},
      {u" 1 2 3 4 5 ", u"12:00:00", false},
      {u"cccccc", u"12:00:00", false},
      {u"31.02.2000 ", u"12:00:00", false},
      {u"01.13.2000 ", u"12:00:00", false},
      {u"13.01.2000 ", u"12:00:00", true, 13, 1, 2000, true},
      {u"2000-01-13", u"12:00:00", true, 13, 1, 2000, true},
      {u"00.01.2000 ", u"12:00:00", false},
      {u"010100", u"12:00:00", false},
      {u"18:00:00", u"+55:45:00", false},
      {u"01.01.2000 ", u"25:00:00", false},
      {u"01.01.2000 ", u"12:61:00", false},
      {u"29.02.2000 ", u"23:59:59", true, 29, 2, 2000, true},
      {u"311299", u"", true, 31, 12, 99, true},
      {u"01012000", u"07:05", true, 1, 1, 2000, true},
      {u"1 января 2000 г.", u"12:00:00", true, 1, 1, 2000, true},
      {u"15.03.0044 до н.э. ", u"12:00:00", true, 15, 3, 44, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToCp1251(std::u16string(c.date) + u" " + std::u16string(c.time)));
    const std::u16string line = u"Натал;Имя;" + std::u16string(c.date) + u";" +
                                std::u16string(c.time) +
                                u";+03:00:00;55n45;37e37;Москва;;М;;;;;;;;;;;;;;Велмора;;;;;0";
    CRecordBase base;
    CPersonRecord record;
    ASSERT_EQ(ParseZetLine(line, base, record), c.read);
    // A refused line makes no promise about what the record holds, so its fields are not looked
    // at.
    if (!c.read) continue;
    const CDateTime::Parts parts = record.Chart.LocalMoment.GetParts();
    EXPECT_EQ(parts.day, c.day);
    EXPECT_EQ(parts.month, c.month);
    EXPECT_EQ(parts.year, c.year);
    EXPECT_EQ(parts.ad, c.ad);
  }
}

// A quote that opens in one field and closes in another holds its ";" only when the fields
// then read as a record: else the line, of 31 or 40 fields, is skipped, never a record of the
// fields shifted.
TEST(ZetBase, AQuoteAcrossFieldsIsReadOnlyWhenTheFieldsThenHoldARecord) {
  testsupport::ScriptedPresenter presenter;
  const fs::path path = testsupport::MakeScratchFolder("quote") / "quote.zbs";
  // From the zone on, the fields are those of a good line of 29, so the extra ";" put after it
  // below bring the two lines to 31 and 40 fields.
  const std::u16string tail = u";+03:00:00;55n45;37e37;Москва;;М;;;;;;;;;;;;;;Велмора;;;;;0";
  std::u16string text = kCanonical;
  // If the quotes were allowed to group, the name would be "Petrov;07.07.1945 ", and 18:00:00
  // would land in the date and +03:00:00 in the time, which is no valid record.
  text += u"Натал;\"Petrov;07.07.1945 \";18:00:00" + tail + u";;\n";
  text += u"Натал;\"Petrov;07.07.1945 \";18:00:00" + tail + u";;;;;;;;;;;\n";
  filetest::WriteBytes(path, ToCp1251(text));
  CRecordBase base;
  stZetLineCounts counts;
  ASSERT_TRUE(ImportZetBase(base, Name(path), u"", false, &counts));
  EXPECT_EQ(counts.records, 3);
  EXPECT_EQ(counts.skipped, 2);
  for (int i = 0; i < base.Count(); ++i) {
    EXPECT_EQ(base.At(i).Name(base).find(u"Petrov"), std::u16string::npos) << i;
  }
  // The texts of a written line, quoted with their ";", still read.
  EXPECT_EQ(base.At(0).Text1, u"текст 1; с точкой");
}

// Texts of the file are bounded as a chart line keeps them: a name of 100 characters, a place
// of 80.
TEST(ZetBase, LongTextsAreCutToTheirFields) {
  const std::u16string name(5000, u'Я');
  const std::u16string place(5000, u'М');
  const std::u16string line = u"Натал;" + name + u";15.03.1980 ;07:05:09;+03:00:00;55n45;37e37;" +
                              place + u";;М;;;;;;;;;;;;;;Велмора;;;;;-1";
  CRecordBase base;
  CPersonRecord record;
  ASSERT_TRUE(ParseZetLine(line, base, record));
  EXPECT_EQ(record.Name(base), name.substr(0, 100));
  EXPECT_EQ(record.Chart.Place, place.substr(0, 80));
  // The date stands behind the overlong name, so reading it shows that the text was cut and not
  // the line.
  EXPECT_EQ(record.Chart.LocalMoment.GetParts().year, 1980);
}

TEST(ZetBase, FieldsAreMadeFitForTheLine) {
  testsupport::ScriptedPresenter presenter;
  const fs::path path = testsupport::MakeScratchFolder("fit") / "fit.zbs";
  CRecordBase base;
  CPersonRecord record;
  record.SetName(u"Имя; второе", base);
  record.Chart.Place = u"Город\r\nрайон;";
  // The note lives in the base and the record keeps just its index, so the note must be added to
  // the same base that later saves the record.
  record.NotesIndex = base.AddNote(CRecordNote(u"раз;\nдва\r"));
  record.Text1 = u"a;b\r\nc";
  record.Text3 = u"\n";
  base.StoreRecord(base, true, false, false, record);
  ASSERT_TRUE(base.SaveText(Name(path), false));
  // In a field without quotes a ";" becomes ":", since it would split the line; the quoted text 1
  // keeps its own. A line break becomes one "|", whether it was "\r\n", "\n" or "\r", so
  // "раз;\nдва\r" is written as "раз:|два|". What the record left unset comes out as the zero
  // moment 30.12.1899, zero zone and coordinates, "-" for the sex and mode 0.
  const std::u16string expected =
      u"Натал;Имя: второе;30.12.1899 ;00:00:00;+00:00:00;00n00;00e00;Город|район:;;-;;;;;;;;;;;;;;"
      u"Велмора;раз:|два|;\"a;b|c\";;\"|\";0\n";
  EXPECT_EQ(recordtest::FileText(path), ToCp1251(expected));
  EXPECT_EQ(recordtest::Utf8ByIconv(path), recordtest::Utf8(expected));
}

TEST(ZetBase, ShortLinesAndMissingFields) {
  testsupport::ScriptedPresenter presenter;
  const fs::path path = testsupport::MakeScratchFolder("short") / "short.zbs";
  // Six lines give three records. The first ends after the place without a sex and the second has
  // no name, so both are dropped. The third stops at its tenth field, which is enough. The last
  // two share a name, and the later one replaces the earlier although their dates differ. Both
  // kinds of line end occur.
  recordtest::WriteCp1251(
      path,
      u"Натал;Девять полей;01.01.2000 ;12:00:00;+03:00:00;55n45;37e37;Москва;;\r\n"
      u"Натал;;01.01.2000 ;12:00:00;+03:00:00;55n45;37e37;Москва;;М;;;;;;;;;;;;;;Велмора;;;;;3\n"
      u"Натал;Десять;01.01.2000 ;12:00:00;+03:00:00;55n45;37e37;Москва;;ж\r\n"
      u"Натал;Без режима;02.01.2000 ;12:00:00;3:00:00;55n45;37e37;Москва;;М;;;;;;;;;;;;;;"
      u"Велмора; заметка;; \r\n"
      u"Натал;Повтор;01.01.1990 "
      u";01:00:00;+01:00:00;1n00;1e00;Первый;;М;;;;;;;;;;;;;;Велмора;;;;;4\n"
      u"Натал;Повтор;01.01.1991 "
      u";01:00:00;+01:00:00;1n00;1e00;Второй;;М;;;;;;;;;;;;;;Велмора;;;;;5\n");
  CRecordBase base;
  ASSERT_TRUE(ImportZetBase(base, Name(path), u"", false));
  ASSERT_EQ(base.Count(), 3);
  EXPECT_EQ(base.At(0).Name(base), u"Десять");
  // The small letter ж counts as Ж does.
  EXPECT_EQ(base.At(0).Chart.Sex, 2);
  // An index of -1 means that the record has no note: its line ends before the notes field.
  EXPECT_EQ(base.At(0).NotesIndex, -1);
  EXPECT_EQ(base.At(1).Name(base), u"Без режима");
  // The line ends before the mode, which then reads as 0, and its zone "3:00:00" is taken as
  // positive without a sign or a leading zero.
  EXPECT_EQ(base.At(1).Chart.ZoneMode, 0);
  EXPECT_NEAR(base.At(1).Chart.ZoneOffset, 3.0 / 24.0, 1e-12);
  // The blank before the note in the line is trimmed.
  EXPECT_EQ(base.At(1).NotesText(base), u"заметка");
  EXPECT_EQ(base.At(2).Chart.Place, u"Второй");
  EXPECT_EQ(base.At(2).Chart.ZoneMode, 5);
}

TEST(ZetBase, KeepOnlyParsesAndKeepsThePaths) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("keep");
  recordtest::WriteCp1251(folder / "first.ini", kCanonical);
  recordtest::WriteCp1251(folder / "second.ini", kCanonical);
  CRecordBase base;
  const recordtest::ScopedGlobalBase global(base);
  ASSERT_TRUE(ImportZetBase(Name(folder / "first.ini"), u"", false));
  EXPECT_EQ(base.Path(), Name(folder / "first.ini"));
  ASSERT_EQ(base.Count(), 3);
  const int notes = base.NoteCount();
  base.SetModified(true);

  // The second file holds the same names, so its records replace the old ones and the count stays
  // at 3. Their notes are added again while the old ones stay, hence twice the number. With the
  // last argument true the base keeps its path, and the import clears the modified flag set above.
  ASSERT_TRUE(ImportZetBase(Name(folder / "second.ini"), Name(folder / "first.ini"), true));
  EXPECT_EQ(base.Count(), 3);
  EXPECT_EQ(base.NoteCount(), 2 * notes);
  EXPECT_EQ(base.Path(), Name(folder / "first.ini"));
  EXPECT_EQ(base.SecondPath(), u"");
  EXPECT_FALSE(base.IsModified());

  // A failed import leaves the path and the records of the base untouched.
  EXPECT_FALSE(ImportZetBase(Name(folder / "none.ini"), u"", true));
  EXPECT_EQ(base.Path(), Name(folder / "first.ini"));
  EXPECT_EQ(base.Count(), 3);
  base.SetModified(false);
}

TEST(ZetBase, MissingFileTakesTheAlternative) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("alternative");
  recordtest::WriteCp1251(folder / "program.ini", kCanonical);
  CRecordBase base;
  ASSERT_TRUE(ImportZetBase(base, Name(folder / "data.ini"), Name(folder / "program.ini"), false));
  // The path becomes that of the file that was really read, and the second path is emptied.
  EXPECT_EQ(base.Count(), 3);
  EXPECT_EQ(base.Path(), Name(folder / "program.ini"));
  EXPECT_EQ(base.SecondPath(), u"");

  CRecordBase none;
  EXPECT_FALSE(ImportZetBase(none, Name(folder / "a.ini"), Name(folder / "b.ini"), false));
  // When neither file can be read, the base still takes over both paths, though it stays empty.
  EXPECT_EQ(none.Path(), Name(folder / "a.ini"));
  EXPECT_EQ(none.SecondPath(), Name(folder / "b.ini"));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_FALSE(ImportZetBase(Name(folder / "program.ini"), u"", false)) << "no global base";
}

TEST(ZetBase, ExportZetLineWritesOneLineWithoutSeconds) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("export");
  recordtest::WriteCp1251(folder / "in.ini", kCanonical);
  CRecordBase base;
  const recordtest::ScopedGlobalBase global(base);
  ASSERT_TRUE(ImportZetBase(Name(folder / "in.ini"), u"", false));
  // The old content would leave its tail behind the new line if the file were overwritten in place
  // without being cut.
  filetest::WriteBytes(folder / "out.zbs", "older content that is longer than the line");
  ASSERT_TRUE(base.At(0).ExportZetLine(Name(folder / "out.zbs")));
  const std::u16string line = kCanonical.substr(0, kCanonical.find(u'\n') + 1);
  std::u16string expected = line;
  // The seconds are written as zero: 07:05:09 in the record becomes 07:05:00 in the file.
  expected.replace(expected.find(u"07:05:09"), 8, u"07:05:00");
  EXPECT_EQ(recordtest::FileText(folder / "out.zbs"), ToCp1251(expected));
  EXPECT_EQ(recordtest::Utf8ByIconv(folder / "out.zbs"), recordtest::Utf8(expected));

  // Two targets that cannot be written: a file in a folder that does not exist, and a path that is
  // itself a folder.
  EXPECT_FALSE(base.At(0).ExportZetLine(Name(folder / "missing" / "out.zbs")));
  EXPECT_FALSE(base.At(0).ExportZetLine(Name(folder)));
  // A write that fails midway keeps the file as it was.
  filetest::WriteBytes(folder / "out.zbs", "the old line");
  {
    // The fault lasts as long as this block, so it is over before the file is read back.
    const ScopedSaveFault failing(SaveFault::kWrite);
    EXPECT_FALSE(base.At(0).ExportZetLine(Name(folder / "out.zbs")));
  }
  EXPECT_EQ(recordtest::FileText(folder / "out.zbs"), "the old line");
  base.SetModified(false);
  EXPECT_TRUE(presenter.Asked().empty());
}

}  // namespace
