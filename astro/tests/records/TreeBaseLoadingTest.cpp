// Bases of the bases tree read in the form their lines take.
#include <gtest/gtest.h>

#include <string>

#include "astro/records/CRecordBase.h"
#include "astro/records/TreeBaseLoading.h"
#include "astro/tests/RecordBaseFixture.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

namespace fs = std::filesystem;
using recordtest::Name;

// Each of the two lines has 29 fields, with the name in the second and the date in the third. The
// second line adds a date before the common era and a negative zone.
const char16_t kZetLines[] =
    u"Натал;Иванов Иван;15.03.1980 ;07:05:09;+03:00:00;55n45;37e37;Москва;;М;;;;;;;;;;;;;;"
    u"Велмора;;;;;-1\n"
    u"Натал;Петрова;05.03.0044 до н.э. ;23:59:00;-03:30:00;33s30;70w15;Рим;;Ж;;;;;;;;;;;;;;"
    u"Велмора;;;;;12\n";
// Here the name stands first and the date second, one place earlier than in kZetLines, so a base
// read in the wrong form would not give the expected names.
const char16_t kOwnLine[] = u"Имя;01.01.2000 ;12:00:00;+03:00:00;;;;;;;;\n";

TEST(TreeBaseLoading, ReadsZetLinesAsPeopleAndOwnLinesAsRecords) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("treebases");
  // The second case puts an empty line and a line of two spaces before the records: they must
  // neither hide the form of the file nor become records.
  struct Case {
    const char* file;
    std::u16string text;
    std::vector<std::u16string> names;
  } cases[] = {
      {"zet.zbs", kZetLines, {u"Иванов Иван", u"Петрова"}},
      {"blank-first.zbs", std::u16string(u"\r\n  \n") + kZetLines, {u"Иванов Иван", u"Петрова"}},
      {"own.zbs", kOwnLine, {u"Имя"}},
  };
  for (const Case& c : cases) {
    recordtest::WriteCp1251(folder / c.file, c.text);
    // LoadTreeBase gets no path of its own, so the file to read is the one named here.
    CRecordBase base(Name(folder / c.file), u"t");
    ASSERT_TRUE(LoadTreeBase(base)) << c.file;
    std::vector<std::u16string> names;
    for (int i = 0; i < base.Count(); ++i) names.push_back(base.At(i).Name(base));
    EXPECT_EQ(names, c.names) << c.file;
    EXPECT_FALSE(base.IsModified()) << c.file;
  }
  // Nothing was written back beside the bases.
  EXPECT_FALSE(fs::exists(folder / "zet.bak"));
  // Loading must leave the file as it was, so its text still equals the lines written above.
  EXPECT_EQ(recordtest::Utf8ByIconv(folder / "zet.zbs"), recordtest::Utf8(kZetLines));
}

// A base another tool saved as UTF-8 reads as UTF-8, in either form, after a byte order mark too.
TEST(TreeBaseLoading, ReadsBasesSavedAsUtf8) {
  testsupport::ScriptedPresenter presenter;
  const fs::path folder = testsupport::MakeScratchFolder("treebases-utf8");
  // 李 has no code in CP1251, so this name comes through only if the bytes are read as UTF-8.
  const std::u16string ownLines = std::u16string(kOwnLine) + u"Ли 李;01.01.2000 ;;;Пекин;;;Ж;;;;\n";
  const struct {
    const char* file;
    std::string bytes;
    std::vector<std::u16string> names;
  } cases[] = {
      {"zet.zbs", recordtest::Utf8(kZetLines), {u"Иванов Иван", u"Петрова"}},
      {"marked.zbs", "\xEF\xBB\xBF" + recordtest::Utf8(kZetLines), {u"Иванов Иван", u"Петрова"}},
      {"own.zbs", recordtest::Utf8(ownLines), {u"Имя", u"Ли 李"}},
  };
  for (const auto& c : cases) {
    filetest::WriteBytes(folder / c.file, c.bytes);
    CRecordBase base(Name(folder / c.file), u"t");
    ASSERT_TRUE(LoadTreeBase(base)) << c.file;
    std::vector<std::u16string> names;
    for (int i = 0; i < base.Count(); ++i) names.push_back(base.At(i).Name(base));
    EXPECT_EQ(names, c.names) << c.file;
    // The guard keeps At(1) within range when the check of the names has already failed. The
    // second record of each case has Ж in its line, which reads as 2.
    if (base.Count() > 1) {
      EXPECT_EQ(base.At(1).Chart.Sex, 2) << c.file;
    }
  }
}

TEST(TreeBaseLoading, AMissingFileReadsNothing) {
  const fs::path folder = testsupport::MakeScratchFolder("treebases-missing");
  CRecordBase base(Name(folder / "gone.zbs"), u"gone");
  EXPECT_FALSE(LoadTreeBase(base));
  EXPECT_EQ(base.Count(), 0);
}

}  // namespace
