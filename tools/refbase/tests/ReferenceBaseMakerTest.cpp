// The reference-base maker run as the program it is: a ZET base of 500 generated records
// becomes a reference base whose formulas and search hits are those of the same records
// computed and scored here.
#include "tools/refbase/ReferenceBaseMaker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "astro/chart/AstroOptions.h"
#include "astro/ephemeris/ChartRefresh.h"
#include "astro/formula/CChartDoc.h"
#include "astro/formula/FormulaKeys.h"
#include "astro/formula/FormulaSimilarity.h"
#include "astro/records/BaseLine.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/ZetBase.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "core/text/SearchHits.h"
#include "platform/OsPath.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempHome.h"
#include "tools/centurygen/CenturyGenerator.h"

namespace fs = std::filesystem;

namespace {

std::u16string U16(const fs::path& path) { return platform::FromOsPath(path.string()); }

// `count` records born between 1900 and 2049 at places between 40 and 70 degrees north.
std::vector<CPersonRecord> Generated(CRecordBase& base, int count) {
  // The fixed seed makes the records repeat from run to run. All distributions draw from this one
  // generator, so adding or moving a draw changes every value after it.
  std::mt19937 random(90);
  // Days stop at 28 so that each one exists in every month.
  std::uniform_int_distribution<int> year(1900, 2049), month(1, 12), day(1, 28), hour(0, 23),
      minute(0, 59), zone(-3, 10);
  std::uniform_real_distribution<double> latitude(40.0, 70.0), longitude(-10.0, 150.0);
  std::vector<CPersonRecord> records;
  for (int index = 0; index < count; ++index) {
    CPersonRecord record;
    CDateTime moment(0);
    moment.Set(year(random), month(random), day(random), hour(random), minute(random), 0, true,
               false);
    // The zone is passed as a fraction of a day: 3 hours become 0.125.
    record.Chart.SetMoment(moment, zone(random) / 24.0);
    // Rounds to whole arc minutes: 55.7558 degrees are 3345.348 minutes, rounded to 3345, which
    // gives 55.75. The direct computation and the text line therefore start from the same minute
    // value.
    record.Chart.Latitude = std::round(latitude(random) * 60) / 60;
    record.Chart.Longitude = std::round(longitude(random) * 60) / 60;
    record.Chart.Place = FormatText(u"Место %d", index);
    record.Chart.Sex = 1 + index % 2;
    // The name is set through `base`, so the records must later be formatted with that same base.
    record.SetName(FormatText(u"Персона %d", index), base);
    records.push_back(record);
  }
  return records;
}

// Writes `lines` as a code page 1251 text file.
void WriteLines(const fs::path& path, const std::u16string& lines) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool is started on it. Binary mode keeps the line ends as given.
  std::ofstream(path, std::ios::binary) << ToCp1251(lines);
}

// The record as a record window computes it, done here step by step.
CChart Computed(const CPersonRecord& record) {
  // Repeats the steps of ComputeRecordFormula on purpose: calling that function here would compare
  // the tool's code with itself. The formula is built last, from the chart just computed.
  CChartDoc doc;
  doc.Chart = record.Chart;
  doc.ResetFormula(true);
  ComputeChartAtMoment(doc.Chart, doc.Chart.LocalMoment, false);
  doc.BuildFormula();
  return doc.Chart;
}

class ReferenceBaseMakerTest : public testing::Test {
 protected:
  // These settings are global to the test process. FullCalc is switched off because
  // MakeReferenceBase does the same, and the charts computed here have to match the stored ones.
  void SetUp() override {
    UseEphemerisFolder("/usr/share/libswe/ephe");
    EngineOptions().FullCalc = false;
    folder_ = testsupport::MakeScratchFolder("refbase");
  }
  // Switches FullCalc back on, since the option outlives the fixture and would carry over into
  // later tests of the same process.
  void TearDown() override { EngineOptions().FullCalc = true; }

  // The tool runs as its own process, so it shares neither the ephemeris folder nor the options
  // set in SetUp and has to set its own.
  testsupport::PeerRun Tool(const std::vector<std::string>& arguments) {
    return testsupport::RunProgram(VELMORA_REFBASE_TOOL, arguments);
  }

  fs::path folder_;
};

TEST_F(ReferenceBaseMakerTest, FiveHundredZetRecordsGiveTheHitsOfTheRecordsScoredDirectly) {
  CRecordBase source;
  // `source` has to stay alive alongside the records, as formatting their lines below needs it
  // again.
  const std::vector<CPersonRecord> records = Generated(source, 500);
  std::u16string lines;
  for (const CPersonRecord& record : records) lines += FormatZetLine(record, source, false);
  WriteLines(folder_ / "people.zbs", lines);

  // The base's folder is made when missing.
  const fs::path out = folder_ / "DBase" / "QF.qfb";
  const testsupport::PeerRun run = Tool({(folder_ / "people.zbs").string(), out.string()});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "500 records written to " + out.string() + "\n");
  ASSERT_TRUE(fs::exists(out.parent_path() / "QF.qfc"));
  EXPECT_EQ(fs::file_size(out.parent_path() / "QF.qfc"), 12u);

  // A fresh base, so names and charts can come only from the written file.
  CRecordBase reference;
  ASSERT_TRUE(reference.LoadReference(U16(out)));
  ASSERT_EQ(reference.Count(), 500);
  std::vector<CChart> direct;
  for (int index = 0; index < 500; ++index) {
    // Computed from the generated record, not from the one read back, so a loss in the text line,
    // the tool or the stored form shows up as a difference.
    direct.push_back(Computed(records[size_t(index)]));
    const CPersonRecord& stored = reference.At(index);
    EXPECT_EQ(stored.Name(reference), FormatText(u"Персона %d", index));
    const stFormulaKey a = FormulaKeyOf(stored.Chart);
    const stFormulaKey b = FormulaKeyOf(direct.back());
    EXPECT_TRUE(a.Owner == b.Owner && a.Ruler == b.Ruler && a.Sign == b.Sign &&
                a.Dignity == b.Dignity && a.Retrograde == b.Retrograde)
        << index;
  }

  // The search over the made base finds what FormulaSimilarity finds over the direct charts.
  const std::vector<stFormulaKey> keys = BuildFormulaKeys(reference);
  // The first record, one from the middle and the last one.
  for (int probe : {0, 123, 499}) {
    const CChart& chart = direct[size_t(probe)];
    std::vector<SearchHit> all;
    for (int index = 0; index < 500; ++index) {
      SearchHit hit = FormulaSimilarity(chart, direct[size_t(index)]);
      // Slot 0 takes the record's index, while slots 1 and 2 together make the score held against
      // the threshold.
      hit[0] = index;
      if (hit[1] + hit[2] >= kCloseFormulaThreshold) InsertByScore(all, hit);
    }
    // The list is kept with the best hits at its end, so reading it backwards gives the best
    // first. The minimum keeps the range inside the list when fewer than 100 records pass the
    // threshold.
    const std::vector<SearchHit> expected(all.rbegin(),
                                          all.rbegin() + std::min<ptrdiff_t>(100, all.size()));
    const std::vector<SearchHit> found = BestCloseFormulas(chart, keys, 100);
    ASSERT_FALSE(found.empty()) << probe;
    // The order counts as well, so hits with equal scores must also come out in the same sequence.
    EXPECT_EQ(found, expected) << probe;
    // The record itself is among its own hits.
    EXPECT_TRUE(std::ranges::any_of(found, [probe](const SearchHit& h) { return h[0] == probe; }));
  }
}

TEST_F(ReferenceBaseMakerTest, AnOwnFormBaseIsReadAndBadInputIsRefusedWithAMessage) {
  CRecordBase source;
  const std::vector<CPersonRecord> records = Generated(source, 3);
  std::u16string lines;
  for (const CPersonRecord& record : records) lines += FormatBaseLine(record, source);
  WriteLines(folder_ / "own.zbs", lines);
  const testsupport::PeerRun own =
      Tool({(folder_ / "own.zbs").string(), (folder_ / "own.qfb").string()});
  ASSERT_EQ(own.exitCode, 0) << own.errors;
  CRecordBase reference;
  ASSERT_TRUE(reference.LoadReference(U16(folder_ / "own.qfb")));
  ASSERT_EQ(reference.Count(), 3);
  // Compares the complete encoded text of the last record's chart, which is stricter than the key
  // members compared in the test above.
  EXPECT_EQ(reference.At(2).Chart.EncodeText(true), Computed(records[2]).EncodeText(true));
  // The text base is left as it was.
  std::ifstream in(folder_ / "own.zbs", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), ToCp1251(lines));

  WriteLines(folder_ / "empty.zbs", u"");
  // Exit code 2 stands for wrong usage and 1 for a failed run. The two cases without an output
  // argument fail before anything is written, so no default "QF.qfb" appears in the current
  // folder. The last case names a regular file as the output's folder: creating the folder fails
  // without a message, and the write that follows reports the error.
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  } cases[] = {
      {{}, 2, "usage: velmora-refbase TEXTBASE [OUT.qfb]\n"},
      {{(folder_ / "none.zbs").string()}, 1,
       "velmora-refbase: cannot read " + (folder_ / "none.zbs").string() + "\n"},
      {{(folder_ / "empty.zbs").string()}, 1,
       "velmora-refbase: " + (folder_ / "empty.zbs").string() + " holds no record\n"},
      {{(folder_ / "own.zbs").string(), (folder_ / "empty.zbs" / "QF.qfb").string()}, 1,
       "velmora-refbase: cannot write " + (folder_ / "empty.zbs" / "QF.qfb").string() + "\n"},
  };
  for (const auto& c : cases) {
    const testsupport::PeerRun run = Tool(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    // A failed write is also told by the file layer's own box, on standard error here.
    EXPECT_TRUE(run.errors.ends_with(c.message)) << run.errors;
  }
  // The attempt to use this file as a folder must not have replaced it.
  EXPECT_TRUE(fs::is_regular_file(folder_ / "empty.zbs"));
}

}  // namespace
