#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempHome.h"

namespace {

using platform::SettingsStore;

std::filesystem::path SettingsFile() {
  return std::filesystem::path(getenv("XDG_CONFIG_HOME")) / "Ostrel/Velmora.conf";
}

// The settings file's inode and change time: a write replaces the file.
std::pair<ino_t, timespec> FileIdentity() {
  struct stat status {};
  if (::stat(SettingsFile().c_str(), &status) != 0) return {};
  return {status.st_ino, status.st_ctim};
}

std::string FileText() {
  std::ifstream in(SettingsFile(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SettingsStore, TextsRoundTripThroughTheFileAndAFreshStore) {
  const std::u16string texts[] = {
      std::u16string(300, u'ж'),
      u"a,b",
      u"1|2|3|4",
      u"a;b",
      u"k=v",
      u"\"quoted\"",
      u"'single'",
      u"C:\\Users\\x\\",
      u"/home/u/Велмора",
      u"  leading and trailing  ",
      u" ",
      u"",
      u"line\nnext\r\nlast\ttab",
      u"@Variant(x)",
      u"#not a comment",
      u"[General]",
      u"ё ☉ \U0001F70A",
  };
  int index = 0;
  for (const auto& text : texts) {
    const std::u16string name = u"Text" + platform::Utf8ToUtf16(std::to_string(index++));
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    EXPECT_TRUE(SettingsStore().WriteText(name, text));
    EXPECT_EQ(SettingsStore().ReadText(name), text);
  }
  // The file itself holds every value, so that a new process reads them back.
  const std::string file = FileText();
  EXPECT_NE(file.find("[General]"), std::string::npos);
  EXPECT_NE(file.find("Text2=1|2|3|4\n"), std::string::npos) << file;
}

TEST(SettingsStore, MissingValueReadsAsNothing) {
  EXPECT_EQ(SettingsStore().ReadText(u"Never Written"), std::nullopt);
  EXPECT_EQ(SettingsStore().ReadInteger(u"Never Written"), std::nullopt);
}

TEST(SettingsStore, IntegersAreDecimalTexts) {
  SettingsStore store;
  ASSERT_TRUE(store.WriteInteger(u"OvkCount", -1));
  EXPECT_EQ(store.ReadInteger(u"OvkCount"), -1);
  EXPECT_NE(FileText().find("OvkCount=-1\n"), std::string::npos) << FileText();
  ASSERT_TRUE(store.WriteInteger(u"OvkCount", 2147483647));
  EXPECT_EQ(SettingsStore().ReadInteger(u"OvkCount"), 2147483647);
}

TEST(SettingsStore, ReadsIntegerTexts) {
  struct Case {
    std::u16string text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {u"0", 0},
      {u"42", 42},
      {u"+42", 42},
      {u"-42", -42},
      {u"007", 7},
      {u"2147483647", 2147483647},
      {u"2147483648", -2147483647 - 1},
      {u"4294967295", -1},
      {u"4294967296", std::nullopt},
      {u"-2147483648", -2147483647 - 1},
      {u"-2147483649", std::nullopt},
      {u"99999999999999999999", std::nullopt},
      {u"", std::nullopt},
      {u"-", std::nullopt},
      {u"1.5", std::nullopt},
      {u"12abc", std::nullopt},
      {u"0x10", std::nullopt},
      {u"1 2", std::nullopt},
      {u"один", std::nullopt},
  };
  SettingsStore store;
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.text));
    ASSERT_TRUE(store.WriteText(u"Number", c.text));
    EXPECT_EQ(store.ReadInteger(u"Number"), c.value);
  }
}

TEST(SettingsStore, NamesAreKeptExactlyInTheFile) {
  SettingsStore store;
  ASSERT_TRUE(store.WriteText(u"Case", u"upper"));
  ASSERT_TRUE(store.WriteText(u"case", u"lower"));
  EXPECT_EQ(store.ReadText(u"Case"), u"upper");
  EXPECT_EQ(store.ReadText(u"case"), u"lower");
  ASSERT_TRUE(store.WriteInteger(u"Show Aspects", 7));
  ASSERT_TRUE(store.WriteText(u"SZ Имя PORT", u"10|80|1000|500"));
  EXPECT_EQ(SettingsStore().ReadInteger(u"Show Aspects"), 7);
  EXPECT_EQ(SettingsStore().ReadText(u"SZ Имя PORT"), u"10|80|1000|500");
  const std::string file = FileText();
  EXPECT_NE(file.find("Case=upper\n"), std::string::npos);
  EXPECT_NE(file.find("case=lower\n"), std::string::npos);
  // Qt's INI form writes a blank in a name as "%20" and reads it back as the blank.
  EXPECT_NE(file.find("Show%20Aspects=7\n"), std::string::npos) << file;
}

TEST(SettingsStore, RefusesNamesItCannotHold) {
  for (std::u16string_view name : {u"", u"a/b", u"a\\b", u"/", u"\\"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    SettingsStore store;
    EXPECT_FALSE(SettingsStore::IsValidName(name));
    EXPECT_FALSE(store.WriteText(name, u"x"));
    EXPECT_FALSE(store.WriteInteger(name, 1));
    EXPECT_FALSE(store.Remove(name));
    EXPECT_EQ(store.ReadText(name), std::nullopt);
  }
  EXPECT_EQ(SettingsStore().ReadText(u"a"), std::nullopt);  // no group "a" was made
  EXPECT_TRUE(SettingsStore::IsValidName(u"SZ QF PORT"));
}

TEST(SettingsStore, StoresSeeEachOthersWritesAtOnce) {
  SettingsStore first;
  SettingsStore second;
  ASSERT_TRUE(first.WriteText(u"Shared", u"one"));
  EXPECT_EQ(second.ReadText(u"Shared"), u"one");
  ASSERT_TRUE(second.WriteText(u"Shared", u"two"));
  EXPECT_EQ(first.ReadText(u"Shared"), u"two");
  EXPECT_EQ(SettingsStore().ReadText(u"Shared"), u"two");
}

TEST(SettingsStore, RemovesAndListsValues) {
  SettingsStore store;
  ASSERT_TRUE(store.WriteText(u"SZ QF PORT", u"1|2|3|4"));
  ASSERT_TRUE(store.WriteText(u"SZ QF LAND", u"5|6|7|8"));
  auto names = store.ValueNames();
  EXPECT_NE(std::find(names.begin(), names.end(), u"SZ QF PORT"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), u"SZ QF LAND"), names.end());

  EXPECT_TRUE(store.Remove(u"SZ QF PORT"));
  EXPECT_FALSE(store.Remove(u"SZ QF PORT"));
  EXPECT_EQ(SettingsStore().ReadText(u"SZ QF PORT"), std::nullopt);
  EXPECT_EQ(SettingsStore().ReadText(u"SZ QF LAND"), u"5|6|7|8");
  names = SettingsStore().ValueNames();
  EXPECT_EQ(std::find(names.begin(), names.end(), u"SZ QF PORT"), names.end());
  EXPECT_EQ(FileText().find("SZ%20QF%20PORT"), std::string::npos);
}

TEST(SettingsStore, HandEditedListReadsAsOneText) {
  std::filesystem::create_directories(SettingsFile().parent_path());
  const auto folder = testsupport::MakeScratchFolder("edited");
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", folder.string());
  std::filesystem::create_directories(SettingsFile().parent_path());
  std::ofstream(SettingsFile()) << "[General]\nDef Town=Москва, Россия\nPage=1000\n";
  EXPECT_EQ(SettingsStore().ReadText(u"Def Town"), u"Москва, Россия");
  EXPECT_EQ(SettingsStore().ReadInteger(u"Page"), 1000);
}

TEST(SettingsStore, AValueTheFileHoldsLeavesTheFileUntouchedAndEveryChangeReachesIt) {
  SettingsStore store;
  ASSERT_TRUE(store.WriteText(u"QFView", u"0|0|600|400"));
  ASSERT_TRUE(store.WriteInteger(u"Format CS", 3));
  const std::string written = FileText();
  const auto identity = FileIdentity();
  ASSERT_NE(identity.first, ino_t{});
  // The same values again: nothing to write.
  EXPECT_TRUE(store.WriteText(u"QFView", u"0|0|600|400"));
  EXPECT_TRUE(SettingsStore().WriteInteger(u"Format CS", 3));
  EXPECT_EQ(FileIdentity().first, identity.first);
  EXPECT_EQ(FileIdentity().second.tv_nsec, identity.second.tv_nsec);
  EXPECT_EQ(FileText(), written);
  // Changes, and a change back, each reach the file at once.
  struct Step {
    std::u16string text;
    std::string line;
  };
  for (const Step& step : {Step{u"-1|-1|-1|-1", "QFView=-1|-1|-1|-1\n"},
                           Step{u"0|0|600|400", "QFView=0|0|600|400\n"},
                           Step{u"", "QFView=\n"}, Step{u"0|0|600|400", "QFView=0|0|600|400\n"}}) {
    ASSERT_TRUE(store.WriteText(u"QFView", step.text));
    EXPECT_NE(FileText().find(step.line), std::string::npos) << FileText();
  }
  // An integer written over the same digits stored as text is the same value in the file.
  ASSERT_TRUE(store.WriteText(u"Page", u"7"));
  const std::string page = FileText();
  EXPECT_TRUE(store.WriteInteger(u"Page", 7));
  EXPECT_EQ(FileText(), page);
  ASSERT_TRUE(store.WriteInteger(u"Page", 8));
  EXPECT_NE(FileText().find("Page=8\n"), std::string::npos) << FileText();
}

TEST(SettingsStore, AHandEditedListIsWrittenOverByTheSameText) {
  const auto folder = testsupport::MakeScratchFolder("edited-list");
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", folder.string());
  std::filesystem::create_directories(SettingsFile().parent_path());
  const std::string edited = "[General]\nTown=Москва, Россия\n";
  std::ofstream(SettingsFile()) << edited;
  // Read as a list, the value is not the text a write stores: the write goes to the file.
  ASSERT_TRUE(SettingsStore().WriteText(u"Town", u"Москва, Россия"));
  EXPECT_NE(FileText(), edited);
  EXPECT_NE(FileText().find("Town=\""), std::string::npos) << FileText();
  EXPECT_EQ(SettingsStore().ReadText(u"Town"), u"Москва, Россия");
}

TEST(SettingsStore, UnwritableFileReportsFailure) {
  const auto folder = testsupport::MakeScratchFolder("blocked");
  std::ofstream(folder / "file") << "x";
  // The settings folder would have to be made below a regular file.
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", (folder / "file").string());
  SettingsStore store;
  EXPECT_FALSE(store.WriteText(u"OvkDir", u"/tmp"));
  EXPECT_FALSE(store.WriteInteger(u"Format CS", 1));
  EXPECT_EQ(store.ReadText(u"OvkDir"), std::nullopt);
  EXPECT_EQ(SettingsStore().ReadText(u"OvkDir"), std::nullopt);
  EXPECT_EQ(SettingsStore().ReadInteger(u"Format CS"), std::nullopt);
}

}  // namespace
