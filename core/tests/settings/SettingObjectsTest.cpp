/*
 * Checks that reading through setting objects leaves the settings file alone, that another INI
 * reader finds the stored values, and that EnsureFolder makes the missing folders of a path. The
 * setting tests work on the file below XDG_CONFIG_HOME, the folder test in a scratch folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/settings/CRegDword.h"
#include "core/settings/CRegFont.h"
#include "core/settings/CRegString.h"
#include "core/files/Folders.h"
#include "core/settings/Registry.h"
#include "core/tests/FileTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

std::filesystem::path SettingsFile() {
  return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Ostrel" / "Velmora.conf";
}

TEST(SettingObjects, InformationWindowFont) {
  // Removes values left by earlier tests, so that the defaults apply and the later check for a
  // missing file means something.
  std::filesystem::remove(SettingsFile());
  {
    CRegFont font(u"InfoView", u"Tahoma");
    EXPECT_EQ(font.Face().Get(), u"Tahoma");
    EXPECT_EQ(font.Size().Get(), 8);
    EXPECT_EQ(CRegDword(u"AnyName").Get(), 8);
  }
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));  // reading writes nothing

  RegWriteString(u"InfoView_Face", u"DejaVu Sans");
  RegWriteInt(u"InfoView_Size", 11);
  CRegFont font(u"InfoView", u"Tahoma");
  EXPECT_EQ(font.Face().Get(), u"DejaVu Sans");
  EXPECT_EQ(font.Size().Get(), 11);

  // Another reader of the file finds the two values under those names.
  const std::string output = filetest::ShellOutput(
      "/usr/bin/python3 -c \"import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "print(c['General']['InfoView_Face'], c['General']['InfoView_Size'])\" " +
      filetest::Quoted(SettingsFile()));
  // The script keeps the case of the names and turns interpolation off, so it sees them exactly as
  // stored.
  EXPECT_EQ(output, "DejaVu Sans 11\n");
}

TEST(SettingObjects, TextIsReadOnce) {
  CRegString setting(u"CommonScrl", u"0");
  RegWriteString(u"CommonScrl", u"first");  // nothing was read before the first use
  // Whole bytes are compared because a rewrite with the same value would not show in a read.
  const auto before = filetest::ReadBytes(SettingsFile());
  EXPECT_EQ(setting.Get(), u"first");
  EXPECT_EQ(filetest::ReadBytes(SettingsFile()), before);  // reading writes nothing
  RegWriteString(u"CommonScrl", u"second");
  EXPECT_EQ(setting.Get(), u"first");
  EXPECT_EQ(CRegString(u"CommonScrl", u"0").Get(), u"second");
}

TEST(EnsureFolder, MakesTheFoldersOfAPath) {
  const auto root = testsupport::MakeScratchFolder("ensure");
  const std::u16string name = filetest::Name(root);
  // With true the last part is taken as a file name, so only a/b is made and c.txt is not.
  EXPECT_TRUE(EnsureFolder(name + u"/a/b/c.txt", true));
  EXPECT_TRUE(std::filesystem::is_directory(root / "a/b"));
  EXPECT_FALSE(std::filesystem::exists(root / "a/b/c.txt"));
  // With false every part is a folder, and backslashes separate parts just as slashes do.
  EXPECT_TRUE(EnsureFolder(name + u"\\x\\y", false));
  EXPECT_TRUE(std::filesystem::is_directory(root / "x/y"));
  EXPECT_TRUE(EnsureFolder(name + u"/x/y", false));  // already there
  EXPECT_TRUE(EnsureFolder(name + u"/x/y/new.bmp", true));

  filetest::WriteBytes(root / "plain", "f");
  // A plain file on the way, or at the end where a folder is wanted, makes the call fail, and the
  // file is not replaced.
  EXPECT_FALSE(EnsureFolder(name + u"/plain/p/q.txt", true));
  EXPECT_FALSE(EnsureFolder(name + u"/plain", false));
  EXPECT_FALSE(std::filesystem::is_directory(root / "plain"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 3);  // a, x, plain
}

}  // namespace
