// The record history's file when it cannot be taken as one: moved aside, never written over;
// lines that are no records skipped and kept aside before a save drops them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "astro/records/CRecordBase.h"
#include "astro/records/HistoryFile.h"
#include "astro/records/ZetBase.h"
#include "astro/tests/RecordBaseFixture.h"
#include "core/text/Format.h"
#include "platform/OsPath.h"
#include "platform/Utf.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using recordtest::Name;

// `count` ZET lines of the records "Запись 1" .. "Запись <count>".
std::u16string Lines(int count) {
  std::u16string text;
  for (int i = 1; i <= count; ++i) {
    text += FormatText(u"Натал;Запись %d;15.03.1980 ;07:05:09;+03:00:00;55n45;37e37;Москва;;М;;;;"
                       u";;;;;;;;;;Велмора;;;;;0\r\n",
                       i);
  }
  return text;
}

// `text` as an editor's «Unicode» save gives it: UTF-16 little-endian after a byte order mark.
filetest::Bytes Utf16(std::u16string_view text) {
  filetest::Bytes bytes = {0xFF, 0xFE};
  for (char16_t c : text) {
    bytes.push_back(uint8_t(c & 0xFF));
    bytes.push_back(uint8_t(c >> 8));
  }
  return bytes;
}

// A record stored as the record window stores it.
void Store(CRecordBase& base, std::u16string_view name) {
  CPersonRecord record;
  record.SetName(name, base);
  record.Chart.LocalMoment.Set(2001, 2, 3, 4, 5, 6, true, true);
  base.StoreRecord(base, true, false, true, record);
}

std::vector<std::u16string> NamesIn(const fs::path& path) {
  CRecordBase base;
  EXPECT_TRUE(ImportZetBase(base, Name(path), u"", false));
  std::vector<std::u16string> names;
  for (int i = 0; i < base.Count(); ++i) names.push_back(base.At(i).Name(base));
  return names;
}

struct stNoHistory {
  const char* kind;
  filetest::Bytes bytes;
  int lines;    // non-empty lines of the file read as code page 1251, when some are records
  int records;  // lines read as records
};

std::vector<stNoHistory> NoHistories() {
  filetest::Bytes tenth = filetest::ToBytes(ToCp1251(Lines(1)));
  for (int i = 0; i < 10; ++i) tenth.insert(tenth.end(), {'x', ';', 'y', '\n'});
  return {{"utf-16", Utf16(Lines(1000)), 0, 0},
          {"random bytes", filetest::RandomBytes(20000, 7), 0, 0},
          {"one line in eleven", tenth, 11, 1}};
}

// A history of which no line, or fewer than one in ten, is a record is moved aside untouched;
// the base starts empty and its save starts a new file; a later such file gets the next name.
TEST(HistoryFile, AFileThatIsNoHistoryIsMovedAsideAndSavingStartsANewFile) {
  for (const stNoHistory& c : NoHistories()) {
    SCOPED_TRACE(c.kind);
    testsupport::ScriptedPresenter presenter;
    const fs::path folder = testsupport::MakeScratchFolder("aside");
    const fs::path path = folder / "CHist.ini";
    filetest::WriteBytes(path, c.bytes);
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      CRecordBase base;
      const std::u16string text = LoadHistoryFile(base, Name(path), true);
      const fs::path kept = folder / ("CHist-" + std::to_string(run) + ".ini");
      const std::u16string found =
          c.records == 0 ? std::u16string(u"ни одна его строка не является записью")
                         : FormatText(u"записями читаются лишь %d строк из %d", c.records, c.lines);
      EXPECT_EQ(text, FormatText(u"Файл %s не читается как история записей: %s.\nФайл сохранен "
                                 u"без изменений как %s, записи будут сохраняться в новый файл.",
                                 Name(path), found, Name(kept)));
      EXPECT_EQ(base.Count(), 0);
      EXPECT_EQ(base.WriteRefusal(), u"");
      EXPECT_FALSE(fs::exists(path));
      EXPECT_EQ(filetest::ReadBytes(kept), c.bytes);
      Store(base, u"Новая");
      ASSERT_TRUE(base.SaveText(u"", false));
      EXPECT_EQ(NamesIn(path), std::vector<std::u16string>{u"Новая"});
      EXPECT_FALSE(fs::exists(folder / "CHist.bak"));
      // The next run finds the same kind of file again.
      filetest::WriteBytes(path, c.bytes);
    }
    EXPECT_EQ(filetest::ReadBytes(folder / "CHist-1.ini"), c.bytes);
    EXPECT_TRUE(presenter.Asked().empty());
  }
}

// Good lines with garbage between them: the records are read, the garbage is counted, and the
// file as it was is kept aside once, under a name the saves of the history leave alone.
TEST(HistoryFile, GarbageBetweenRecordsIsCountedAndTheFileKeptOnce) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("mixed");
  const fs::path path = folder / "CHist.ini";
  std::string bytes;
  const std::u16string good = Lines(200);
  size_t at = 0;
  for (int i = 0; i < 200; ++i) {
    const size_t end = good.find(u'\n', at) + 1;
    bytes += ToCp1251(good.substr(at, end - at));
    at = end;
    if (i < 135) bytes += "\x8f\x01 garbage;;" + std::to_string(i) + ";;;;;;;;;\n";
  }
  filetest::WriteBytes(path, bytes);
  const fs::path kept = folder / "CHist-1.ini";
  const std::u16string expected =
      FormatText(u"В файле %s пропущено строк, не являющихся записями: 135.\nФайл в прежнем "
                 u"виде сохранен как %s.",
                 Name(path), Name(kept));
  for (int run = 0; run < 2; ++run) {
    CRecordBase base;
    EXPECT_EQ(LoadHistoryFile(base, Name(path), true), expected);
    ASSERT_EQ(base.Count(), 200);
    for (int i = 0; i < base.Count(); ++i) {
      ASSERT_EQ(base.At(i).Chart.LocalMoment.GetParts().year, 1980) << i;
    }
  }
  EXPECT_FALSE(fs::exists(folder / "CHist-2.ini"));
  CRecordBase base;
  LoadHistoryFile(base, Name(path), true);
  Store(base, u"Новая");
  ASSERT_TRUE(base.SaveText(u"", false));
  base.SetModified(true);
  ASSERT_TRUE(base.SaveText(u"", false));
  EXPECT_EQ(NamesIn(path).size(), 201u);
  EXPECT_EQ(filetest::ReadBytes(kept), filetest::ToBytes(bytes));
  CRecordBase again;
  EXPECT_EQ(LoadHistoryFile(again, Name(path), true), u"");
  EXPECT_EQ(again.Count(), 201);
  EXPECT_TRUE(presenter.Asked().empty());
}

// A copy of the same bytes under the kept name (made where the file system gives no second
// name) is the copy an earlier run kept: no other is made.
TEST(HistoryFile, AnEarlierCopyOfTheSameBytesIsKeptOnlyOnce) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("copied");
  const fs::path path = folder / "CHist.ini";
  const std::string bytes = ToCp1251(Lines(20)) + "\x8f\x01 garbage;;;\n";
  filetest::WriteBytes(path, bytes);
  const fs::path kept = folder / "CHist-1.ini";
  filetest::WriteBytes(kept, bytes);
  CRecordBase base;
  EXPECT_EQ(LoadHistoryFile(base, Name(path), true),
            FormatText(u"В файле %s пропущено строк, не являющихся записями: 1.\nФайл в прежнем "
                       u"виде сохранен как %s.",
                       Name(path), Name(kept)));
  EXPECT_EQ(base.Count(), 20);
  EXPECT_FALSE(fs::exists(folder / "CHist-2.ini"));
  // Other bytes under the name are another file: the next name is taken.
  filetest::WriteBytes(kept, bytes + "x");
  CRecordBase again;
  LoadHistoryFile(again, Name(path), true);
  EXPECT_EQ(filetest::ReadBytes(folder / "CHist-2.ini"), filetest::ToBytes(bytes));
  EXPECT_TRUE(presenter.Asked().empty());
}

// A copy that may not write the folder moves and keeps nothing: a file that is no history
// leaves its base refusing writes.
TEST(HistoryFile, WithoutWritesNothingIsMoved) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("readonly");
  const fs::path path = folder / "CHist.ini";
  const filetest::Bytes bytes = Utf16(Lines(3));
  filetest::WriteBytes(path, bytes);
  CRecordBase base;
  const std::u16string text = LoadHistoryFile(base, Name(path), false);
  EXPECT_EQ(text, FormatText(u"Файл %s не читается как история записей: ни одна его строка не "
                             u"является записью.",
                             Name(path)));
  EXPECT_EQ(base.WriteRefusal(), text);
  Store(base, u"Новая");
  presenter.Script({platform::IDOK});
  EXPECT_FALSE(base.SaveText(u"", false));
  EXPECT_EQ(filetest::ReadBytes(path), bytes);
  EXPECT_EQ(fs::directory_iterator(folder)->path(), path);
  base.SetModified(false);
}

// The kept copy is a copy: an editor that writes the history in place leaves it as it was.
TEST(HistoryFile, TheKeptCopyIsNoSecondNameOfTheFile) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("copy");
  const fs::path path = folder / "CHist.ini";
  const std::string bytes = ToCp1251(Lines(20)) + "\x8f\x01 garbage;;;\n";
  filetest::WriteBytes(path, bytes);
  CRecordBase base;
  LoadHistoryFile(base, Name(path), true);
  const fs::path kept = folder / "CHist-1.ini";
  struct stat original {};
  struct stat copy {};
  ASSERT_EQ(::stat(path.c_str(), &original), 0);
  ASSERT_EQ(::stat(kept.c_str(), &copy), 0);
  EXPECT_NE(original.st_ino, copy.st_ino);
  EXPECT_EQ(original.st_nlink, 1u);
  {
    std::ofstream inPlace(path, std::ios::binary | std::ios::in | std::ios::out);
    inPlace << "edited";
  }
  EXPECT_EQ(filetest::ReadBytes(kept), filetest::ToBytes(bytes));
  // A second name left by an earlier run is no copy: one is made beside it.
  fs::remove(kept);
  fs::create_hard_link(path, kept);
  CRecordBase again;
  EXPECT_NE(LoadHistoryFile(again, Name(path), true).find(Name(folder / "CHist-2.ini")),
            std::u16string::npos);
  EXPECT_EQ(filetest::ReadBytes(folder / "CHist-2.ini"), filetest::ReadBytes(path));
}

// A history another tool saved as UTF-8 reads as UTF-8: the names, places and sexes as they
// were, the user told once that it is saved in code page 1251 and which records lose
// characters that code page lacks, and the file as it was kept aside for good.
TEST(HistoryFile, AUtf8HistoryIsReadAsUtf8AndKeptAsItWas) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("utf8");
  const fs::path path = folder / "CHist.ini";
  std::u16string text = Lines(1000);
  text += u"Натал;Ли 李;15.03.1980 ;07:05:09;+03:00:00;55n45;37e37;Пекин 北京;;Ж;;;;;;;;;;;;;;"
          u"Велмора;;;;;0\r\n";
  text += u"Натал;Ёлкина;15.03.1980 ;07:05:09;+03:00:00;55n45;37e37;Москва;;Ж;;;;;;;;;;;;;;"
          u"Велмора;заметка ✓;;;;0\r\n";
  const std::string utf8 = platform::Utf16ToUtf8(text);
  for (const std::string& start : {std::string(), std::string("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(start.size());
    const fs::path kept = folder / (start.empty() ? "CHist-1.ini" : "CHist-2.ini");
    filetest::WriteBytes(path, start + utf8);
    CRecordBase base;
    const std::u16string told = LoadHistoryFile(base, Name(path), true);
    EXPECT_EQ(told,
              FormatText(u"Файл %s записан в кодировке UTF-8: он прочитан в ней, а сохраняться "
                         u"будет в кодировке Windows-1251.\nВ записях «Ли 李», «Ёлкина» есть "
                         u"знаки, которых нет в кодировке Windows-1251: при сохранении они будут "
                         u"заменены пробелами.\nФайл в прежнем виде сохранен как %s.",
                         Name(path), Name(kept)));
    ASSERT_EQ(base.Count(), 1002);
    EXPECT_EQ(base.At(0).Name(base), u"Запись 1");
    EXPECT_EQ(base.At(0).Chart.Place, u"Москва");
    EXPECT_EQ(base.At(0).Chart.Sex, 1);
    EXPECT_EQ(base.At(1000).Chart.Place, u"Пекин 北京");
    EXPECT_EQ(base.At(1001).Chart.Sex, 2);
    EXPECT_EQ(filetest::ReadBytes(kept), filetest::ToBytes(start + utf8));
    Store(base, u"Новая");
    ASSERT_TRUE(base.SaveText(u"", false));
    // Saved in code page 1251, and read so by the next session without a word.
    const std::u16string saved = FromCp1251(recordtest::FileText(path));
    EXPECT_NE(saved.find(u";Запись 1000;"), std::u16string::npos);
    EXPECT_NE(saved.find(u";Пекин   ;"), std::u16string::npos);
    CRecordBase next;
    EXPECT_EQ(LoadHistoryFile(next, Name(path), true), u"");
    EXPECT_EQ(next.Count(), 1003);
    Store(next, u"Еще одна");
    ASSERT_TRUE(next.SaveText(u"", false));
    next.SetModified(true);
    ASSERT_TRUE(next.SaveText(u"", false));
    EXPECT_EQ(filetest::ReadBytes(kept), filetest::ToBytes(start + utf8));
  }
  EXPECT_TRUE(presenter.Asked().empty());
}

// Without a character beyond code page 1251 the text says only how the file is read and kept.
TEST(HistoryFile, AUtf8HistoryOfCyrillicAloneIsOnlyToldHowItIsSaved) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("utf8plain");
  const fs::path path = folder / "CHist.ini";
  filetest::WriteBytes(path, platform::Utf16ToUtf8(Lines(10)));
  CRecordBase base;
  EXPECT_EQ(LoadHistoryFile(base, Name(path), false),
            FormatText(u"Файл %s записан в кодировке UTF-8: он прочитан в ней, а сохраняться "
                       u"будет в кодировке Windows-1251.",
                       Name(path)));
  EXPECT_EQ(base.Count(), 10);
  EXPECT_FALSE(fs::exists(folder / "CHist-1.ini"));
}

TEST(HistoryFile, KeptNames) {
  EXPECT_EQ(KeptHistoryName(u"/home/CHist.ini", 2), u"/home/CHist-2.ini");
  EXPECT_EQ(KeptHistoryName(u"/home.d/CHist", 1), u"/home.d/CHist-1");
  EXPECT_EQ(KeptHistoryName(u"CHist.ini", 10), u"CHist-10.ini");
}

}  // namespace
