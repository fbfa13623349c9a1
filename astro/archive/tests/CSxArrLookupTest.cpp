/*
 * Packs eight small files into one archive, opens it once for the whole suite and checks how
 * CSxArr turns a path into an entry, a group number, bytes, text or a digest. The tests share that
 * one open instance, and looking up a missing folder adds a group to it. Group counts are
 * therefore compared with a count taken inside the same test, not with a fixed number.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/archive/tests/SxFixture.h"
#include "core/files/Md5Context.h"
#include "tests/support/TempHome.h"

namespace {

using namespace sxfixture;

// Code page 1251 form of a path written in UTF-16.
std::string Cp(std::u16string_view text) { return ToCp1251(text); }

class CSxArrLookupTest : public ::testing::Test {
 protected:
  // The position of an item matters: Pack writes its source to src/<n>, and the digest test finds
  // the source again by that number. OLD\Towns.fil must stay behind ATLAS\Towns.fil, since the
  // fallback of FindEntry is checked against the later one.
  static void SetUpTestSuite() {
    folder_ = new fs::path(testsupport::MakeScratchFolder());
    items_ = new std::vector<Item>{
        {u"ATLAS\\Towns.fil", BytesOf("atlas towns"), false},
        {u"ATLAS\\Corr.fil", BytesOf(std::string(4000, 'k')), true},
        {u"OLD\\Towns.fil", BytesOf("old towns"), false},
        {u"ДАННЫЕ\\Ёлка\\Щука.txt", BytesOf("cyrillic"), true},
        {u"INFO\\Sun.txt", Utf16WithBom(u"Солнце в знаке"), true},
        {u"readme.txt", BytesOf("top level"), false},
        {u"EPHE\\sepl_18.se1", filetest::RandomBytes(70000, 5), false},
        {u"EPHE\\seorbel.txt", filetest::RandomBytes(50000, 6), true},
    };
    packed_ = new fs::path(Pack(*folder_, *items_));
    ASSERT_EQ(CSxArr::OpenOwnImage(U16(*packed_)), CSxArr::kOk);
  }
  static void TearDownTestSuite() {
    CSxArr::Instance().Close();
    // Frees only the path objects; the files on disk are not touched by this.
    delete packed_;
    delete items_;
    delete folder_;
  }

  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failed
  // extraction the caller's comparison still runs.
  static Bytes Content(std::string_view path) {
    Bytes bytes;
    EXPECT_TRUE(CSxArr::Instance().ExtractToBytes(path, bytes)) << path;
    return bytes;
  }

  // Static because the suite setup is static and each test runs in a fresh fixture object.
  static fs::path* folder_;
  static std::vector<Item>* items_;
  static fs::path* packed_;
};

fs::path* CSxArrLookupTest::folder_ = nullptr;
std::vector<Item>* CSxArrLookupTest::items_ = nullptr;
fs::path* CSxArrLookupTest::packed_ = nullptr;

TEST_F(CSxArrLookupTest, NamesCompareIgnoringLatinAndCyrillicCase) {
  EXPECT_EQ(Content("atlas\\towns.fil"), BytesOf("atlas towns"));
  EXPECT_EQ(Content("AtLaS\\TOWNS.FIL"), BytesOf("atlas towns"));
  // Ё needs its own case rule: in code page 1251 it is A8 and ё is B8, 0x10 apart, while the
  // letters А to Я lie 0x20 below their small forms.
  EXPECT_EQ(Content(Cp(u"данные\\ёлка\\щУКА.TXT")), BytesOf("cyrillic"));
  // "/" counts in the folder part only; the name follows the last "\".
  EXPECT_EQ(Content(Cp(u"Данные/ЁЛКА\\Щука.txt")), BytesOf("cyrillic"));
  Bytes none;
  // Without any backslash the whole text is taken as the name, and no entry is called that.
  EXPECT_FALSE(CSxArr::Instance().ExtractToBytes(Cp(u"Данные/ЁЛКА/Щука.txt"), none));
  // Е is not Ё, and a letter is not its neighbour.
  EXPECT_FALSE(CSxArr::Instance().ExtractToBytes(Cp(u"ДАННЫЕ\\Елка\\Щука.txt"), none));
  EXPECT_FALSE(CSxArr::Instance().ExtractToBytes("ATLAS\\Towns.fim", none));
}

// Towns.fil is stored under ATLAS and again under OLD. The first lookup shows that a matching
// folder wins; the later ones show that the fallback goes by name alone and gives OLD.
// ExtractToBytes has no such fallback.
TEST_F(CSxArrLookupTest, FindEntryFallsBackToTheLastEntryOfThatName) {
  CSxArr& archive = CSxArr::Instance();
  stSxEntry entry;
  ASSERT_TRUE(archive.FindEntry("ATLAS\\towns.fil", entry));
  EXPECT_EQ(archive.GroupPath(entry.group), "ATLAS");
  // Only the last folder part names the group.
  ASSERT_TRUE(archive.FindEntry("X\\Y\\OLD\\Towns.fil", entry));
  EXPECT_EQ(archive.GroupPath(entry.group), "OLD");
  // A folder that names no group, and one that names a group without it: the last one.
  ASSERT_TRUE(archive.FindEntry("NOWHERE\\Towns.fil", entry));
  EXPECT_EQ(archive.GroupPath(entry.group), "OLD");
  ASSERT_TRUE(archive.FindEntry("EPHE\\Towns.fil", entry));
  EXPECT_EQ(archive.GroupPath(entry.group), "OLD");
  ASSERT_TRUE(archive.FindEntry("Corr.fil", entry));
  EXPECT_EQ(entry.name, "Corr.fil");
  EXPECT_EQ(entry.compressed, 1);
  // The folder exists, but no entry anywhere has this name, so the fallback finds nothing either.
  EXPECT_FALSE(archive.FindEntry("ATLAS\\Regions.fil", entry));
}

TEST_F(CSxArrLookupTest, ExtractToTextGivesTheUtf16Text) {
  std::u16string text;
  ASSERT_TRUE(CSxArr::ExtractToText("info\\sun.txt", text));
  // The stored bytes FF FE come back as the first unit, U+FEFF; the mark is not stripped.
  EXPECT_EQ(text, u"\uFEFFСолнце в знаке");
  EXPECT_FALSE(CSxArr::ExtractToText("INFO\\Moon.txt", text));
  // The text still held the first result before the failed call, so this shows that a failure
  // empties it.
  EXPECT_TRUE(text.empty());
}

TEST_F(CSxArrLookupTest, GroupPathsResolveAfterTheColonWithEitherSlash) {
  CSxArr& archive = CSxArr::Instance();
  uint32_t deep = archive.ResolveGroupPath(Cp(u"ДАННЫЕ\\Ёлка"));
  ASSERT_NE(deep, 0u);
  EXPECT_EQ(archive.GroupPath(deep), Cp(u"ДАННЫЕ\\Ёлка"));
  // Counted after the first lookup, so a spelling wrongly taken for a new folder would show as a
  // larger count below.
  size_t groups = archive.GroupCount();
  const std::u16string same[] = {
      u"C:\\ДАННЫЕ\\Ёлка", u"ДАННЫЕ/Ёлка",   u"\\\\ДАННЫЕ\\\\Ёлка\\",
      u"x:/данные/ёлка/",  u":ДАННЫЕ\\Ёлка",
  };
  // Each spelling comes down to the same two parts: what stands up to the colon is dropped, empty
  // parts between or after slashes are skipped, and case is ignored. So "x:/данные/ёлка/" gives
  // данные, then ёлка.
  for (const std::u16string& path : same) {
    EXPECT_EQ(archive.ResolveGroupPath(Cp(path)), deep) << Cp(path);
  }
  EXPECT_EQ(archive.GroupCount(), groups);
  // Number 0 is the top level, which has an empty path. Real groups count from 1, so the count
  // itself is the last valid number and count + 1 is the first to throw.
  EXPECT_EQ(archive.ResolveGroupPath(""), 0u);
  EXPECT_EQ(archive.ResolveGroupPath("C:"), 0u);
  EXPECT_EQ(archive.GroupPath(0), "");
  EXPECT_THROW(archive.GroupPath(uint32_t(groups + 1)), std::invalid_argument);
  EXPECT_THROW(archive.GroupIndex(uint32_t(groups + 1), "x"), std::invalid_argument);
}

TEST_F(CSxArrLookupTest, AMissingFolderIsAppendedAndMatchesNoTopLevelEntry) {
  CSxArr& archive = CSxArr::Instance();
  size_t groups = archive.GroupCount();
  Bytes bytes;
  EXPECT_FALSE(archive.ExtractToBytes("NOPE\\readme.txt", bytes));
  EXPECT_FALSE(archive.ExtractToBytes("a:b:readme.txt", bytes));
  // Two failed lookups add one group, NOPE. This check has to come before ResolveGroupPath, which
  // would append the folder itself if it were missing.
  EXPECT_EQ(archive.GroupCount(), groups + 1);
  uint32_t nope = archive.ResolveGroupPath("nope");
  EXPECT_EQ(nope, groups + 1);
  // The group keeps the spelling of the lookup that appended it, though "nope" finds it too.
  EXPECT_EQ(archive.GroupPath(nope), "NOPE");
  EXPECT_EQ(Content("readme.txt"), BytesOf("top level"));
  // A top-level entry is found only without a folder.
  EXPECT_FALSE(archive.ExtractToBytes("ATLAS\\readme.txt", bytes));
}

// Covers stored and compressed entries alike: the digest and the byte count must be those of the
// source file, not of the packed bytes.
TEST_F(CSxArrLookupTest, ExtractEntryToGivesTheDigestOfMd5sum) {
  for (const char* path : {"EPHE\\sepl_18.se1", "EPHE\\seorbel.txt", "INFO\\Sun.txt"}) {
    size_t index = 0;
    while (ToCp1251((*items_)[index].archivePath) != path) ++index;
    fs::path source = *folder_ / "src" / std::to_string(index);
    // md5sum prints 32 hex digits and then the file name, hence the cut.
    std::string md5sum = filetest::ShellOutput("md5sum " + filetest::Quoted(source)).substr(0, 32);
    Md5Context md5;
    ASSERT_TRUE(CSxArr::ExtractEntryTo(path, md5)) << path;
    EXPECT_EQ(md5.DigestText(), md5sum) << path;
    EXPECT_EQ(md5.ByteCount(), fs::file_size(source)) << path;
  }
  Md5Context md5;
  EXPECT_FALSE(CSxArr::ExtractEntryTo("EPHE\\missing.se1", md5));
}

TEST_F(CSxArrLookupTest, EntryReadsGiveSizesAndTexts) {
  CSxArr& archive = CSxArr::Instance();
  stSxEntry entry;
  ASSERT_TRUE(archive.FindEntry("INFO\\Sun.txt", entry));
  std::vector<uint8_t> bytes;
  std::u16string text;
  // A descriptor with no file behind it yields 0 bytes instead of an error.
  EXPECT_EQ(entry.ReadBytes(CFileDescriptor(), bytes), 0u);
  // Reading a second descriptor of the same file works the same way.
  CFileDescriptor file = CFileDescriptor::OpenForReading(U16(*packed_));
  EXPECT_EQ(entry.ReadBytes(file, bytes), entry.rawSize);
  EXPECT_EQ(entry.ReadText(file, text), entry.rawSize);
  // The raw size counts the byte-order mark: 14 characters and the mark make 30 bytes, so 15
  // units.
  EXPECT_EQ(text.size(), entry.rawSize / 2);
}

}  // namespace
