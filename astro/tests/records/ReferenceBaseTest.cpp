#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ReferenceStamp.h"
#include "astro/tests/RecordBaseFixture.h"
#include "core/bits/CWordDict.h"
#include "core/tests/BlockTestSupport.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using filetest::Bytes;
using recordtest::Name;

const Bytes kMagic = {'q', 'f', 'b', ' ', 0x01, 0x20, 0x01, 0x20, 0x01, 0x00, 0x00, 0x00};

CPersonRecord Person(CRecordBase& base, std::u16string_view name, int seed) {
  CPersonRecord record;
  record.SetName(name, base);
  CChart& chart = record.Chart;
  for (int i = 0; i < 14; ++i) {
    chart.Planets[i].Sign = (i + seed) % 12;
    chart.Planets[i].PosRad = 0.01 * (i + seed);
    chart.Planets[i].Orbit = (i + seed) % 4;
    chart.Planets[i].Dignity = (i * seed) % 7;
    chart.Planets[i].Retrograde = (i + seed) % 3 == 0;
  }
  CDateTime moment(0);
  moment.Set(1950 + seed, 1 + seed % 12, 1 + seed % 28, seed % 24, seed % 60, 0, true, true);
  chart.SetMoment(moment, (seed % 5) / 24.0);
  chart.Latitude = 40 + seed;
  chart.Longitude = 30 + seed;
  chart.Place = u"Город " + std::u16string(name);
  chart.Sex = 1 + seed % 2;
  return record;
}

// A base of four records: texts, a raw and a compressed note, two pictures.
void FillReference(CRecordBase& base) {
  CPersonRecord a = Person(base, u"Александр", 1);
  a.TextIndex = base.InternWord(u"первый текст");
  a.NotesIndex = base.AddNote(CRecordNote(u"короткая заметка"));
  a.PictureIndex = base.AddPicture(CRecordPicture(u"a.png", filetest::ToBytes("PIC a")));
  CPersonRecord b = Person(base, u"Борис", 2);
  b.NotesIndex = base.AddNote(CRecordNote(std::u16string(500, u'д') + u" длинная"));
  CPersonRecord c = Person(base, u"Вера", 3);
  c.TextIndex = base.InternWord(u"второй текст");
  c.PictureIndex = base.AddPicture(CRecordPicture(u"", Bytes(300, 7)));
  CPersonRecord d = Person(base, u"Галина", 4);
  for (const CPersonRecord& record : {a, b, c, d}) {
    base.StoreRecord(base, true, false, false, record);
  }
}

// Size of the pool block of a saved base.
size_t PoolBytes(const CRecordBase& base) {
  blocktest::VectorWriter out;
  base.Pool().Save(out);
  return out.bytes.size();
}

void PutU32(Bytes& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

uint32_t U32(const Bytes& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(bytes[offset + i]) << (8 * i);
  return value;
}

class ReferenceBase : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testsupport::MakeScratchFolder("reference");
    path = folder / "QF.qfb";
    FillReference(saved);
    ASSERT_TRUE(saved.SaveReference(Name(path)));
    bytes = filetest::ReadBytes(path);
    recordsAt = 12 + 8 + PoolBytes(saved) + 4;
  }

  // Loads `damaged` and expects the one message and an empty base.
  void ExpectDamaged(const Bytes& damaged, const std::string& what) {
    SCOPED_TRACE(what);
    filetest::WriteBytes(folder / "bad.qfb", damaged);
    testsupport::ScriptedPresenter presenter;
    CRecordBase base;
    base.InternWord(u"old");
    base.AddNote(CRecordNote(u"old"));
    base.StoreRecord(base, false, false, false, Person(base, u"старый", 9));
    EXPECT_FALSE(base.LoadReference(Name(folder / "bad.qfb")));
    ExpectEmpty(base);
    const auto asked = presenter.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, u"Файл " + Name(folder / "bad.qfb") + u" поврежден или не найден!");
    EXPECT_EQ(asked[0].caption, u"Velmora: Ошибка чтения файла");
  }

  static void ExpectEmpty(const CRecordBase& base) {
    EXPECT_EQ(base.Count(), 0);
    EXPECT_EQ(base.NoteCount(), 0);
    EXPECT_EQ(base.PictureCount(), 0);
    EXPECT_EQ(base.Pool().WordCount(), 0u);
    EXPECT_EQ(base.Stamp().GetRaw(), 0);
    EXPECT_FALSE(base.IsModified());
  }

  fs::path folder;
  fs::path path;
  CRecordBase saved;
  Bytes bytes;
  size_t recordsAt = 0;
};

TEST_F(ReferenceBase, RoundTrips) {
  testsupport::ScriptedPresenter presenter;
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_TRUE(std::equal(kMagic.begin(), kMagic.end(), bytes.begin()));
  EXPECT_TRUE(std::equal(kMagic.begin(), kMagic.end(), bytes.end() - 12));
  int64_t stamp = 0;
  std::memcpy(&stamp, bytes.data() + 12, 8);
  EXPECT_EQ(stamp, saved.Stamp().GetRaw());
  EXPECT_NE(stamp, 0);
  EXPECT_EQ(U32(bytes, recordsAt - 4), 4u);

  CRecordBase loaded;
  ASSERT_TRUE(loaded.LoadReference(Name(path)));
  EXPECT_TRUE(presenter.Asked().empty());
  EXPECT_FALSE(loaded.IsModified());
  EXPECT_EQ(loaded.Stamp(), saved.Stamp());
  ASSERT_EQ(loaded.Count(), saved.Count());
  ASSERT_EQ(loaded.NoteCount(), 2);
  ASSERT_EQ(loaded.PictureCount(), 2);
  for (int i = 0; i < saved.Count(); ++i) {
    const CPersonRecord& want = saved.At(i);
    const CPersonRecord& got = loaded.At(i);
    SCOPED_TRACE(recordtest::Utf8(want.Name(saved)));
    EXPECT_EQ(got.Name(loaded), want.Name(saved));
    EXPECT_EQ(got.Text(loaded), want.Text(saved));
    EXPECT_EQ(got.NotesText(loaded), want.NotesText(saved));
    EXPECT_EQ(got.PictureIndex, want.PictureIndex);
    EXPECT_EQ(got.Chart.EncodeText(true), want.Chart.EncodeText(true));
    EXPECT_EQ(got.Chart.Place, want.Chart.Place);
    EXPECT_EQ(got.Chart.Planets[kSaturn].Sign, want.Chart.Planets[kSaturn].Sign);
    EXPECT_EQ(got.Chart.Planets[kMoon].Retrograde, want.Chart.Planets[kMoon].Retrograde);
  }
  EXPECT_FALSE(loaded.Note(0)->IsCompressed());
  ASSERT_TRUE(loaded.Note(1)->IsCompressed());
  filetest::WriteBytes(folder / "note.gz", loaded.Note(1)->Bytes());
  EXPECT_EQ(filetest::Shell("gzip -t " + filetest::Quoted(folder / "note.gz")), 0);
  EXPECT_EQ(loaded.Picture(0)->Bytes().size(), 5u);
  EXPECT_EQ(Bytes(loaded.Picture(1)->Bytes().begin(), loaded.Picture(1)->Bytes().end()),
            Bytes(300, 7));
}

TEST_F(ReferenceBase, ALaterRecordOfTheSameNameReplacesTheEarlierOne) {
  testsupport::ScriptedPresenter presenter;
  CRecordBase repeated;
  FillReference(repeated);
  repeated.At(3).SetName(u"Борис", repeated);
  const fs::path file = folder / "repeated.qfb";
  ASSERT_TRUE(repeated.SaveReference(Name(file)));

  CRecordBase loaded;
  ASSERT_TRUE(loaded.LoadReference(Name(file)));
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.At(0).Name(loaded), u"Александр");
  EXPECT_EQ(loaded.At(1).Name(loaded), u"Борис");
  EXPECT_EQ(loaded.At(1).Chart.Place, u"Город Галина");
  EXPECT_EQ(loaded.At(1).Chart.EncodeText(true), repeated.At(3).Chart.EncodeText(true));
  EXPECT_EQ(loaded.At(2).Name(loaded), u"Вера");
  EXPECT_EQ(loaded.FindByNameIndex(loaded.FindWord(u"Борис")), 1);
  EXPECT_EQ(loaded.FindByNameIndex(loaded.FindWord(u"Вера")), 2);
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(ReferenceBase, StampFileHoldsTheAutomationDateAndTheLength) {
  const Bytes stamp = filetest::ReadBytes(folder / "QF.qfc");
  ASSERT_EQ(stamp.size(), 12u);
  double oleDate = 0;
  std::memcpy(&oleDate, stamp.data(), 8);
  EXPECT_EQ(oleDate, saved.Stamp().ToOleDate());
  EXPECT_GT(oleDate, 40000.0);
  EXPECT_EQ(U32(stamp, 8), bytes.size());
  // Read back as the update check reads it; only a file of 12 bytes is a stamp.
  const std::optional<ReferenceStamp> read = ReadReferenceStampFile(Name(folder / "QF.qfc"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->oleDate, oleDate);
  EXPECT_EQ(read->length, bytes.size());
  const auto written = ReferenceStampBytes(*read);
  EXPECT_EQ(Bytes(written.begin(), written.end()), stamp);
  for (size_t size : {0u, 11u, 13u}) {
    Bytes other = stamp;
    other.resize(size);
    EXPECT_FALSE(ReadReferenceStamp(other.data(), other.size())) << size;
  }
  EXPECT_FALSE(ReadReferenceStampFile(Name(folder / "none.qfc")));

  testsupport::ScriptedPresenter presenter;
  const fs::path bare = testsupport::MakeScratchFolder("bare");
  fs::create_directories(bare / "with.dot");
  saved.SetModified(false);
  EXPECT_TRUE(saved.SaveReference(Name(bare / "QFbase")));
  EXPECT_TRUE(saved.SaveReference(Name(bare / "with.dot" / "QF")));
  EXPECT_TRUE(fs::exists(bare / "QFbase"));
  EXPECT_TRUE(fs::exists(bare / "with.dot" / "QF"));
  EXPECT_FALSE(fs::exists(bare / "with.qfc"));
  EXPECT_EQ(std::distance(fs::directory_iterator(bare), fs::directory_iterator()), 2);

  CRecordBase empty;
  EXPECT_TRUE(empty.SaveReference(Name(bare / "empty.qfb")));
  EXPECT_FALSE(fs::exists(bare / "empty.qfb"));
  EXPECT_FALSE(fs::exists(bare / "empty.qfc"));
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(ReferenceBase, MissingFileAndWrongMagic) {
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  EXPECT_FALSE(base.LoadReference(Name(folder / "none.qfb")));
  ExpectEmpty(base);
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(presenter.Asked()[0].text,
            u"Файл " + Name(folder / "none.qfb") + u" поврежден или не найден!");

  for (size_t offset : {size_t(0), size_t(3), size_t(11), bytes.size() - 12, bytes.size() - 1}) {
    Bytes damaged = bytes;
    damaged[offset] ^= 0x40;
    ExpectDamaged(damaged, "magic byte " + std::to_string(offset));
  }
}

TEST_F(ReferenceBase, EveryTruncationIsDamage) {
  // Every length outside the pool block (whose own reader has its tests), a sample inside it.
  const size_t poolStart = 20;
  const size_t poolEnd = recordsAt - 4;
  for (size_t length = 0; length < bytes.size(); ++length) {
    if (length > poolStart && length < poolEnd && (length - poolStart) % 29 != 0) continue;
    ExpectDamaged(Bytes(bytes.begin(), bytes.begin() + length), "length " + std::to_string(length));
  }
}

TEST_F(ReferenceBase, CountsBeyondTheFile) {
  const size_t notesAt = [&] {
    size_t at = recordsAt;
    for (int i = 0; i < 4; ++i) at += 20 + U32(bytes, at + 16);
    return at;
  }();
  ASSERT_EQ(U32(bytes, notesAt), 2u);
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  } cases[] = {
      {"records", recordsAt - 4, 0xFFFFFFFFu},
      {"records by one", recordsAt - 4, uint32_t(bytes.size() / 20)},
      {"notes", notesAt, 0x40000000u},
      {"note size", notesAt + 4, 0x7FFFFFFFu},
      {"chart line", recordsAt + 16, 4097},
  };
  for (const Case& c : cases) {
    Bytes damaged = bytes;
    PutU32(damaged, c.offset, c.value);
    ExpectDamaged(damaged, c.what);
  }
}

TEST_F(ReferenceBase, IndicesOutsideTheirPools) {
  const uint32_t nodes = saved.Pool().NodeCount();
  struct Case {
    const char* what;
    size_t field;  // 0 name, 1 text, 2 picture, 3 notes
    uint32_t value;
  } cases[] = {
      {"name past the pool", 0, nodes},     {"name huge", 0, 0x7FFFFFFFu},
      {"name not a word end", 0, 1},        {"text past the pool", 1, nodes + 5},
      {"text not a word end", 1, 2},        {"picture past the pictures", 2, 2},
      {"picture negative", 2, 0xFFFFFFFEu}, {"note past the notes", 3, 2},
      {"note negative", 3, 0x80000000u},
  };
  for (const Case& c : cases) {
    Bytes damaged = bytes;
    PutU32(damaged, recordsAt + 4 * c.field, c.value);
    ExpectDamaged(damaged, c.what);
  }
}

TEST(ReferenceBaseLimits, NotesInflateToOneMegabyteAtMost) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("limits");
  for (size_t extra : {0, 1}) {
    CRecordBase base;
    CPersonRecord record = Person(base, u"Заметки", 5);
    record.NotesIndex =
        base.AddNote(CRecordNote(std::u16string(CRecordBase::kMaxNoteBytes + extra, u'a')));
    base.StoreRecord(base, true, false, false, record);
    const fs::path path = folder / ("notes" + std::to_string(extra) + ".qfb");
    ASSERT_TRUE(base.SaveReference(Name(path)));
    CRecordBase loaded;
    EXPECT_EQ(loaded.LoadReference(Name(path)), extra == 0);
    EXPECT_EQ(loaded.Count(), extra == 0 ? 1 : 0);
  }
  EXPECT_EQ(presenter.Asked().size(), 1u);
}

TEST(ReferenceBaseLimits, ChartLinesOver4096BytesAreNotWritten) {
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  CPersonRecord record = Person(base, u"Хвост", 6);
  record.Chart.TailText = std::u16string(5000, u'x');
  base.StoreRecord(base, true, false, false, record);
  const fs::path path = testsupport::MakeScratchFolder("tail") / "tail.qfb";
  EXPECT_FALSE(base.SaveReference(Name(path)));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
