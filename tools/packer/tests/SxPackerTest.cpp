/*
 * Packs small made-up programs and checks the result from three sides: byte by byte against a
 * layout written out by hand, with the gzip tools, and through the reader CSxArr. The fixture
 * gives each test a scratch folder, where the shared helpers put the stub program, the source
 * files and the packed output. The layout tests then cut the output at the offsets that
 * ReadTrailer returns. Further tests cover refused input, the manifest parser, and the packer run
 * as a separate program with its exit codes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/archive/tests/SxFixture.h"
#include "tests/support/TempHome.h"
#include "tools/packer/SxPacker.h"

namespace {

using namespace sxfixture;

// The gzip header expected at the start of each member. Its time field is zero, as a real time
// would make two runs over the same inputs differ.
const Bytes kGzipHeader{0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B};

// Copies `n` bytes from offset `at`. There is no range check, so at + n must not exceed the size.
Bytes Slice(const Bytes& bytes, size_t at, size_t n) {
  return Bytes(bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at + n));
}

class SxPackerTest : public ::testing::Test {
 protected:
  // Checks one gzip member of the packed file with gzip itself: it tests sound and unpacks to
  // `expected`.
  void ExpectGzipMember(const Bytes& member, const Bytes& expected, const char* what) {
    // gzip accepts other headers too, so the exact bytes are compared here before gzip judges the
    // rest. Both scratch files are overwritten by each call.
    EXPECT_EQ(Slice(member, 0, kGzipHeader.size()), kGzipHeader) << what;
    fs::path file = folder_ / "member.gz";
    fs::path unpacked = folder_ / "member.out";
    filetest::WriteBytes(file, member);
    EXPECT_EQ(filetest::Shell("gzip -t " + filetest::Quoted(file)), 0) << what;
    EXPECT_EQ(
        filetest::Shell("zcat " + filetest::Quoted(file) + " > " + filetest::Quoted(unpacked)), 0)
        << what;
    EXPECT_EQ(filetest::ReadBytes(unpacked), expected) << what;
  }

  // gtest builds a new fixture object for each test, so each one gets its own folder.
  // PacksInPlaceAndKeepsThePermissionBits counts on that when it counts files.
  fs::path folder_ = testsupport::MakeScratchFolder();
};

// The sizes make the offsets easy to follow: a stub of 100 bytes, the 5-byte marker at 100,
// "hello" at 105 to 109, and the compressed member from 110 on. The third entry is empty and sits
// in no group.
TEST_F(SxPackerTest, WritesTheLayoutByteForByte) {
  const Bytes compressible = BytesOf("data data data data data data");
  fs::path packed = Pack(folder_,
                         {{u"A\\x.bin", BytesOf("hello"), false},
                          {u"A\\B\\y.txt", compressible, true},
                          {u"z", {}, false}},
                         100);
  Bytes file = filetest::ReadBytes(packed);
  Bytes stub = filetest::ReadBytes(folder_ / "stub.bin");
  ASSERT_GT(file.size(), 200u);
  EXPECT_EQ(Slice(file, 0, 100), stub);
  EXPECT_EQ(Slice(file, 100, 5), (Bytes{0x01, 0x20, 0x01, 0x20, 0x01}));
  EXPECT_EQ(Slice(file, 105, 5), BytesOf("hello"));
  Trailer trailer = ReadTrailer(file);
  EXPECT_EQ(trailer.m, 100u);
  // The empty entry "z" adds no data, so everything between 110 and the directory at D is the
  // compressed member.
  uint32_t storedY = trailer.d - 110;
  ExpectGzipMember(Slice(file, 110, storedY), compressible, "compressed entry");

  // Two u32 lengths stand in front of the directory member: stored at D, raw at D + 4. The member
  // itself starts at D + 8.
  uint32_t storedDirectory = LoadSxU32(&file[trailer.d]);
  uint32_t rawDirectory = LoadSxU32(&file[trailer.d + 4]);
  // The directory written out by hand.
  Bytes expected;
  // A name is its length as u32 followed by its bytes, with no closing zero.
  auto name = [&expected](std::string_view n) {
    PutSxU32(expected, uint32_t(n.size()));
    expected.insert(expected.end(), n.begin(), n.end());
  };
  auto entry = [&](uint32_t offset, uint32_t raw, uint32_t stored, uint32_t group, uint8_t flag,
                   std::string_view n) {
    for (uint32_t field : {offset, raw, stored, group}) PutSxU32(expected, field);
    expected.push_back(flag);
    name(n);
  };
  // The number of entries, then the entries, then the number of groups, then each group as its
  // parent and name. Group numbers count from 1 and 0 means no group: "x.bin" is in 1 (A), "y.txt"
  // in 2 (B, whose parent is 1).
  PutSxU32(expected, 3);
  // For a raw entry the stored length is 0, not 5; only a compressed entry fills that field.
  entry(105, 5, 0, 1, 0, "x.bin");
  entry(110, uint32_t(compressible.size()), storedY, 2, 1, "y.txt");
  // An empty entry still gets the offset where its data would begin, here just after the
  // compressed member.
  entry(110 + storedY, 0, 0, 0, 0, "z");
  PutSxU32(expected, 2);
  PutSxU32(expected, 0);
  name("A");
  PutSxU32(expected, 1);
  name("B");
  EXPECT_EQ(rawDirectory, expected.size());
  ExpectGzipMember(Slice(file, trailer.d + 8, storedDirectory), expected, "directory");

  EXPECT_EQ(trailer.r, trailer.d + 8 + storedDirectory);
  EXPECT_EQ(Slice(file, trailer.r, 64), Bytes(64));
  // The tag follows the 64-byte record and the three u32 values R, D and M, which take 12 bytes.
  EXPECT_EQ(trailer.t, trailer.r + 64 + 12);
  EXPECT_EQ(Slice(file, trailer.t, 7), (Bytes{0x0D, 0x0A, 0x09, 0x09, 0x09, 0x01, 0x20}));
  // A zero byte, then zeros up to 20000 bytes, which a small program needs.
  EXPECT_EQ(file.size(), kSxTagWindow);
  EXPECT_EQ(Slice(file, trailer.t + 7, file.size() - trailer.t - 7),
            Bytes(file.size() - trailer.t - 7));

  // The reader has to accept the same file, so the hand-made layout and CSxArr cannot drift apart
  // unnoticed.
  CSxArr archive;
  EXPECT_EQ(archive.Open(U16(packed)), CSxArr::kOk);
}

TEST_F(SxPackerTest, TheSameInputsGiveTheSameBytes) {
  std::vector<Item> items{{u"EPHE\\a.se1", filetest::RandomBytes(5000, 1), false},
                          {u"INFO\\Знак.txt", Utf16WithBom(u"Текст текст текст"), true}};
  // Different output names keep both packed files side by side. One raw and one compressed entry,
  // the latter with a Cyrillic name, put both ways of storing under the check.
  Bytes first = filetest::ReadBytes(Pack(folder_, items, 100, "first.bin"));
  Bytes second = filetest::ReadBytes(Pack(folder_, items, 100, "second.bin"));
  EXPECT_EQ(first, second);
}

TEST_F(SxPackerTest, ALargeProgramIsPaddedToAnEightByteBoundaryOnly) {
  // All three stubs exceed 20000 bytes, so the minimum size plays no part. They leave remainders
  // of 1, 4 and 7 when divided by 8, which varies the padding needed.
  for (size_t stubSize : {25001u, 25004u, 25007u}) {
    Bytes file = filetest::ReadBytes(Pack(folder_, {{u"A\\x", BytesOf("x"), true}}, stubSize));
    Trailer trailer = ReadTrailer(file);
    EXPECT_EQ(file.size() % 8, 0u) << stubSize;
    // The tag's 7 bytes and the zero byte end at t + 8, which is rounded up to a multiple of 8.
    // With t = 25101 the end is 25109 and the size 25112.
    EXPECT_EQ(file.size(), (trailer.t + 8 + 7) / 8 * 8) << stubSize;
  }
}

TEST_F(SxPackerTest, AnEmptyManifestGivesAnArchiveWithoutEntriesOrGroups) {
  fs::path packed = Pack(folder_, {}, 3000);
  Bytes file = filetest::ReadBytes(packed);
  Trailer trailer = ReadTrailer(file);
  EXPECT_EQ(trailer.m, 3000u);
  // 3000 program bytes plus the 5-byte marker; with no entry data the directory follows at once.
  EXPECT_EQ(trailer.d, 3005u);
  // The raw directory is 8 zero bytes: an entry count of 0 and a group count of 0.
  ExpectGzipMember(Slice(file, trailer.d + 8, LoadSxU32(&file[trailer.d])), Bytes(8),
                   "empty directory");
  CSxArr archive;
  ASSERT_EQ(archive.Open(U16(packed)), CSxArr::kOk);
  EXPECT_TRUE(archive.Entries().empty());
  EXPECT_EQ(archive.GroupCount(), 0u);
}

TEST_F(SxPackerTest, AnEmptyCompressedFileIsAWholeMember) {
  fs::path packed = Pack(folder_, {{u"D\\empty", Bytes{}, true}}, 3000);
  CSxArr archive;
  ASSERT_EQ(archive.Open(U16(packed)), CSxArr::kOk);
  // Starts non-empty, so that the check below shows that extraction replaces old content even when
  // the entry has no bytes.
  std::vector<uint8_t> bytes{1};
  EXPECT_TRUE(archive.ExtractToBytes("D\\empty", bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(SxPackerTest, GroupsComeParentsFirstInTheOrderTheyAreNamed) {
  // "B\\C\\x" creates groups 1 (B) and 2 (C), and "A\\y" creates 3 (A). In the third path "b"
  // finds B despite its case, so only 4 (D, parent 1) and 5 (E, parent 4) are new. "top" has no
  // group.
  fs::path packed = Pack(folder_, {{u"B\\C\\x", BytesOf("1"), false},
                                   {u"A\\y", BytesOf("2"), false},
                                   {u"b\\D\\E\\z", BytesOf("3"), false},
                                   {u"top", BytesOf("4"), false}});
  CSxArr archive;
  ASSERT_EQ(archive.Open(U16(packed)), CSxArr::kOk);
  std::vector<stSxGroup> groups = archive.Groups();
  ASSERT_EQ(groups.size(), 5u);
  const std::pair<uint32_t, const char*> expected[] = {
      {0, "B"}, {1, "C"}, {0, "A"}, {1, "D"}, {4, "E"}};
  for (size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(groups[i].parent, expected[i].first) << i;
    EXPECT_EQ(groups[i].name, expected[i].second) << i;
  }
  EXPECT_EQ(archive.Entries()[2].group, 5u);
  EXPECT_EQ(archive.Entries()[3].group, 0u);
}

TEST_F(SxPackerTest, PacksInPlaceAndKeepsThePermissionBits) {
  fs::path program = WriteStub(folder_, 5000);
  ::chmod(program.c_str(), 0751);
  // Read before packing, because the call below replaces this very file.
  Bytes stub = filetest::ReadBytes(program);
  std::string error;
  ASSERT_TRUE(PackSxProgram(U16(program), WriteSources(folder_, {{u"A\\x", BytesOf("x"), false}}),
                            U16(program), error))
      << error;
  Bytes file = filetest::ReadBytes(program);
  EXPECT_EQ(Slice(file, 0, stub.size()), stub);
  EXPECT_EQ(fs::status(program).permissions(), fs::perms(0751));
  CSxArr archive;
  EXPECT_EQ(archive.Open(U16(program)), CSxArr::kOk);
  // Only the program is left in the folder besides the sources.
  size_t files = 0;
  // The iterator does not descend into subfolders, so only files directly in the folder count. A
  // temporary file left over from the replacement would make it 2.
  for (const auto& item : fs::directory_iterator(folder_)) files += item.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(SxPackerTest, UnusableArchivePathsAndSourcesAreRefused) {
  fs::path program = WriteStub(folder_, 100);
  fs::path source = folder_ / "source";
  filetest::WriteBytes(source, "x");
  // The program and the source are usable in each case, so the path alone can cause the refusal.
  // The list covers empty parts at the start, middle and end, "..", and "/" or ":" in different
  // parts.
  const char* const bad[] = {"",         "A\\\\x", "\\x",    "A\\", "A/b\\x",
                             "A\\..\\x", "C:\\x",  "A\\c:d", "..",  "A\\a/b"};
  for (const char* path : bad) {
    std::string error;
    EXPECT_FALSE(
        PackSxProgram(U16(program), {{path, U16(source), false}}, U16(folder_ / "out.bin"), error))
        << path;
    EXPECT_NE(error.find("unusable archive path"), std::string::npos) << path;
  }
  std::string error;
  // The two paths differ only in letter case, and their different flags do not make them distinct.
  EXPECT_FALSE(PackSxProgram(U16(program),
                             {{"A\\x", U16(source), false}, {"a\\X", U16(source), true}},
                             U16(folder_ / "out.bin"), error));
  EXPECT_NE(error.find("named twice"), std::string::npos) << error;
  EXPECT_FALSE(PackSxProgram(U16(program), {{"A\\x", U16(folder_ / "missing"), false}},
                             U16(folder_ / "out.bin"), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  // With no items, the missing program is the only thing that can fail.
  EXPECT_FALSE(PackSxProgram(U16(folder_ / "missing"), {}, U16(folder_ / "out.bin"), error));
  // One check at the end suffices, as all attempts above name the same output.
  EXPECT_FALSE(fs::exists(folder_ / "out.bin"));
}

TEST_F(SxPackerTest, ManifestLinesAreParsed) {
  // Covers what a line may look like: comments and blank lines are skipped, a CR before the line
  // end is dropped, and blanks belong to the names because only tabs separate fields.
  std::string text =
      "# comment\n"
      "\n"
      "raw\tEPHE\\sepl_18.se1\t/usr/share/x/sepl_18.se1\r\n"
      "gzip\tINFO\\Солнце.txt\trel/sun.txt\n"
      "raw\tname with blanks.txt\tsub dir/file name\n";
  std::vector<SxPackItem> items;
  std::string error;
  ASSERT_TRUE(ParseSxManifest(text, u"/base", items, error)) << error;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].archivePath, "EPHE\\sepl_18.se1");
  EXPECT_EQ(items[0].source, u"/usr/share/x/sepl_18.se1");
  EXPECT_FALSE(items[0].compressed);
  EXPECT_EQ(items[1].archivePath, ToCp1251(u"INFO\\Солнце.txt"));
  // A relative source is joined to the base folder given to the parser, while the absolute one
  // above stays as written.
  EXPECT_EQ(items[1].source, u"/base/rel/sun.txt");
  EXPECT_TRUE(items[1].compressed);
  EXPECT_EQ(items[2].archivePath, "name with blanks.txt");
  EXPECT_EQ(items[2].source, u"/base/sub dir/file name");

  const std::pair<const char*, const char*> bad[] = {
      {"raw\tA\\x\n", "line 1"},
      {"# c\nzip\tA\\x\t/s\n", "line 2"},
      {"raw\tA\\x\t\n", "line 1"},
      {"raw A\\x /s\n", "line 1"},
      {"\nraw\tA\\\xE2\x98\x89\t/s\n", "line 2: the archive path has no code page 1251 form"},
  };
  for (const auto& [line, message] : bad) {
    EXPECT_FALSE(ParseSxManifest(line, u"/base", items, error)) << line;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
  // Empty text is valid and must leave the list empty, whatever earlier calls put there.
  EXPECT_TRUE(ParseSxManifest("", u"/base", items, error));
  EXPECT_TRUE(items.empty());
}

TEST_F(SxPackerTest, ThePackerProgramPacksFromAManifestFile) {
  const std::string packer = std::string(VELMORA_BINARY_DIR) + "/tools/velmora-pack";
  fs::path program = WriteStub(folder_, 400);
  filetest::WriteBytes(folder_ / "data.txt", "manifest data");
  filetest::WriteBytes(folder_ / "good.manifest", "gzip\tDATA\\data.txt\tdata.txt\n");
  filetest::WriteBytes(folder_ / "bad.manifest", "gzip\tDATA\\data.txt\n");
  fs::path output = folder_ / "packed.bin";
  // Each run overwrites errors.txt, so afterwards it holds the messages of the latest run only.
  auto run = [&](const char* manifest) {
    return filetest::Shell(filetest::Quoted(packer) + " " + filetest::Quoted(program) + " " +
                           filetest::Quoted(folder_ / manifest) + " " + filetest::Quoted(output) +
                           " 2>" + filetest::Quoted(folder_ / "errors.txt"));
  };
  ASSERT_EQ(run("good.manifest"), 0);
  CSxArr archive;
  ASSERT_EQ(archive.Open(U16(output)), CSxArr::kOk);
  Bytes bytes;
  // The lookup uses the opposite letter case of the manifest's path and must still find the entry.
  EXPECT_TRUE(archive.ExtractToBytes("data\\DATA.TXT", bytes));
  EXPECT_EQ(bytes, BytesOf("manifest data"));
  // Removes the good run's output; otherwise the check that the bad run leaves no file could not
  // pass.
  fs::remove(output);
  EXPECT_EQ(run("bad.manifest"), 1);
  EXPECT_NE(filetest::ReadBytes(folder_ / "errors.txt").size(), 0u);
  EXPECT_FALSE(fs::exists(output));
  // No arguments at all is a usage error with code 2, distinct from the 1 of a failed packing.
  EXPECT_EQ(filetest::Shell(filetest::Quoted(packer) + " 2>/dev/null"), 2);
}

}  // namespace
