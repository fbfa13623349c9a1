// The city atlas's tally of chosen towns: counting, its "TimeCorr.ini" form and where that file
// lives; and the names of a town's region and country.
#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

#include "astro/atlas/stTownUse.h"
#include "astro/tests/AtlasFixture.h"
#include "core/files/CFileDescriptor.h"
#include "core/files/FileSave.h"
#include "core/tests/FileTestSupport.h"
#include "core/text/CodePage1251.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Builds an entry directly, without the counting and name shortening that NoteTownUse does.
stTownUse Use(uint32_t index, const char16_t* name, uint32_t count) {
  stTownUse use;
  use.TownIndex = index;
  use.Name = name;
  use.Count = count;
  return use;
}

// Keeps the tally's order, so comparing the result checks the sorting as well as the values.
std::vector<uint32_t> Counts(const std::vector<stTownUse>& tally) {
  std::vector<uint32_t> counts;
  for (const stTownUse& use : tally) counts.push_back(use.Count);
  return counts;
}

std::vector<uint32_t> Indices(const std::vector<stTownUse>& tally) {
  std::vector<uint32_t> indices;
  for (const stTownUse& use : tally) indices.push_back(use.TownIndex);
  return indices;
}

std::u16string U16(const fs::path& path) { return path.u16string(); }

// The tally runs from the lowest count to the highest, and a newcomer goes behind its equals. Town
// 4 with count 1 lands after town 2 but before town 1, whose count is 2.
TEST(TownUse, NewEntriesGoAfterEveryEntryOfACountNotGreater) {
  std::vector<stTownUse> tally;
  InsertTownUse(tally, Use(1, u"а", 2));
  InsertTownUse(tally, Use(2, u"б", 1));
  InsertTownUse(tally, Use(3, u"в", 2));
  InsertTownUse(tally, Use(4, u"г", 1));
  InsertTownUse(tally, Use(5, u"д", 3));
  EXPECT_EQ(Indices(tally), (std::vector<uint32_t>{2, 4, 1, 3, 5}));
  EXPECT_EQ(Counts(tally), (std::vector<uint32_t>{1, 1, 2, 2, 3}));
}

TEST(TownUse, NotingATownCountsItAndSortsTheTallyAgain) {
  std::vector<stTownUse> tally;
  // Only the part before the first comma is kept as the name.
  NoteTownUse(tally, 7, u"Москва, Москва, Россия");
  ASSERT_EQ(tally.size(), 1u);
  EXPECT_EQ(tally[0].Name, u"Москва");
  EXPECT_EQ(tally[0].Count, 1u);
  NoteTownUse(tally, 3, u"Тверь, тверская область, Россия");
  // The index identifies the town, so the second call raises its count to 2 instead of adding an
  // entry.
  NoteTownUse(tally, 3, u"Тверь, тверская область, Россия");
  EXPECT_EQ(Indices(tally), (std::vector<uint32_t>{7, 3}));
  EXPECT_EQ(Counts(tally), (std::vector<uint32_t>{1, 2}));
  // Two more uses take town 7 from 1 to 3, past town 3 with its 2, and the order turns round.
  NoteTownUse(tally, 7, u"Москва");
  NoteTownUse(tally, 7, u"Москва");
  EXPECT_EQ(Indices(tally), (std::vector<uint32_t>{3, 7}));
  EXPECT_EQ(Counts(tally), (std::vector<uint32_t>{2, 3}));
  // Entries that came out of order (a file's) are put in order, equal counts as they were.
  std::vector<stTownUse> loose = {Use(1, u"а", 5), Use(2, u"б", 1), Use(3, u"в", 5),
                                  Use(4, u"г", 2)};
  // Town 2 rises from 1 to 2 and ties with town 4. It stood before town 4 and stays there, which
  // takes a stable sort; towns 1 and 3 with 5 each also keep their order.
  NoteTownUse(loose, 2, u"б");
  EXPECT_EQ(Indices(loose), (std::vector<uint32_t>{2, 4, 1, 3}));
  EXPECT_EQ(Counts(loose), (std::vector<uint32_t>{2, 2, 5, 5}));
}

// The file is written highest count first, the reverse of the tally in memory. Eleven entries go
// in, so the one with count 1 is left out. The counts of this tally are halved and rounded down:
// 11 becomes 5, 2 becomes 1.
TEST(TownUse, TheFileKeepsTheTenHighestCountsScaledDown) {
  std::vector<stTownUse> tally;
  for (uint32_t count = 1; count <= 11; ++count) {
    // The semicolon separates fields in the file, so it has to vanish from a name: "Се;ул" is
    // written as "Сеул".
    InsertTownUse(tally, Use(count * 10, count == 11 ? u"Се;ул" : u"Тула", count));
  }
  const std::string bytes = FormatTownUse(tally);
  EXPECT_EQ(FromCp1251(bytes),
            u"Сеул;110;5\nТула;100;5\nТула;90;4\nТула;80;4\nТула;70;3\nТула;60;3\n"
            u"Тула;50;2\nТула;40;2\nТула;30;1\nТула;20;1\n");
  // Code page 1251, as iconv reads it.
  const fs::path file = testsupport::MakeScratchFolder("tally") / "TimeCorr.ini";
  filetest::WriteBytes(file, bytes);
  // An outside decoder is asked too, because FromCp1251 could share a mistake with the code that
  // wrote the bytes. The machine needs iconv and a shell.
  EXPECT_EQ(filetest::ShellOutput("iconv -f CP1251 -t UTF-8 " + filetest::Quoted(file) +
                                  " | head -n 2"),
            "Сеул;110;5\nТула;100;5\n");
  EXPECT_EQ(FormatTownUse({}), "");
  // Such small counts stay as they are, and a count of 0 is still written.
  EXPECT_EQ(FromCp1251(FormatTownUse({Use(4, u"Омск", 0), Use(5, u"Орёл", 3)})),
            u"Орёл;5;3\nОмск;4;0\n");
}

TEST(TownUse, TheFileIsReadLineByLine) {
  struct Case {
    std::u16string text;
    // Listed in file order and compared after sorting, while counts and names below are expected
    // in the tally's order.
    std::vector<uint32_t> indices;
    std::vector<uint32_t> counts;
    std::vector<std::u16string> names;
  };
  // Missing fields read as 0 and blank lines are skipped. A negative index becomes UINT32_MAX,
  // which matches no town, and a negative count becomes 0. Lines may end in CR LF. The result is
  // sorted by count, so Орёл with 0 comes before Омск with 2.
  const Case cases[] = {
      {u"Омск;4;2\nОрёл;5;7\n", {4, 5}, {2, 7}, {u"Омск", u"Орёл"}},
      {u"Омск;4\nОрёл\n\n", {4, 0}, {0, 0}, {u"Омск", u"Орёл"}},
      {u"Омск;-4;2\r\nОрёл;5;-7\r\n", {UINT32_MAX, 5}, {0, 2}, {u"Орёл", u"Омск"}},
      {u"", {}, {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<stTownUse> tally = ParseTownUse(ToCp1251(c.text));
    EXPECT_EQ(Counts(tally), c.counts);
    std::vector<std::u16string> names;
    for (const stTownUse& use : tally) names.push_back(use.Name);
    EXPECT_EQ(names, c.names);
    std::vector<uint32_t> indices;
    for (const stTownUse& use : tally) indices.push_back(use.TownIndex);
    std::sort(indices.begin(), indices.end());
    std::vector<uint32_t> expected = c.indices;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(indices, expected);
  }
}

// Runs against the fixture atlas in the shared tables, which must be cleared again for the tests
// that follow.
class TownUseAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override { atlastest::LoadFixtureAtlas(); }
  void TearDown() override { atlastest::ClearAtlas(); }
};

// RecentTowns looks at the ten highest counts, from the top down. An entry that is passed over
// still takes up one of the ten places: counts 12, 11 and 10 yield nothing, 9 is Moscow, and 8
// down to 3 are the six Tver rows. Counts 2 and 1 are not reached.
TEST_F(TownUseAtlasTest, RecentTownsSkipUnknownTownsAndDropRenamedOnes) {
  using namespace atlastest;
  std::vector<stTownUse> tally;
  InsertTownUse(tally, Use(kAstana, u"Астана", 1));          // beyond the ten
  for (uint32_t count = 2; count <= 8; ++count) InsertTownUse(tally, Use(kTverTown, u"Тверь", count));
  InsertTownUse(tally, Use(kMoscow, u"москва", 9));         // letter case aside, the same
  InsertTownUse(tally, Use(kTownCount, u"Нигде", 10));      // no such town: passed over
  InsertTownUse(tally, Use(kMosalsk, u"Малоярославец", 11)); // renamed: dropped
  InsertTownUse(tally, Use(UINT32_MAX, u"Минус", 12));       // a negative index on file
  const std::vector<uint32_t> rows = RecentTowns(tally, AtlasTowns());
  std::vector<uint32_t> expected = {kMoscow};
  for (int i = 0; i < 6; ++i) expected.push_back(kTverTown);
  EXPECT_EQ(rows, expected);
  // Twelve entries went in and only the renamed one was erased; those with an index outside the
  // atlas remain in the tally.
  EXPECT_EQ(tally.size(), 11u);
  for (const stTownUse& use : tally) EXPECT_NE(use.TownIndex, uint32_t(kMosalsk));
}

TEST_F(TownUseAtlasTest, RegionAndCountryNamesAreResolvedOnce) {
  using namespace atlastest;
  CAtlasTown& moscow = AtlasTowns()[kMoscow];
  EXPECT_TRUE(moscow.NamesPending);
  moscow.ResolveNames();
  EXPECT_FALSE(moscow.NamesPending);
  EXPECT_EQ(moscow.RegionName, u"Москва");
  EXPECT_EQ(moscow.CountryName, u"Россия");
  CAtlasTown& astana = AtlasTowns()[kAstana];
  astana.ResolveNames();
  // The region name can be empty while the country is known, even after resolving.
  EXPECT_EQ(astana.RegionName, u"");
  EXPECT_EQ(astana.CountryName, u"Казахстан");
  // A marker value: if the second call looked the names up again, it would be overwritten.
  moscow.RegionName = u"кеш";
  moscow.ResolveNames();
  EXPECT_EQ(moscow.RegionName, u"кеш");
}

// The working copy in the local folder and its seed in the program folder.
class TownUseFileTest : public ::testing::Test {
 protected:
  // Needs XDG_STATE_HOME to be set, as a path cannot be built from a null pointer. The local
  // folder is removed so that no test finds a working copy left by another.
  void SetUp() override {
    program_ = testsupport::MakeScratchFolder("program");
    platform::SetProgramFolder(U16(program_) + u"/");
    local_ = fs::path(getenv("XDG_STATE_HOME")) / "Velmora";
    fs::remove_all(local_);
  }
  void TearDown() override { platform::SetProgramFolder(u"/"); }

  // Creates the folder first, since SetUp has removed the local one, and stores the text in code
  // page 1251 as the program does.
  static void WriteTally(const fs::path& path, std::u16string_view text) {
    fs::create_directories(path.parent_path());
    filetest::WriteBytes(path, ToCp1251(text));
  }
  // Returns the raw bytes, so comparisons cover the encoding as well as the text.
  static std::string Read(const fs::path& path) {
    const filetest::Bytes bytes = filetest::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }

  fs::path program_;
  fs::path local_;
};

TEST_F(TownUseFileTest, TheWorkingCopyIsSeededOnceFromTheProgramFolder) {
  WriteTally(program_ / "TimeCorr.ini", u"Омск;4;2\n");
  testsupport::ScriptedPresenter presenter;
  std::vector<stTownUse> tally;
  // Loading has a side effect: with no working copy present, the seed is first copied to the local
  // folder.
  ASSERT_TRUE(LoadTownUse(tally));
  ASSERT_EQ(tally.size(), 1u);
  EXPECT_EQ(tally[0].Name, u"Омск");
  EXPECT_EQ(Read(local_ / "TimeCorr.ini"), ToCp1251(u"Омск;4;2\n"));
  // An existing working copy is never replaced by the seed.
  WriteTally(local_ / "TimeCorr.ini", u"Орёл;5;1\n");
  ASSERT_TRUE(LoadTownUse(tally));
  EXPECT_EQ(tally[0].Name, u"Орёл");
  NoteTownUse(tally, 5, u"Орёл, Орловская область, Россия");
  NoteTownUse(tally, 4, u"Омск, Омская область, Россия");
  ASSERT_TRUE(SaveTownUse(tally));
  // Town 5 goes from 1 to 2 and town 4 enters with 1, so the file lists town 5 first.
  EXPECT_EQ(Read(local_ / "TimeCorr.ini"), ToCp1251(u"Орёл;5;2\nОмск;4;1\n"));
  // Saving touches the local folder only; the seed keeps its bytes.
  EXPECT_EQ(Read(program_ / "TimeCorr.ini"), ToCp1251(u"Омск;4;2\n"));
  EXPECT_TRUE(presenter.Asked().empty());
  // No file anywhere: nothing read; an empty tally writes nothing.
  fs::remove(local_ / "TimeCorr.ini");
  fs::remove(program_ / "TimeCorr.ini");
  EXPECT_FALSE(LoadTownUse(tally));
  // The tally held two entries before this call, so a failed load also empties it.
  EXPECT_TRUE(tally.empty());
  // Having nothing to write counts as success.
  EXPECT_TRUE(SaveTownUse(tally));
  EXPECT_FALSE(fs::exists(local_ / "TimeCorr.ini"));
}

// A tally file that exists but cannot be read is told apart from a missing one, so that the
// atlas never writes over it.
TEST_F(TownUseFileTest, AnUnreadableFileIsNotTakenForAMissingOne) {
  WriteTally(local_ / "TimeCorr.ini", u"Омск;4;2\n");
  std::vector<stTownUse> tally{Use(1, u"Тула", 3)};
  bool unreadable = false;
  {
    // The fault lasts for this block only; the load after it reads the same file normally.
    const ScopedReadFault fault(platform::FromOsPath((local_ / "TimeCorr.ini").string()), EACCES);
    EXPECT_FALSE(LoadTownUse(tally, &unreadable));
  }
  EXPECT_TRUE(unreadable);
  EXPECT_TRUE(tally.empty());
  EXPECT_TRUE(LoadTownUse(tally, &unreadable));
  // The flag was true from the call before, so a successful load has to reset it.
  EXPECT_FALSE(unreadable);
  fs::remove(local_ / "TimeCorr.ini");
  // Same return value as for the unreadable file; only the flag tells the two apart. No seed
  // exists here that could be copied in.
  EXPECT_FALSE(LoadTownUse(tally, &unreadable));
  EXPECT_FALSE(unreadable);
}

TEST_F(TownUseFileTest, AFailedWriteKeepsTheOldFileAndShowsNothing) {
  WriteTally(local_ / "TimeCorr.ini", u"Омск;4;2\n");
  const std::string before = Read(local_ / "TimeCorr.ini");
  testsupport::ScriptedPresenter presenter;
  // The first fault strikes while the data is written, the second when the finished file would
  // take its final name. The old file has to survive both.
  for (SaveFault fault : {SaveFault::kWrite, SaveFault::kFinalRename}) {
    ScopedSaveFault failing(fault);
    EXPECT_FALSE(SaveTownUse({Use(1, u"Тула", 3)}));
    EXPECT_EQ(Read(local_ / "TimeCorr.ini"), before);
  }
  // The caller learns of such a failure from the return value alone, unlike an unusable folder,
  // which brings up a message.
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST_F(TownUseFileTest, AnUnusableLocalFolderIsReportedAndTheProgramCopyOnlyRead) {
  WriteTally(program_ / "TimeCorr.ini", u"Омск;4;2\n");
  const std::string seed = Read(program_ / "TimeCorr.ini");
  // Tests run as root: a regular file in the path makes the folder unusable.
  const fs::path blocker = testsupport::MakeScratchFolder("blocked") / "file";
  // No directory can be created beneath a regular file, and that holds for root too, whom
  // permission bits would not stop.
  filetest::WriteBytes(blocker, std::string_view("x"));
  // Set after SetUp, so `local_` still names the earlier folder and is of no use in this test.
  testsupport::ScopedEnv state("XDG_STATE_HOME", (blocker / "state").string());
  testsupport::ScriptedPresenter presenter;
  std::vector<stTownUse> tally;
  // With no place for a working copy, the seed is read where it lies.
  ASSERT_TRUE(LoadTownUse(tally));
  ASSERT_EQ(tally.size(), 1u);
  EXPECT_EQ(tally[0].Name, u"Омск");
  EXPECT_FALSE(SaveTownUse({Use(1, u"Тула", 3)}));
  EXPECT_EQ(Read(program_ / "TimeCorr.ini"), seed);
  const std::vector<testsupport::AskedBox> boxes = presenter.Asked();
  // One message from the load and one from the save.
  ASSERT_EQ(boxes.size(), 2u);
  for (const testsupport::AskedBox& box : boxes) {
    EXPECT_EQ(box.text,
              u"Сохранение записей невозможно!\nОбратитесь к системному администратору для "
              u"предоставления прав записи в каталог\n" +
                  U16(blocker / "state" / "Velmora") + u".");
    EXPECT_EQ(box.caption, u"Velmora: ошибка записи");
    EXPECT_EQ(box.Icon(), platform::MB_ICONSTOP);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(program_)) {
    names.push_back(entry.path().filename().string());
  }
  // The program folder must not gain a temporary file or a second tally either.
  EXPECT_EQ(names, std::vector<std::string>{"TimeCorr.ini"});
}

}  // namespace
