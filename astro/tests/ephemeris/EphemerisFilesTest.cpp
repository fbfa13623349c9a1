/*
 * Tests how the Swiss Ephemeris library gets its data files through DataFileFopen, which looks on
 * disk first and then in the program's archive and returns an ordinary stdio stream. The tests
 * fill the process-wide archive, the disk or both, then open a stream themselves or let the
 * library compute the Sun, while a ScopedRecorder notes each place tried and its outcome. Because
 * the library keeps its files open, swe_close has to come before a computation that should see a
 * new path or new files. The last tests cover CallEphemeris and EphemerisFailureOf, which
 * recognise damaged files by the library's error text.
 */
#include <gtest/gtest.h>
#include <swephexp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "astro/ephemeris/DataFileLookup.h"
#include "astro/ephemeris/EphemerisFiles.h"
#include "astro/tests/DataFileFixture.h"
#include "astro/tests/EphemerisFixture.h"
#include "tests/support/ScriptedPresenter.h"

namespace {

using namespace datafiletest;

// Where Debian's ephemeris files lie.
const fs::path kDebianFiles = "/usr/share/libswe/ephe";

// Needs the ephemeris files installed in the folder above; the tests use these bytes as sound
// copies, or cut them short to make a damaged one.
Bytes DebianFile(const char* name) { return filetest::ReadBytes(kDebianFiles / name); }

class EphemerisFilesTest : public EphemerisArchiveTest {
 protected:
  // The process-wide archive holding `items`.
  void OpenProcessArchive(const std::vector<Item>& items) {
    // DataFileFopen takes only a name and a mode, so the archive it searches has to be the shared
    // instance.
    OpenArchive(CSxArr::Instance(), items);
  }

  // Reads a whole stream.
  static Bytes ReadAll(std::FILE* file) {
    Bytes bytes;
    char buffer[4096];
    // Reads from the current position until fread returns 0 and leaves the file open, so the
    // caller can still ask for its position and must close it.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
  }
};

TEST_F(EphemerisFilesTest, TheLinkedLibraryOpensFilesThroughTheStream) {
  // In nm's listing, U marks a symbol an object needs from elsewhere. A remaining fopen would mean
  // that some library code opens files directly and never reaches the archive.
  std::string symbols = filetest::ShellOutput("nm " VELMORA_BINARY_DIR "/swisseph/libswe-routed.a");
  EXPECT_NE(symbols.find(" U DataFileFopen\n"), std::string::npos);
  EXPECT_EQ(symbols.find(" U fopen\n"), std::string::npos);
}

TEST_F(EphemerisFilesTest, OpensForReadingOnly) {
  OpenProcessArchive({{u"EPHE\\seorbel.txt", BytesOf("orbits\n")}});
  // Besides r, the letters b, t and e are accepted; e is the glibc flag for close-on-exec.
  for (const char* mode : {"r", "rb", "rt", "re", "rbe"}) {
    std::FILE* file = DataFileFopen("EPHE\\seorbel.txt", mode);
    ASSERT_NE(file, nullptr) << mode;
    EXPECT_EQ(ReadAll(file), BytesOf("orbits\n")) << mode;
    EXPECT_EQ(std::fclose(file), 0);
  }
  // Refused are modes that write, that carry a plus, or that do not begin with r, such as the
  // empty one and "br".
  for (const char* mode : {"w", "wb", "a", "r+", "rb+", "w+", "x", "", "br"}) {
    // Cleared in each round, since otherwise EINVAL left by the previous mode would satisfy the
    // check.
    errno = 0;
    EXPECT_EQ(DataFileFopen("EPHE\\seorbel.txt", mode), nullptr) << mode;
    EXPECT_EQ(errno, EINVAL) << mode;
  }
  EXPECT_EQ(DataFileFopen("EPHE\\seorbel.txt", nullptr), nullptr);
  EXPECT_EQ(DataFileFopen(nullptr, "r"), nullptr);
  // A missing file must be told apart from a refused mode: the pointer is null in both cases, and
  // only errno differs.
  errno = 0;
  EXPECT_EQ(DataFileFopen("EPHE\\none.txt", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(EphemerisFilesTest, EveryRunOfFolderMarksBecomesOneBackslashAndDotPartsGo) {
  OpenProcessArchive({{u"EPHE\\seorbel.txt", BytesOf("orbits\n")}});
  for (const char* name : {"EPHE\\/seorbel.txt", "EPHE//seorbel.txt", "EPHE\\\\/\\seorbel.txt",
                           "EPHE/seorbel.txt", "./EPHE/./seorbel.txt", ".\\EPHE\\seorbel.txt"}) {
    ScopedRecorder recorder;
    std::FILE* file = DataFileFopen(name, "r");
    ASSERT_NE(file, nullptr) << name;
    std::fclose(file);
    // The recorder sees the folded name, not the one passed in, and the disk is asked before the
    // archive.
    std::vector<Try> expected = {{"EPHE\\seorbel.txt", DataFilePlace::kDisk, false},
                                 {"EPHE\\seorbel.txt", DataFilePlace::kArchive, true}};
    EXPECT_EQ(recorder->Tries(), expected) << name;
  }
}

TEST_F(EphemerisFilesTest, AbsolutePathsAreOpenedFromDiskOnly) {
  OpenProcessArchive({{u"EPHE\\seorbel.txt", BytesOf("archive")}});
  fs::path onDisk = folder_ / "absolute.txt";
  filetest::WriteBytes(onDisk, BytesOf("disk"));
  ScopedRecorder recorder;
  std::FILE* file = DataFileFopen(onDisk.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ReadAll(file), BytesOf("disk"));
  std::fclose(file);
  // Neither the archive's name behind a leading slash nor the full path below the program folder
  // falls back to the archived item.
  EXPECT_EQ(DataFileFopen("/EPHE/seorbel.txt", "r"), nullptr);
  EXPECT_EQ(DataFileFopen((program_ / "EPHE/seorbel.txt").c_str(), "r"), nullptr);
  // Absolute names bypass the lookup altogether, so even the successful open leaves no try behind.
  EXPECT_TRUE(recorder->Tries().empty());
}

TEST_F(EphemerisFilesTest, TheStreamReadsSeeksAndReadsLinesAsAFile) {
  Bytes raw = filetest::RandomBytes(100000, 4);
  std::string text = "first line\nsecond line\r\nlast line";
  OpenProcessArchive({{u"EPHE\\raw.bin", raw}, {u"EPHE\\text.txt", BytesOf(text), true}});
  PutOnDisk("EPHE\\disk.bin", raw);
  // The same bytes are served once from the archive and once from disk; the library must not be
  // able to tell the two streams apart.
  for (const char* name : {"EPHE\\raw.bin", "EPHE\\disk.bin"}) {
    std::FILE* file = DataFileFopen(name, "rb");
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(ReadAll(file), raw) << name;
    EXPECT_EQ(std::ftell(file), 100000) << name;
    ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0) << name;
    EXPECT_EQ(std::ftell(file), 100000) << name;
    ASSERT_EQ(std::fseek(file, 77777, SEEK_SET), 0) << name;
    uint8_t bytes[3] = {};
    ASSERT_EQ(std::fread(bytes, 1, 3, file), 3u) << name;
    EXPECT_EQ(Bytes(bytes, bytes + 3), Bytes(raw.begin() + 77777, raw.begin() + 77780)) << name;
    // Reading 3 bytes at 77777 leaves the position at 77780, and ten back is 77770.
    ASSERT_EQ(std::fseek(file, -10, SEEK_CUR), 0) << name;
    EXPECT_EQ(std::ftell(file), 77770) << name;
    std::rewind(file);
    EXPECT_EQ(std::fgetc(file), raw[0]) << name;
    EXPECT_EQ(std::fclose(file), 0) << name;
  }
  std::FILE* file = DataFileFopen("EPHE\\raw.bin", "rb");
  ASSERT_NE(file, nullptr);
  // An archived stream refuses to move past its 100000 bytes. A disk file would allow that, so
  // this check runs on the archived item alone.
  EXPECT_NE(std::fseek(file, 100001, SEEK_SET), 0);
  EXPECT_NE(std::fseek(file, -1, SEEK_SET), 0);
  std::fclose(file);

  file = DataFileFopen("EPHE\\text.txt", "r");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> lines;
  char line[64];
  while (std::fgets(line, sizeof line, file) != nullptr) lines.emplace_back(line);
  // Line ends arrive unchanged, with the carriage return kept, and the last line comes through
  // without a newline.
  EXPECT_EQ(lines, (std::vector<std::string>{"first line\n", "second line\r\n", "last line"}));
  std::fclose(file);
}

TEST_F(EphemerisFilesTest, SetUpIgnoresTheEnvironmentsPath) {
  // The Sun needs both files: the planet file gives the Earth-Moon barycentre, and the Moon's file
  // is needed to get from there to the Earth.
  OpenProcessArchive({{u"EPHE\\sepl_18.se1", DebianFile("sepl_18.se1")},
                      {u"EPHE\\semo_18.se1", DebianFile("semo_18.se1")}});
  // The variable points to sound files, so a correct position alone would not show where the data
  // came from; the recorded tries below do.
  ASSERT_EQ(::setenv("SE_EPHE_PATH", kDebianFiles.c_str(), 1), 0);
  // Setting the path opens the files already.
  ScopedRecorder recorder;
  swe_close();
  SetUpEphemerisFiles();
  EXPECT_EQ(std::getenv("SE_EPHE_PATH"), nullptr);
  Position sun = Compute(SE_SUN);
  // The returned flags name the ephemeris really used; without its files the library falls back to
  // a built-in one and this bit is missing.
  EXPECT_TRUE(sun.flags & SEFLG_SWIEPH) << sun.error;
  EXPECT_NEAR(sun.longitude, 280.3689187, 1e-6);
  std::vector<Try> tries = recorder->TriesOf("sepl_18.se1");
  ASSERT_FALSE(tries.empty());
  EXPECT_EQ(tries.back(), (Try{"EPHE\\sepl_18.se1", DataFilePlace::kArchive, true}));
}

TEST_F(EphemerisFilesTest, EachFolderOfThePathListIsTriedOnDiskThenInTheArchive) {
  OpenProcessArchive({{u"EPHE\\other.txt", BytesOf("other")}});
  // Semicolons separate the folders. The second one, the dot, drops out of the name, which leaves
  // the bare file name.
  swe_set_ephe_path("EPHE\\;.");
  {
    ScopedRecorder recorder;
    Position sun = Compute(SE_SUN);
    EXPECT_FALSE(sun.flags & SEFLG_SWIEPH);  // the built-in fallback
    std::vector<Try> tries = recorder->TriesOf("sepl_18.se1");
    // Two folders with two places each make four tries. The library may look again later, so only
    // the first four are compared, and this check keeps begin() + 4 within the list.
    ASSERT_GE(tries.size(), 4u);
    std::vector<Try> expected = {{"EPHE\\sepl_18.se1", DataFilePlace::kDisk, false},
                                 {"EPHE\\sepl_18.se1", DataFilePlace::kArchive, false},
                                 {"sepl_18.se1", DataFilePlace::kDisk, false},
                                 {"sepl_18.se1", DataFilePlace::kArchive, false}};
    EXPECT_EQ(std::vector<Try>(tries.begin(), tries.begin() + 4), expected);
  }
  // The bare name on disk is found after both places of "EPHE\".
  PutOnDisk("sepl_18.se1", DebianFile("sepl_18.se1"));
  PutOnDisk("semo_18.se1", DebianFile("semo_18.se1"));
  ScopedRecorder recorder;
  // Makes the library give up what it settled during the failed search, so the files just put on
  // disk are looked for.
  swe_close();
  swe_set_ephe_path("EPHE\\;.");
  Position sun = Compute(SE_SUN);
  EXPECT_TRUE(sun.flags & SEFLG_SWIEPH) << sun.error;
  EXPECT_NEAR(sun.longitude, 280.3689187, 1e-6);
  std::vector<Try> expected = {{"EPHE\\sepl_18.se1", DataFilePlace::kDisk, false},
                               {"EPHE\\sepl_18.se1", DataFilePlace::kArchive, false},
                               {"sepl_18.se1", DataFilePlace::kDisk, true}};
  // The search stops at the first hit, so the archive is not asked for the bare name.
  EXPECT_EQ(recorder->TriesOf("sepl_18.se1"), expected);
}

// A damaged shipped copy is named once and never written beside the program; a later sound
// disk copy serves.
TEST_F(EphemerisFilesTest, ADamagedShippedCopyIsNamedAndNeverWritten) {
  Bytes planets = DebianFile("sepl_18.se1");
  // Keeps the beginning of the file intact and drops everything after 100000 bytes, so the file is
  // found and opened but proves damaged.
  Bytes truncated(planets.begin(), planets.begin() + 100000);
  OpenProcessArchive(
      {{u"EPHE\\sepl_18.se1", truncated}, {u"EPHE\\semo_18.se1", DebianFile("semo_18.se1")}});
  testsupport::ScriptedPresenter presenter;
  // The counter belongs to the process and may already have risen in earlier tests, so only its
  // increase is compared.
  const uint64_t failures = EphemerisFileFailures();
  // Two runs separate counting from telling: each failure raises the counter, giving 2 more, while
  // the user is asked only once.
  for (int run = 0; run < 2; ++run) {
    double values[6] = {};
    char error[AS_MAXCH] = "";
    const int32_t result = CallEphemeris(error, [&] {
      return swe_calc_ut(2451545.0, SE_SUN, SEFLG_SWIEPH | SEFLG_SPEED, values, error);
    });
    EXPECT_LT(result, 0);
    EXPECT_EQ(EphemerisFailureOf(error), EphemerisFailure::kDamagedFile) << error;
  }
  EXPECT_EQ(EphemerisFileFailures(), failures + 2);
  EXPECT_FALSE(fs::exists(DiskPath("EPHE\\sepl_18.se1")));
  EXPECT_EQ(presenter.Asked().size(), 1u);

  // The disk is tried before the archive, so this sound copy hides the damaged one, once the
  // library has been closed and set up again.
  PutOnDisk("EPHE\\sepl_18.se1", planets);
  swe_close();
  SetUpEphemerisFiles();
  Position sound = Compute(SE_SUN);
  EXPECT_TRUE(sound.flags & SEFLG_SWIEPH) << sound.error;
  EXPECT_NEAR(sound.longitude, 280.3689187, 1e-6);
}

TEST_F(EphemerisFilesTest, TheLibrarysTextsTellDamageFromAMomentBeyondTheFiles) {
  struct Case {
    const char* text;
    EphemerisFailure failure;
  };
  // The wording decides, not the mere mention of a file: a date outside the range, a "broken" file
  // and a damage text without a file name all count as no failure. A file that is absent is kept
  // apart from one that is damaged.
  const Case cases[] = {
      {"", EphemerisFailure::kNone},
      {"Chiron's ephemeris is restricted to JD 1967601.5 - JD 3419437.5", EphemerisFailure::kNone},
      {"Ephemeris file EPHE\\/seas_18.se1 is broken.", EphemerisFailure::kNone},
      {"Ephemeris file is damaged (1).", EphemerisFailure::kNone},
      {"Ephemeris file EPHE\\/sepl_18.se1 is damaged (2).", EphemerisFailure::kDamagedFile},
      {"error in ephemeris file EPHE\\/sepl_18.se1: 40 coefficients instead of 26. ",
       EphemerisFailure::kDamagedFile},
      {"Ephemeris file name 'sepl_18.se1' wrong; rename 'sepl_12.se1' ",
       EphemerisFailure::kDamagedFile},
      {"SwissEph file 'sepl_54.se1' not found in PATH 'EPHE\\'", EphemerisFailure::kMissingFile},
  };
  for (const Case& c : cases) EXPECT_EQ(EphemerisFailureOf(c.text), c.failure) << c.text;
}

// A result that is not negative but reports a damaged file is a failure: the file is named and
// the caller gets -1 in place of the values.
TEST_F(EphemerisFilesTest, AResultThatReportsADamagedFileIsAFailure) {
  testsupport::ScriptedPresenter presenter;
  const uint64_t failures = EphemerisFileFailures();
  char error[AS_MAXCH] = "";
  // Counts the runs of the function below; more than one would mean that CallEphemeris had tried
  // again.
  int calls = 0;
  const int32_t result = CallEphemeris(error, [&] {
    ++calls;
    std::snprintf(error, AS_MAXCH, "Ephemeris file EPHE\\/sepl_18.se1 is damaged (2).");
    return int32_t(SEFLG_SWIEPH | SEFLG_SPEED);
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(calls, 1);  // nothing beside the program to set aside
  EXPECT_EQ(EphemerisFileFailures(), failures + 1);
  ASSERT_EQ(presenter.Asked().size(), 1u);
  // The text shown to the user has the library's mixed EPHE\/ turned into a single slash.
  EXPECT_NE(presenter.Asked()[0].text.find(u"EPHE/sepl_18.se1"), std::u16string::npos);

  // A text that reports no damage leaves a result as it is.
  const int32_t warned = CallEphemeris(error, [&] {
    std::snprintf(error, AS_MAXCH, "using Moshier eph.; ");
    return int32_t(SEFLG_MOSEPH);
  });
  EXPECT_EQ(warned, SEFLG_MOSEPH);
  EXPECT_EQ(EphemerisFileFailures(), failures + 1);
}

}  // namespace
