/*
 * Checks how CRecordBase saves its records as semicolon-separated text and loads them again. Most
 * tests turn the samples of People into records with RecordOf, store them with Fill, save, and
 * then compare either the bytes on disk or, through ExpectPerson, a second base loaded from the
 * file. Others load hand-written lines or make saving fail. A ScriptedPresenter, created first in
 * each test, collects the message boxes, so a test can require one or none. The picture folder is
 * shared by the tests, while each test's files go into scratch folders of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "astro/records/CRecordBase.h"
#include "astro/tests/RecordBaseFixture.h"
#include "core/files/FileSave.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using recordtest::Name;

// Offsets are in hours and angles in degrees, south and west negative. `ad` false marks a year
// before the era. `sex` is 1 for "М", 2 for "Ж" and 0 for "-" in the file.
struct Person {
  std::u16string name;
  int year, month, day, hour, minute, second;
  bool ad;
  double zoneHours;
  std::u16string place;
  double latitude, longitude;
  int sex;
  std::u16string notes;
  std::u16string picture;  // a file of the picture folder, made by the test
  std::u16string text;
};

const std::vector<Person>& People() {
  // The three cover different edges: every field filled; a year before the era with a negative
  // half-hour offset and southern and western coordinates; and empty place, zero coordinates,
  // unknown sex and a note of 200 characters.
  static const std::vector<Person> people = {
      {u"Иванов Иван", 1980, 3, 15, 7, 5, 9, true, 3.0, u"Москва", 55.75, 37.6166667, 1,
       u"Заметка о нём", u"photo.jpg", u"Текст записи"},
      {u"Петрова Анна", 44, 3, 5, 23, 59, 0, false, -3.5, u"Рим", -33.5, -70.25, 2, u"", u"", u""},
      {u"Сидоров", 2001, 12, 31, 0, 0, 0, true, 5.75, u"", 0.0, 0.0, 0, std::u16string(200, u'ж'),
       u"", u"другой текст"},
  };
  return people;
}

void MakePictureFiles() {
  // These 15 bytes differ on purpose from the 3 bytes RecordOf puts in memory. The size seen after
  // loading then tells that the picture came from this file, as the text line carries only its
  // name.
  filetest::WriteBytes(recordtest::PictureFolder() / "photo.jpg", "PIC photo bytes");
}

// Name, note, picture and text go into `base`, and the record keeps only their indices. The result
// is therefore meaningful only in the base passed here, which is why Fill uses the same one for
// both steps.
CPersonRecord RecordOf(const Person& p, CRecordBase& base) {
  CPersonRecord record;
  record.SetName(p.name, base);
  CDateTime moment(0);
  moment.Set(p.year, p.month, p.day, p.hour, p.minute, p.second, p.ad, true);
  // A line has no field for the zone mode, only for the offset, so this -1 is lost in the file and
  // ExpectPerson looks for 0.
  record.Chart.ZoneMode = -1;
  record.Chart.SetMoment(moment, p.zoneHours / 24.0);
  record.Chart.Place = p.place;
  record.Chart.Latitude = p.latitude;
  record.Chart.Longitude = p.longitude;
  record.Chart.Sex = p.sex;
  // Empty texts are not stored, which leaves the index unset instead of pointing to an empty
  // entry.
  if (!p.notes.empty()) record.NotesIndex = base.AddNote(CRecordNote(p.notes));
  if (!p.picture.empty()) {
    record.PictureIndex = base.AddPicture(CRecordPicture(p.picture, filetest::ToBytes("PIC")));
  }
  if (!p.text.empty()) record.TextIndex = base.InternWord(p.text);
  return record;
}

// Leaves the base modified, which the saving tests need: SaveText writes nothing for an unmodified
// base.
void Fill(CRecordBase& base, const std::vector<Person>& people) {
  for (const Person& p : people) {
    EXPECT_TRUE(base.StoreRecord(base, true, false, false, RecordOf(p, base)));
  }
}

void ExpectPerson(const CRecordBase& base, int index, const Person& p) {
  SCOPED_TRACE(recordtest::Utf8(p.name));
  const CPersonRecord& record = base.At(index);
  EXPECT_EQ(record.Name(base), p.name);
  int year, month, day, hour, minute, second;
  bool ad = true;
  record.Chart.LocalMoment.Get(year, month, day, hour, minute, second, ad);
  EXPECT_EQ(year, p.year);
  EXPECT_EQ(month, p.month);
  EXPECT_EQ(day, p.day);
  EXPECT_EQ(hour, p.hour);
  EXPECT_EQ(minute, p.minute);
  EXPECT_EQ(second, p.second);
  EXPECT_EQ(ad, p.ad);
  EXPECT_NEAR(record.Chart.ZoneOffset * 24.0, p.zoneHours, 1e-9);
  EXPECT_EQ(record.Chart.ZoneMode, 0);
  EXPECT_EQ(record.Chart.Place, p.place);
  // The file holds whole minutes, so a coordinate may move by up to one: 37.6166667 is written as
  // "37e37" and read as 37 + 37/60.
  EXPECT_NEAR(record.Chart.Latitude, p.latitude, 1.0 / 60.0);
  EXPECT_NEAR(record.Chart.Longitude, p.longitude, 1.0 / 60.0);
  EXPECT_EQ(record.Chart.Sex, p.sex);
  EXPECT_EQ(record.NotesText(base), p.notes);
  EXPECT_EQ(record.PictureName(base), p.picture);
  EXPECT_EQ(record.Text(base), p.text);
}

TEST(TextBase, OwnFormRoundTrips) {
  testsupport::ScriptedPresenter presenter;
  MakePictureFiles();
  const fs::path path = testsupport::MakeScratchFolder("own") / "people.zbs";
  CRecordBase base;
  Fill(base, People());
  ASSERT_TRUE(base.SaveText(Name(path), true));
  EXPECT_FALSE(base.IsModified());

  CRecordBase loaded;
  ASSERT_TRUE(loaded.LoadText(Name(path)));
  EXPECT_FALSE(loaded.IsModified());
  ASSERT_EQ(loaded.Count(), int(People().size()));
  for (size_t i = 0; i < People().size(); ++i) ExpectPerson(loaded, int(i), People()[i]);
  EXPECT_EQ(loaded.At(0).Picture(loaded)->SourceName(), u"photo.jpg");
  EXPECT_EQ(loaded.At(0).Picture(loaded)->Size(), 15u);
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(TextBase, ALaterLineOfTheSameNameReplacesTheEarlierRecord) {
  testsupport::ScriptedPresenter presenter;
  MakePictureFiles();
  const fs::path path = testsupport::MakeScratchFolder("same") / "people.zbs";
  CRecordBase base;
  Fill(base, People());
  // Renaming the record in place leaves two records of one name in memory, so the file gets both
  // lines and the merging has to happen in LoadText.
  base.At(2).SetName(People()[0].name, base);  // the third line repeats the first name
  ASSERT_TRUE(base.SaveText(Name(path), true));

  CRecordBase loaded;
  ASSERT_TRUE(loaded.LoadText(Name(path)));
  ASSERT_EQ(loaded.Count(), 2);
  // The merged record keeps the position of the first line, 0, but takes all its contents from the
  // third. The second record stays at 1, and the lookups by name index must agree with that.
  Person replaced = People()[2];
  replaced.name = People()[0].name;
  ExpectPerson(loaded, 0, replaced);
  ExpectPerson(loaded, 1, People()[1]);
  EXPECT_EQ(loaded.FindByNameIndex(loaded.FindWord(People()[0].name)), 0);
  EXPECT_EQ(loaded.FindByNameIndex(loaded.FindWord(People()[1].name)), 1);
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(TextBase, WrittenLinesAreByteExact) {
  testsupport::ScriptedPresenter presenter;
  MakePictureFiles();
  const fs::path path = testsupport::MakeScratchFolder("exact") / "exact.zbs";
  CRecordBase base;
  Fill(base, People());
  // Covers the characters that would break a line apart. A semicolon becomes a colon, and a line
  // break becomes one bar whether it is CR LF, LF or CR alone, so "New\r\nYork;\nCity\r" is
  // written as "New|York:|City|".
  Person odd = People()[1];
  odd.name = u"Smith; Ann";
  odd.place = u"New\r\nYork;\nCity\r";
  odd.notes = u"one;\ntwo";
  odd.text = u"a;b";
  base.StoreRecord(base, true, false, false, RecordOf(odd, base));
  ASSERT_TRUE(base.SaveText(Name(path), true));

  // Each line has eleven fields, every one closed by a semicolon, the last included. The date
  // keeps a blank after it, and the era text stands between the two when the year is before the
  // era.
  const std::u16string expected =
      u"Иванов Иван;15.03.1980 ;07:05:09;+03:00:00;Москва;55n45;37e37;М;Заметка о нём;"
      u"photo.jpg;Текст записи;\n"
      u"Петрова Анна;05.03.0044 до н.э. ;23:59:00;-03:30:00;Рим;33s30;70w15;Ж;;;;\n"
      u"Сидоров;31.12.2001 ;00:00:00;+05:45:00;;00n00;00e00;-;" +
      std::u16string(200, u'ж') +
      u";;другой текст;\n"
      u"Smith: Ann;05.03.0044 до н.э. ;23:59:00;-03:30:00;New|York:|City|;33s30;70w15;Ж;"
      u"one:|two;;a:b;\n";
  EXPECT_EQ(recordtest::FileText(path), ToCp1251(expected));
  // The expectation above is encoded with ToCp1251, so this second check goes the other way and
  // decodes the file to UTF-8.
  EXPECT_EQ(recordtest::Utf8ByIconv(path), recordtest::Utf8(expected));
}

TEST(TextBase, ReadsFixtureLinesByPosition) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("fixture");
  const fs::path path = folder / "fixture.zbs";
  // Seven rows give three records: the line of eight fields, the one without a name and the blank
  // one are skipped, and the two lines of the same name become one. Rows end in CR LF or LF alone,
  // and both are accepted.
  const std::u16string fixture =
      u"Короткая;01.01.2000 ;12:00:00;+03:00:00;Тверь;56n51;35e55;М\r\n"  // 8 fields
      u";02.02.2000 ;10:00:00;+03:00:00;Без имени;56n51;35e55;М;;;;\n"    // no name
      u"\r\n"
      u"Девять;03.03.2003 ;3:04:05;3:00:00;Тула;54n12;37e37;ж;заметка;; \r\n"
      u"Повтор;01.01.1990 ;01:00:00;-01:00:00;Первый;10n00;10e00;m;;;;\n"
      u"Повтор;02.02.1991 ;02:00:00;+02:00:00;Второй;20n00;20e00;f;;;;\n"
      u"Ноль;04.04.2004 ;04:00:00;;Омск;55n00;73e24;x;  итог;; слово ;\n";
  recordtest::WriteCp1251(path, fixture);
  EXPECT_EQ(recordtest::Utf8ByIconv(path), recordtest::Utf8(fixture));

  CRecordBase base;
  ASSERT_TRUE(base.LoadText(Name(path)));
  ASSERT_EQ(base.Count(), 3);
  EXPECT_EQ(base.At(0).Name(base), u"Девять");
  // An offset without a sign counts as positive, and an hour of one digit is accepted in both the
  // time and the offset.
  EXPECT_NEAR(base.At(0).Chart.ZoneOffset, 3.0 / 24.0, 1e-12);
  EXPECT_EQ(base.At(0).Chart.LocalMoment.GetSecond(), 5);
  EXPECT_EQ(base.At(0).Chart.Sex, 2);
  EXPECT_EQ(base.At(0).NotesText(base), u"заметка");
  // The last field holds a single blank; it is trimmed to nothing, so no text is stored.
  EXPECT_EQ(base.At(0).TextIndex, -1);

  EXPECT_EQ(base.At(1).Name(base), u"Повтор");
  EXPECT_EQ(base.At(1).Chart.Place, u"Второй");
  EXPECT_NEAR(base.At(1).Chart.ZoneOffset, 2.0 / 24.0, 1e-12);
  EXPECT_EQ(base.At(1).Chart.Sex, 2);
  EXPECT_EQ(base.FindByNameIndex(base.At(1).NameIndex), 1);

  // An empty offset reads as zero and an unknown sex letter as 0. The note and the text lose the
  // blanks around them but are otherwise kept.
  EXPECT_EQ(base.At(2).Chart.ZoneOffset, 0.0);
  EXPECT_EQ(base.At(2).Chart.Sex, 0);
  EXPECT_EQ(base.At(2).NotesText(base), u"итог");
  EXPECT_EQ(base.At(2).Text(base), u"слово");
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(TextBase, MissingFileGivesFalseWithoutMessage) {
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  EXPECT_FALSE(base.LoadText(Name(testsupport::MakeScratchFolder("none") / "none.zbs")));
  // An empty path with no file of its own behind the base is treated like a missing file: false,
  // and no message box.
  EXPECT_FALSE(base.LoadText(u""));
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(TextBase, PictureNamesMustBeBare) {
  testsupport::ScriptedPresenter presenter;
  const fs::path pictures = recordtest::PictureFolder();
  filetest::WriteBytes(pictures / "ok.png", "PIC ok");
  // This file and the one in "sub" really exist, so the names leading to them are turned down for
  // their form and not because nothing is found. "missing.png" and "empty.png" cover the opposite:
  // a plain name with no file, or no bytes, behind it.
  filetest::WriteBytes(pictures.parent_path() / "secret.txt", "secret");
  fs::create_directories(pictures / "sub");
  filetest::WriteBytes(pictures / "sub" / "in.png", "PIC in");
  filetest::WriteBytes(pictures / "empty.png", "");
  const std::u16string_view names[] = {u"ok.png",
                                       u"..\\secret.txt",
                                       u"../secret.txt",
                                       u"sub/in.png",
                                       u"sub\\in.png",
                                       u"C:ok.png",
                                       u"..",
                                       u".",
                                       u"missing.png",
                                       u"empty.png"};
  const fs::path path = testsupport::MakeScratchFolder("pictures") / "pictures.zbs";
  std::u16string text;
  for (size_t i = 0; i < std::size(names); ++i) {
    // The added letter gives the names Pa to Pj. With equal names the lines would replace one
    // another and the count below would be 1.
    text += u"P" + std::u16string(1, char16_t(u'a' + i)) +
            u";01.01.2000 ;12:00:00;+03:00:00;;;;;;" + std::u16string(names[i]) + u";;\n";
  }
  recordtest::WriteCp1251(path, text);
  CRecordBase base;
  ASSERT_TRUE(base.LoadText(Name(path)));
  ASSERT_EQ(base.Count(), int(std::size(names)));
  EXPECT_EQ(base.PictureCount(), 1);
  EXPECT_EQ(base.At(0).PictureName(base), u"ok.png");
  // A picture that is not taken costs only the picture: the record itself is still loaded, with
  // index -1.
  for (int i = 1; i < base.Count(); ++i) {
    EXPECT_EQ(base.At(i).Picture(base), nullptr) << recordtest::Utf8(names[i]);
    EXPECT_EQ(base.At(i).PictureIndex, -1);
  }
}

TEST(TextBase, SavingKeepsTheOldFileAsBackup) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("backup");
  filetest::WriteBytes(folder / "x.zbs", "old content");
  // An earlier backup is overwritten: afterwards x.bak holds what x.zbs held before the save, and
  // "older backup" is gone.
  filetest::WriteBytes(folder / "x.bak", "older backup");
  CRecordBase base;
  Fill(base, {People()[1]});
  ASSERT_TRUE(base.SaveText(Name(folder / "x.zbs"), true));
  EXPECT_EQ(recordtest::FileText(folder / "x.bak"), "old content");
  EXPECT_NE(recordtest::FileText(folder / "x.zbs").find(ToCp1251(u"Петрова Анна")),
            std::string::npos);
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(TextBase, EmptyOrUnmodifiedBaseWritesNothing) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("nothing");
  CRecordBase empty;
  empty.SetModified(true);
  // True here means that nothing failed, not that a file exists. An empty base is not written even
  // when marked as modified.
  EXPECT_TRUE(empty.SaveText(Name(folder / "empty.zbs"), true));
  CRecordBase unmodified;
  Fill(unmodified, {People()[1]});
  unmodified.SetModified(false);
  EXPECT_TRUE(unmodified.SaveText(Name(folder / "unmodified.zbs"), true));
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(presenter.Asked().empty());
}

void ExpectSaveFailureBoxes(const testsupport::ScriptedPresenter& presenter) {
  const auto asked = presenter.Asked();
  // Must be fatal, since back() on an empty list is undefined. It also fixes the number of boxes
  // at one for each failed save.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.back().text, u"Сохранение записей невозможно!");
  EXPECT_EQ(asked.back().caption, u"Velmora");
  EXPECT_EQ(asked.back().Icon(), platform::MB_ICONERROR);
}

TEST(TextBase, WriteFailureShowsTheMessageAndKeepsTheOldFile) {
  // The two faults strike at different stages, while writing and at the last rename. Both must
  // leave the same state: old file intact, no x.bak, and the base still modified so that a later
  // save will write it.
  for (SaveFault fault : {SaveFault::kWrite, SaveFault::kFinalRename}) {
    testsupport::ScriptedPresenter presenter;
    const fs::path folder = testsupport::MakeScratchFolder("failure");
    filetest::WriteBytes(folder / "x.zbs", "old content");
    CRecordBase base;
    Fill(base, People());
    {
      // The inner block ends the fault before the checks and before the next round.
      const ScopedSaveFault failing(fault);
      EXPECT_FALSE(base.SaveText(Name(folder / "x.zbs"), true));
    }
    ExpectSaveFailureBoxes(presenter);
    EXPECT_EQ(recordtest::FileText(folder / "x.zbs"), "old content");
    EXPECT_FALSE(fs::exists(folder / "x.bak"));
    EXPECT_TRUE(base.IsModified());
  }
}

TEST(TextBase, UnwritableTargetShowsTheMessage) {
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  Fill(base, {People()[1]});
  // SaveText does not create absent folders, so this path fails.
  const fs::path missing = testsupport::MakeScratchFolder("missing") / "no" / "such" / "x.zbs";
  EXPECT_FALSE(base.SaveText(Name(missing), true));
  ExpectSaveFailureBoxes(presenter);

  // Root may write to a folder regardless of its permission bits, so the save would succeed and
  // this part is skipped.
  if (::geteuid() != 0) {
    // ExpectSaveFailureBoxes wants exactly one box, so the one from the first failure has to go.
    presenter.Clear();
    const fs::path folder = testsupport::MakeScratchFolder("readonly");
    filetest::WriteBytes(folder / "x.zbs", "old content");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(base.SaveText(Name(folder / "x.zbs"), true));
    // Restored before the checks, so that the scratch folder can be changed and removed later even
    // if one of them fails.
    fs::permissions(folder, fs::perms::owner_all);
    ExpectSaveFailureBoxes(presenter);
    EXPECT_EQ(recordtest::FileText(folder / "x.zbs"), "old content");
  }
}

TEST(TextBase, EmptyPathWritesSecondPathAndOwnFile) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("paths");
  CRecordBase base(Name(folder / "own.zbs"), u"own");
  base.SetSecondPath(Name(folder / "second.zbs"));
  Fill(base, People());
  // Without a path, one call writes both the second path and the base's own file, with equal
  // contents.
  ASSERT_TRUE(base.SaveText(u"", true));
  EXPECT_FALSE(base.IsModified());
  EXPECT_EQ(recordtest::FileText(folder / "own.zbs"), recordtest::FileText(folder / "second.zbs"));
  EXPECT_FALSE(recordtest::FileText(folder / "own.zbs").empty());
}

TEST(TextBase, DestructorWritesAModifiedBaseAsZetLines) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("destructor");
  {
    // The block makes the destructor run before the file is looked at. No save is called; the
    // modified state left by Fill is what causes the write.
    CRecordBase base(Name(folder / "CHist.ini"), u"CHist");
    Fill(base, {People()[1]});
  }
  {
    CRecordBase unmodified(Name(folder / "other.ini"), u"other");
    Fill(unmodified, {People()[1]});
    // Needed because Fill leaves the base modified; without it the destructor would write
    // other.ini.
    unmodified.SetModified(false);
  }
  // rfind with position 0 tests only the beginning of the file. These lines open with a chart type
  // before the name, unlike the ones from SaveText, which open with the name.
  EXPECT_EQ(recordtest::FileText(folder / "CHist.ini").rfind(ToCp1251(u"Натал;Петрова Анна;"), 0),
            0u);
  EXPECT_FALSE(fs::exists(folder / "other.ini"));
}

}  // namespace
