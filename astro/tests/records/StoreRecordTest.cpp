#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "astro/records/CRecordBase.h"
#include "astro/tests/RecordBaseFixture.h"
#include "platform/MessageBox.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

CPersonRecord Named(CRecordBase& base, std::u16string_view name, std::u16string_view place) {
  CPersonRecord record;
  record.SetName(name, base);
  record.Chart.Place = place;
  return record;
}

// A base of two records, "Анна" and "Борис".
void FillTwo(CRecordBase& base) {
  base.StoreRecord(base, false, false, false, Named(base, u"Анна", u"Тверь"));
  base.StoreRecord(base, false, false, false, Named(base, u"Борис", u"Тула"));
}

void ExpectPrompt(const testsupport::ScriptedPresenter& presenter, std::u16string_view text) {
  const auto asked = presenter.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, text);
  EXPECT_EQ(asked[0].caption, u"Velmora");
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONINFORMATION);
  EXPECT_EQ(asked[0].flags & platform::MB_TYPEMASK, platform::MB_YESNO);
}

struct PromptCase {
  const char* what;
  std::u16string_view name;
  bool overwrite;
  std::u16string_view prompt;
  bool appended;  // result on Yes
};

const PromptCase kPromptCases[] = {
    {"new record", u"Вера", false, u"Новая запись \"Вера\".\nСохранить ее?", true},
    {"existing, overwrite set", u"Анна", true, u"Запись \"Анна\" уже существует.\nПерезаписать?",
     false},
    {"existing", u"Борис", false, u"Запись \"Борис\" была изменена.\nСохранить изменения?", false},
};

TEST(StoreRecord, AnsweredNoLeavesBaseAndFlagAsTheyWere) {
  for (const PromptCase& c : kPromptCases) {
    for (bool wasModified : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (wasModified ? ", modified before" : ""));
      testsupport::ScriptedPresenter presenter;
      presenter.Script({platform::IDNO});
      CRecordBase base;
      FillTwo(base);
      base.SetModified(wasModified);
      CRecordBase other;
      const CPersonRecord record = Named(other, c.name, u"Новое место");
      EXPECT_FALSE(base.StoreRecord(other, true, true, c.overwrite, record));
      ExpectPrompt(presenter, c.prompt);
      EXPECT_EQ(base.IsModified(), wasModified);
      ASSERT_EQ(base.Count(), 2);
      EXPECT_EQ(base.At(0).Chart.Place, u"Тверь");
      EXPECT_EQ(base.At(1).Chart.Place, u"Тула");
      EXPECT_EQ(base.FindWord(u"Вера"), -1);
      EXPECT_EQ(base.NoteCount(), 0);
    }
  }
}

TEST(StoreRecord, AnsweredYesAppendsOrReplaces) {
  for (const PromptCase& c : kPromptCases) {
    SCOPED_TRACE(c.what);
    testsupport::ScriptedPresenter presenter;
    presenter.Script({platform::IDYES});
    CRecordBase base;
    FillTwo(base);
    CRecordBase other;
    EXPECT_EQ(base.StoreRecord(other, true, true, c.overwrite, Named(other, c.name, u"Омск")),
              c.appended);
    ExpectPrompt(presenter, c.prompt);
    EXPECT_TRUE(base.IsModified());
    ASSERT_EQ(base.Count(), c.appended ? 3 : 2);
    const int index = base.FindByNameIndex(base.FindWord(c.name));
    ASSERT_GE(index, 0);
    EXPECT_EQ(base.At(index).Chart.Place, u"Омск");
    EXPECT_EQ(base.At(index).Name(base), c.name);
  }
}

TEST(StoreRecord, WithoutPromptAndWithoutName) {
  testsupport::ScriptedPresenter presenter;
  CRecordBase base;
  FillTwo(base);
  EXPECT_FALSE(base.IsModified());
  EXPECT_TRUE(base.StoreRecord(base, false, false, true, Named(base, u"Вера", u"Омск")));
  EXPECT_FALSE(base.StoreRecord(base, true, false, false, Named(base, u"Анна", u"Орёл")));
  EXPECT_TRUE(base.IsModified());
  EXPECT_EQ(base.Count(), 3);
  EXPECT_EQ(base.At(0).Chart.Place, u"Орёл");

  base.SetModified(false);
  CPersonRecord nameless;
  EXPECT_FALSE(base.StoreRecord(base, true, true, false, nameless));
  EXPECT_FALSE(base.StoreRecord(base, true, true, false, Named(base, u"", u"x")));
  EXPECT_EQ(base.Count(), 3);
  EXPECT_FALSE(base.IsModified());
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(StoreRecord, FromAnotherBaseTakesOverNameTextNoteAndPicture) {
  testsupport::ScriptedPresenter presenter;
  CRecordBase source;
  source.InternWord(u"filler one");
  source.InternWord(u"filler two");
  source.AddNote(CRecordNote(u"чужая заметка"));
  source.AddPicture(CRecordPicture(u"other.png", filetest::ToBytes("PIC other")));
  CPersonRecord record = Named(source, u"Гость", u"Псков");
  record.TextIndex = source.InternWord(u"текст гостя");
  record.NotesIndex = source.AddNote(CRecordNote(std::u16string(100, u'з')));
  record.PictureIndex = source.AddPicture(CRecordPicture(u"guest.png", filetest::ToBytes("PIC")));

  CRecordBase base;
  FillTwo(base);
  base.AddNote(CRecordNote(u"своя"));
  ASSERT_TRUE(base.StoreRecord(source, true, false, false, record));
  const CPersonRecord& stored = base.At(2);
  EXPECT_EQ(stored.Name(base), u"Гость");
  EXPECT_EQ(base.Word(stored.NameIndex), u"Гость");
  EXPECT_EQ(stored.NameIndex, base.FindWord(u"Гость"));
  EXPECT_EQ(base.Word(stored.TextIndex), u"текст гостя");
  EXPECT_EQ(stored.NotesIndex, 1);
  EXPECT_EQ(stored.NotesText(base), std::u16string(100, u'з'));
  EXPECT_EQ(stored.PictureIndex, 0);
  EXPECT_EQ(stored.PictureName(base), u"guest.png");
  EXPECT_EQ(source.Count(), 0);
  EXPECT_EQ(record.NotesIndex, 1);
}

TEST(RecordBase, AtAndFindByNameIndex) {
  CRecordBase base;
  FillTwo(base);
  EXPECT_THROW(base.At(-1), std::invalid_argument);
  EXPECT_THROW(base.At(2), std::invalid_argument);
  const CRecordBase& constBase = base;
  EXPECT_THROW(constBase.At(2), std::invalid_argument);
  EXPECT_EQ(base.FindByNameIndex(base.FindWord(u"Борис")), 1);
  EXPECT_EQ(base.FindByNameIndex(base.InternWord(u"Вера")), -1);
  EXPECT_EQ(base.FindByNameIndex(-1), -1);
  EXPECT_EQ(base.FindByNameIndex(123456), -1);

  base.At(0).NameIndex = base.FindWord(u"Вера");
  EXPECT_EQ(base.FindByNameIndex(base.FindWord(u"Вера")), 0);
  EXPECT_EQ(base.FindByNameIndex(base.FindWord(u"Анна")), -1);
  base.RemoveAt(0);
  EXPECT_EQ(base.FindByNameIndex(base.FindWord(u"Борис")), 0);
  EXPECT_THROW(base.RemoveAt(1), std::invalid_argument);
}

TEST(RecordBase, CopyAndMoveKeepEverything) {
  CRecordBase base(u"/tmp/x.zbs", u"x");
  FillTwo(base);
  CPersonRecord record = Named(base, u"Вера", u"Омск");
  record.NotesIndex = base.AddNote(CRecordNote(u"заметка"));
  record.TextIndex = base.InternWord(u"текст");
  base.StoreRecord(base, false, false, false, record);

  const CRecordBase copy(base);
  EXPECT_EQ(copy.Path(), u"/tmp/x.zbs");
  EXPECT_EQ(copy.Title(), u"x");
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_EQ(copy.At(2).Name(copy), u"Вера");
  EXPECT_EQ(copy.At(2).Text(copy), u"текст");
  EXPECT_EQ(copy.At(2).NotesText(copy), u"заметка");
  EXPECT_EQ(copy.FindByNameIndex(copy.FindWord(u"Борис")), 1);

  CRecordBase moved(std::move(base));
  EXPECT_EQ(moved.Count(), 3);
  EXPECT_EQ(moved.At(2).Name(moved), u"Вера");
  EXPECT_EQ(base.Count(), 0);  // NOLINT(bugprone-use-after-move)
  EXPECT_FALSE(base.IsModified());
}

}  // namespace
