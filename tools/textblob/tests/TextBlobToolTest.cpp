/*
 * Checks the tool at three points: the compiled-in blocks it made at build time, the escaping
 * function called directly, and the program run through the shell. The first test decodes both
 * forms of the fixture and compares them with the file on disk. The last one looks at exit codes
 * and at the line written.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/TextBlob.h"
#include "tests/support/TempHome.h"
#include "tools/textblob/BlobLine.h"

namespace {

// Made at build time by the generator from the fixture file.
#include "FixturePacked.inc"
#include "FixturePlain.inc"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tool's own path is quoted here, while the caller quotes whatever needs it in the arguments.
// A run that did not end by an exit gives -1, which no test expects.
int RunTool(const std::string& arguments) {
  int status = std::system((std::string("'") + TEXTBLOB_TOOL + "' " + arguments).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TextBlobTool, TheCompiledLinesGiveTheFixtureBack) {
  const Bytes fixture = ReadBytes(TEXTBLOB_FIXTURE);
  ASSERT_GT(fixture.size(), 1000u);
  EXPECT_FALSE(kFixturePlain.compressed);
  EXPECT_TRUE(kFixturePacked.compressed);
  EXPECT_LT(kFixturePacked.length, kFixturePlain.length);
  for (const C256Decode* block : {&kFixturePlain, &kFixturePacked}) {
    EXPECT_EQ(block->size, int32_t(fixture.size()));
    // The stored length counts the closing zero, which char_traits leaves out: "abc" has length 4.
    EXPECT_EQ(std::char_traits<char>::length(block->text) + 1, size_t(block->length));
    EXPECT_EQ(DecodeTextBlob(*block), fixture) << block->compressed;
  }
}

TEST(TextBlobTool, HighBytesAndQuestionMarkPairsBecomeOctalEscapes) {
  struct Case {
    std::string line, source;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"\x80\xC0\xFF", "\\200\\300\\377"},
      {"a?b", "a?b"},
      {"?\?=", "?\\077="},
      {"?\?\?", "?\\077\\077"},
      {"\x7F", "\x7F"},
  };
  for (const Case& c : cases) EXPECT_EQ(SourceFormOfLine(c.line), c.source);
}

TEST(TextBlobTool, AnUnreadableInputIsAnErrorAndWritesNothing) {
  const fs::path folder = testsupport::MakeScratchFolder("tool");
  const fs::path output = folder / "out.inc";
  EXPECT_EQ(RunTool("kName '" + (folder / "missing").string() + "' '" + output.string() + "'"), 1);
  EXPECT_FALSE(fs::exists(output));
  // Two arguments where three are needed give the usage text and exit code 1.
  EXPECT_EQ(RunTool("too few"), 1);
  std::ofstream(folder / "in.bin") << "abc";
  EXPECT_EQ(RunTool("kName '" + (folder / "in.bin").string() + "' '" + output.string() + "'"), 0);
  std::ifstream in(output);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "C256Decode kName(false, 3, 0x352441C2, \"abc\", 4);");
}

}  // namespace
