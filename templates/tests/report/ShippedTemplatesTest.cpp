// The report templates the build writes into DOT/ beside the program, and their converter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/CodePage1251.h"
#include "templates/report/TemplateHeaders.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Binary mode matters here: text mode on some platforms would turn CR LF into LF and hide what
// CrLfLines has to check. A file that cannot be opened reads as an empty string, so callers test
// for existence or compare the contents.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of `text` split at CR LF; false when a CR or LF stands alone.
bool CrLfLines(const std::string& text, std::vector<std::string>& lines) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') return false;
      lines.push_back(text.substr(start, i - start));
      // Resumes after the LF and steps over it, so the next pass does not take it for one that
      // stands alone.
      start = i + 2;
      ++i;
    } else if (text[i] == '\n') {
      return false;
    }
  }
  // The text must end with a break: "a\r\nb" stores "a", leaves start at 3 with size 4, and fails.
  // The lines found so far stay in `lines` even then.
  return start == text.size();
}

// True when removing the line break after `line` cannot join it to `next`: the line ends with
// "}" or a control word closed by a blank, or the next line starts a group or a control word.
bool BreakIsHarmless(const std::string& line, const std::string& next) {
  // A line such as "\par" before "text" fails both checks, since joined they would read as the
  // different control word "\partext".
  if (line.empty() || line.back() == '}' || line.back() == ' ') return true;
  return !next.empty() && (next.front() == '\\' || next.front() == '{' || next.front() == '}');
}

class ShippedTemplatesTest : public testing::TestWithParam<const char*> {};

TEST_P(ShippedTemplatesTest, SevenBitRtfWithCrLfAndItsHeaderValues) {
  const fs::path path = fs::path(VELMORA_DOT_DIR) / GetParam();
  ASSERT_TRUE(fs::exists(path)) << path;
  const std::string text = ReadAll(path);
  ASSERT_TRUE(text.starts_with("{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049"));
  // The cast is needed where char is signed: a byte such as 0xC8 would be negative there and pass
  // the comparison.
  for (const char c : text) ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
  std::vector<std::string> lines;
  ASSERT_TRUE(CrLfLines(text, lines));
  // Written as i + 1 < size so that an empty list does not wrap around; the last line has no
  // follower to join.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(BreakIsHarmless(lines[i], lines[i + 1])) << GetParam() << ":" << i + 1;
  }
  // RTF readers skip raw line breaks, so the header values and paper words are looked up in the
  // joined text, where a break cannot split them.
  std::string joined;
  for (const std::string& line : lines) joined += line;
  const TemplateHeaders headers = ReadTemplateHeaders(joined, TemplateMode::kRtf);
  const bool list = std::string(GetParam()) == "List_Port.rtf";
  EXPECT_EQ(FromCp1251(headers.type), list ? u"Список" : u"Карта");
  EXPECT_EQ(headers.category, "Velmora");
  EXPECT_EQ(headers.mask, "[FD.NAM]");
  EXPECT_TRUE(headers.report.empty());
  const bool landscape = std::string(GetParam()) == "Rec_Land.rtf";
  // Comparing with `landscape` checks both directions: the wide page must be in Rec_Land.rtf and
  // absent from the two others.
  EXPECT_EQ(joined.find("\\paperw16838\\paperh11906") != std::string::npos, landscape);
  EXPECT_EQ(joined.find("\\lndscpsxn") != std::string::npos, landscape);
}

INSTANTIATE_TEST_SUITE_P(Dot, ShippedTemplatesTest,
                         testing::Values("Rec_Port.rtf", "Rec_Land.rtf", "List_Port.rtf"));

TEST(RtfTemplateConverter, EscapesCyrillicAndRefusesACharacterWithoutACode) {
  const fs::path folder = testsupport::MakeScratchFolder("convert");
  // In code page 1251 Ё, ж and № are A8, E6 and B9. An escape takes exactly two hex digits, so in
  // "\'b91" the 1 remains text.
  std::ofstream(folder / "good.rtf", std::ios::binary) << "{\\rtf1 Ёж №1\n}\n";
  std::ofstream(folder / "bad.rtf", std::ios::binary) << "{\\rtf1 ☉}\n";
  const testsupport::PeerRun good = testsupport::RunProgram(
      VELMORA_RTFTEMPLATE, {(folder / "out").string(), (folder / "good.rtf").string()});
  EXPECT_EQ(good.exitCode, 0) << good.errors;
  EXPECT_EQ(ReadAll(folder / "out" / "good.rtf"), "{\\rtf1 \\'a8\\'e6 \\'b91\r\n}\r\n");
  const testsupport::PeerRun bad = testsupport::RunProgram(
      VELMORA_RTFTEMPLATE, {(folder / "out").string(), (folder / "bad.rtf").string()});
  // The failure has to name file and line, as in "bad.rtf:1", and leave no output file behind.
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.errors.find("bad.rtf:1"), std::string::npos) << bad.errors;
  EXPECT_FALSE(fs::exists(folder / "out" / "bad.rtf"));
}

}  // namespace
