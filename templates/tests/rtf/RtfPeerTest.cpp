// Documents written with the RTF and HTML writer, opened by LibreOffice and converted to text:
// the values come back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/text/CodePage1251.h"
#include "platform/Utf.h"
#include "templates/rtf/HtmlText.h"
#include "templates/rtf/RtfText.h"
#include "tests/support/PeerRunner.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSoffice = "/usr/bin/soffice";

// UTF-8 of a code page 1251 text.
std::string Utf8(std::string_view cp1251) { return platform::Utf16ToUtf8(FromCp1251(cp1251)); }

// Values with Cyrillic letters, Ё and ё, braces, backslashes, tabs, quote and dash bytes.
std::vector<std::string> Values() {
  return {
      ToCp1251(u"Иванов 1980 г."),
      ToCp1251(u"Ёлка и ёжик, №5"),
      "{braces} and \\back\\slashes\\",
      ToCp1251(u"Таб\tпосле\tтаба"),
      "\x91single\x92 \x93" + ToCp1251(u"двойные") + "\x94 \x96 en \x97 em \x95 bullet",
      ToCp1251(u"Смешанный Text 42 слов{а}"),
  };
}

class RtfPeerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kSoffice)) GTEST_SKIP() << "LibreOffice is not installed";
    folder_ = fs::temp_directory_path() /
              ("rtf-peer-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "out");
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  // Converts the named files to `format` with one LibreOffice call; false when it did not
  // succeed.
  bool Convert(const std::vector<std::string>& names, const std::string& format = "txt:Text") {
    std::vector<std::string> arguments = {
        "-env:UserInstallation=file://" + (folder_ / "profile").string(), "--headless",
        "--convert-to", format, "--outdir", (folder_ / "out").string()};
    for (const std::string& name : names) arguments.push_back((folder_ / name).string());
    const testsupport::PeerRun run =
        testsupport::RunPeer(kSoffice, arguments, std::chrono::seconds(120));
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    return run.exitCode == 0;
  }

  // The text LibreOffice wrote for `name` with `extension`, without a byte order mark.
  std::string Text(const std::string& name, const std::string& extension = ".txt") {
    std::ifstream file(folder_ / "out" / (fs::path(name).stem().string() + extension),
                       std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
  }

  fs::path folder_;
};

TEST_F(RtfPeerTest, DocumentsComeBackAsTheirValues) {
  std::string rtf;
  std::string html =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=windows-1251\"></head><body><p>";
  std::string expectedRtf;
  std::string expectedHtml;
  for (const std::string& value : Values()) {
    rtf += RtfEscapeText(value) + "\\par ";
    html += HtmlEscapeText(value) + "</p><p>";
    expectedRtf += Utf8(value) + "\n";
    std::string spaced = value;  // HTML shows a tab as a blank
    std::replace(spaced.begin(), spaced.end(), '\t', ' ');
    expectedHtml += Utf8(spaced) + "\n";
  }
  // Line breaks: CR LF gives two RTF paragraph marks and one HTML paragraph break.
  rtf += RtfEscapeText("one\r\ntwo");
  html += HtmlEscapeText("one\r\ntwo") + "</p></body></html>";
  expectedRtf += "one\n\ntwo\n";
  expectedHtml += "one\ntwo\n";
  Write("values.rtf", MakeRtfDocument(rtf));
  Write("page.html", html);
  Write("table.rtf", MakeRtfDocument(MakeRtfTable(0, ToCp1251(u"Имя\tГод\t{x}\r\nЁж\t1980\t\\"),
                                                  "")));
  ASSERT_TRUE(Convert({"values.rtf", "page.html", "table.rtf"}));
  EXPECT_EQ(Text("values.rtf"), expectedRtf);
  EXPECT_EQ(Text("page.html"), expectedHtml);
  EXPECT_EQ(Text("table.rtf"), Utf8(ToCp1251(u"Имя\nГод\n{x}\nЁж\n1980\n\\\n\n")));
}

TEST_F(RtfPeerTest, TheDecoderReadsWhatLibreOfficeWrites) {
  // LibreOffice writes every Cyrillic letter as a Unicode escape with a hex fallback, and breaks
  // the lines of its source after control words.
  std::string rtf;
  for (const std::string& value : Values()) rtf += RtfEscapeText(value) + "\\par ";
  Write("ours.rtf", MakeRtfDocument(rtf));
  ASSERT_TRUE(Convert({"ours.rtf"}, "rtf"));
  const std::string written = Text("ours.rtf", ".rtf");
  ASSERT_NE(written.find("\\u1048\\'3f"), std::string::npos) << written;
  const std::string plain = RtfToPlainFull(written);
  for (std::string value : Values()) {
    std::erase(value, '{');  // the decoder drops escaped braces
    std::erase(value, '}');
    EXPECT_NE(plain.find(value + "\r\n"), std::string::npos) << Utf8(value) << "\n" << Utf8(plain);
  }
  EXPECT_EQ(plain.find('?'), std::string::npos) << Utf8(plain);
}

}  // namespace
