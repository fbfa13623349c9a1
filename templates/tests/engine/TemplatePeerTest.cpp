// Filled RTF templates opened by LibreOffice and converted to text: the values are there and
// no bracket of a field is left.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/text/CodePage1251.h"
#include "platform/Utf.h"
#include "templates/engine/CTemplate.h"
#include "templates/engine/TemplateFiles.h"
#include "templates/rtf/RtfText.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tests/engine/TemplateFakes.h"
#include "tests/support/PeerRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace templatetest;

// The tests run against this fixed path and nothing else; where it does not exist they are
// skipped.
constexpr const char* kSoffice = "/usr/bin/soffice";

// Goes through UTF-16 so that Cyrillic text held as code page 1251 bytes can be read in a failure
// message.
std::string Utf8(std::string_view cp1251) { return platform::Utf16ToUtf8(FromCp1251(cp1251)); }

class TemplatePeerTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp while folder_ is still empty. TearDown runs even then, which is why it
    // checks folder_ before removing anything.
    if (!fs::exists(kSoffice)) GTEST_SKIP() << "LibreOffice is not installed";
    // The process id keeps parallel runs apart and the test name keeps the tests of one run apart.
    folder_ = fs::temp_directory_path() /
              ("tpl-peer-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "out");
    GlobalFieldSet();
    provider_.fields[u"FD.RED"] = u"красный";
    // Braces open and close groups in RTF, so this value reaches the converted text whole only if
    // they were escaped when it was written.
    provider_.fields[u"FD.BRC"] = u"{скобки}";
    provider_.bools[u"X"] = true;
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  // Converts files of folder_ in one LibreOffice run; names and out are both relative to that
  // folder. The result lets a caller stop with ASSERT_TRUE before it reads output that was not
  // made.
  bool Convert(const std::vector<std::string>& names, const std::string& format,
               const std::string& out, const std::string& filter = {}) {
    // A profile inside the test folder keeps the run independent of the user's own settings and of
    // a LibreOffice already open on them, and it is removed with the folder.
    std::vector<std::string> arguments = {
        "-env:UserInstallation=file://" + (folder_ / "profile").string(), "--headless"};
    if (!filter.empty()) arguments.push_back("--infilter=" + filter);
    for (const std::string& a : {std::string("--convert-to"), format, std::string("--outdir"),
                                 (folder_ / out).string()}) {
      arguments.push_back(a);
    }
    for (const std::string& name : names) arguments.push_back((folder_ / name).string());
    const testsupport::PeerRun run =
        testsupport::RunPeer(kSoffice, arguments, std::chrono::seconds(120));
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    return run.exitCode == 0;
  }

  // A file that cannot be opened gives an empty string, so the caller's search for a value fails
  // and reports it.
  std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Drops the UTF-8 byte order mark, which is not part of the document's text.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
  }

  std::string Filled(const std::string& rtf) {
    CTemplate tpl;
    tpl.Run(rtf, TemplateMode::kRtf);
    return tpl.Fill();
  }

  NameProvider provider_;
  // Built from provider_, so it has to be declared after it: members are initialised in
  // declaration order and destroyed in reverse.
  NameWalk walk_{provider_};
  fs::path folder_;
};

// Fills all documents first and converts them together, so LibreOffice starts once for the whole
// table.
TEST_F(TemplatePeerTest, FilledDocumentsHoldTheirValues) {
  const std::string row = "\\trowd\\cellx2000\\cellx4000\\intbl ";
  struct Doc {
    std::string name;
    std::string body;
    std::vector<std::u16string> values;
  } docs[] = {
      {"words", "x[\\lang1049\\f0 FD.NAM]y\\par ", {u"x", u"y"}},
      {"conditions", "[#(FALSE)]A[!#]B[#] [#(TRUE)][#(FALSE)]a[#]b[#]\\par ", {u"B b"}},
      {"blocks", "[<][FD.NAM];[>]\\par [<FOR(#,,,D,^p)][FD.NAM][>]\\par [<(FD.NAM != 'b')][FD.NAM][>]",
       {u"a;b;c;", u"a\nb\nc", u"ac"}},
      {"values", "[FD.RED] [FD.BRC] [ 'a\\\\b' ]", {u"красный {скобки} a\\b"}},
      {"table", row + "[<][FD.NAM]\\cell \\u1078\\'3f[>]\\cell\\row \\pard after\\par ",
       {u"a\nж\nb\nж\nc\nж", u"after"}},
      {"cell", row + "[<][FD.NAM]-[>]\\cell z\\cell\\row \\pard\\par ", {u"a-b-c-", u"z"}},
  };
  std::vector<std::string> names;
  for (const Doc& doc : docs) {
    walk_.Select(3);
    Write(doc.name + ".rtf", Filled(MakeRtfDocument(ToCp1251(platform::Utf8ToUtf16(doc.body)))));
    names.push_back(doc.name + ".rtf");
  }
  ASSERT_TRUE(Convert(names, "txt:Text", "out"));
  for (const Doc& doc : docs) {
    SCOPED_TRACE(doc.name);
    // LibreOffice names its output after the input file and changes the extension.
    const std::string text = Read(folder_ / "out" / (doc.name + ".txt"));
    for (const std::u16string& value : doc.values) {
      EXPECT_NE(text.find(platform::Utf16ToUtf8(value)), std::string::npos) << text;
    }
    // No expected value holds a square bracket, so one found here is left over from a field.
    EXPECT_EQ(text.find('['), std::string::npos) << text;
    EXPECT_EQ(text.find(']'), std::string::npos) << text;
  }
}

TEST_F(TemplatePeerTest, TemplateSavedByLibreOfficeFillsLikeItsSource) {
  fs::copy_file(std::string(VELMORA_SOURCE_DIR) + "/templates/tests/engine/data/AgeTemplate.txt",
                folder_ / "age.txt");
  // The odt is written beside its source because the next Convert looks for its input in folder_.
  // The filter names the encoding, which a plain text file does not state.
  ASSERT_TRUE(Convert({"age.txt"}, "odt", ".", "Text (encoded):UTF8,LF,,,"));
  ASSERT_TRUE(Convert({"age.odt"}, "rtf", "rtf"));
  std::string rtf;
  ASSERT_TRUE(ReadRtfFileBytes((folder_ / "rtf" / "age.rtf").string(), rtf));
  walk_.Select(0);
  // The plain text is in code page 1251, so the expected words are converted to it before the
  // search.
  const std::string plain = RtfToPlainFull(Filled(rtf));
  EXPECT_NE(plain.find(ToCp1251(u"Возраст: взрослый конец")), std::string::npos) << Utf8(plain);
  EXPECT_NE(plain.find(ToCp1251(u"Имя: a")), std::string::npos) << Utf8(plain);
}

}  // namespace
