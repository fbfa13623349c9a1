// The shipped interpretation texts, as the build writes them for the archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "astro/chart/AstroIds.h"
#include "astro/formula/CChartDoc.h"
#include "astro/sky/SkyCenturies.h"
#include "astro/tests/viewdata/InfoFixtures.h"
#include "astro/viewdata/InfoTexts.h"
#include "core/text/CTextSplitter.h"
#include "platform/KnownFolders.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuilt = fs::path(VELMORA_BINARY_DIR) / "info";

std::vector<std::string> ShippedNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 14; ++i) names.push_back((i < 10 ? "Pln0" : "Pln") + std::to_string(i) + ".txt");
  for (int i = 0; i < 7; ++i) names.push_back("Ball" + std::to_string(i) + ".txt");
  for (int i = 0; i < 4; ++i) names.push_back("Moon" + std::to_string(i) + ".txt");
  names.push_back("MBK.txt");
  for (int i = 1; i <= 10; ++i) names.push_back("Orb" + std::to_string(i) + ".txt");
  return names;
}

std::vector<uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads "INFO\<name>" from the built folder.
bool LoadBuilt(std::string_view path, std::u16string& text) {
  const std::vector<uint8_t> bytes = Bytes(kBuilt / std::string(path.substr(5)));
  if (bytes.empty()) return false;
  text.clear();
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  }
  return true;
}

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The lines of a shipped file.
std::vector<std::u16string> Lines(std::string_view name) {
  std::u16string text;
  EXPECT_TRUE(LoadBuilt("INFO\\" + std::string(name), text)) << name;
  CTextSplitter splitter;
  splitter.InitSkipBom(text, u'\r', false, true);
  std::vector<std::u16string> lines;
  for (int i = 0; i < splitter.Count(); ++i) lines.push_back(splitter.GetItem(i));
  return lines;
}

TEST(InfoData, EveryFileIsUtf16WithAMarkAndCrLf) {
  for (const std::string& name : ShippedNames()) {
    const std::vector<uint8_t> bytes = Bytes(kBuilt / name);
    ASSERT_GE(bytes.size(), 4u) << name;
    EXPECT_EQ(bytes[0], 0xFF) << name;
    EXPECT_EQ(bytes[1], 0xFE) << name;
    std::u16string text;
    ASSERT_TRUE(LoadBuilt("INFO\\" + name, text));
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\n') {
        EXPECT_TRUE(i > 0 && text[i - 1] == u'\r') << name << " at " << i;
      }
    }
    EXPECT_TRUE(text.ends_with(u"\r\n")) << name;
  }
}

TEST(InfoData, EveryFileLoadsBalancedWithNoSkippedDirective) {
  const CChart chart;
  for (const std::string& name : ShippedNames()) {
    CInfoItem node;
    const std::string path = "INFO\\" + name;
    const stInfoReadReport report =
        name.starts_with("Pln")
            ? LoadPlanetInfoText(node, path, chart, std::stoi(name.substr(3, 2)), LoadBuilt)
            : LoadInfoText(node, path, LoadBuilt);
    EXPECT_TRUE(report.found) << name;
    EXPECT_EQ(report.skipped, 0) << name;
    EXPECT_EQ(report.unmatched, 0) << name;
    EXPECT_EQ(report.unclosed, 0) << name;
    EXPECT_FALSE(node.Text.empty() && node.Children.empty()) << name;
  }
}

// The century tables committed with the sources.
class InfoPeople : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(centuries_.Loaded()); }
  infotest::CommittedCenturies centuries_;
};

// Every famous person has a real date, stands under no condition on the sex, and appears when
// the file is read for the formula of that day at 12:00 from the century tables.
TEST_F(InfoPeople, EveryPersonSatisfiesTheConditionsAroundTheLine) {
  int people = 0;
  for (int planet = 0; planet < kFortune; ++planet) {
    const std::string name = (planet < 10 ? "Pln0" : "Pln") + std::to_string(planet) + ".txt";
    std::vector<bool> sexChains;  // per open "#IF": a branch of the chain tests SX
    for (const std::u16string& raw : Lines(name)) {
      std::u16string_view line = raw;
      while (!line.empty() && (line.front() == u' ' || line.front() == u'\t')) line.remove_prefix(1);
      const std::u16string upper = [&] {
        std::u16string u(line.substr(0, std::min<size_t>(line.size(), 9)));
        for (char16_t& c : u) c = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
        return u;
      }();
      if (upper.starts_with(u"#IF")) sexChains.push_back(upper.starts_with(u"#IF SX"));
      if (upper.starts_with(u"#ELIF SX") && !sexChains.empty()) sexChains.back() = true;
      if (upper.starts_with(u"#ENDIF") && !sexChains.empty()) sexChains.pop_back();
      if (!upper.starts_with(u"#D")) continue;
      ++people;
      EXPECT_TRUE(std::find(sexChains.begin(), sexChains.end(), true) == sexChains.end())
          << name << ": " << Utf8(line);
      ASSERT_GE(line.size(), 15u) << name;
      const int day = std::stoi(std::string(line.begin() + 3, line.begin() + 5));
      const int month = std::stoi(std::string(line.begin() + 6, line.begin() + 8));
      const int year = std::stoi(std::string(line.begin() + 9, line.begin() + 13));
      CDateTime noon(0);
      ASSERT_TRUE(noon.Set(year, month, day, 12, 0, 0, true, true)) << Utf8(line);
      SkyState state;
      CDateTime start(0);
      CDateTime end(0);
      ASSERT_GE(CenturySkyStateAt(noon, state, start, end), 0) << Utf8(line);
      CChartDoc doc;
      doc.ResetFormula(false);
      doc.Chart.SetSkyState(state);
      doc.BuildFormula();
      CInfoItem node;
      LoadPlanetInfoText(node, "INFO\\" + name, doc.Chart, planet, LoadBuilt);
      const std::u16string person(line.substr(14, line.substr(14).find(u'|')));
      bool found = false;
      for (const auto& child : node.Children) {
        if (child->Title != u"Мир великих людей") continue;
        for (const auto& entry : child->Children) found = found || entry->Title == person;
      }
      EXPECT_TRUE(found) << name << ": " << Utf8(line);
    }
  }
  EXPECT_GT(people, 0);
}

}  // namespace
