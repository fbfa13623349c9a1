/*
 * Checks how BackupName derives a backup's path from a file's path, using a table of paths and
 * expected results.
 */
#include <gtest/gtest.h>

#include "core/files/FileBackup.h"

namespace {

TEST(BackupName, ReplacesOrAppendsTheExtensionOfTheLastComponent) {
  struct Case {
    // A dot in a folder name is no extension, with either slash. A "bak" extension in any case is
    // kept and gets another, so a.BAK gives a.BAK.bak and a backup never takes its own file's
    // name.
    std::u16string_view path, backup;
  } cases[] = {
      {u"base.zbs", u"base.bak"},
      {u"noext", u"noext.bak"},
      {u"a.bak", u"a.bak.bak"},
      {u"a.BAK", u"a.BAK.bak"},
      {u"a.Bak", u"a.Bak.bak"},
      {u"dir.v2/file", u"dir.v2/file.bak"},
      {u"C:\\d.x\\f", u"C:\\d.x\\f.bak"},
      {u"C:\\d.x\\f.txt", u"C:\\d.x\\f.bak"},
      {u"/data/my.d/base", u"/data/my.d/base.bak"},
      {u"/home/u/.local/share/Velmora/base", u"/home/u/.local/share/Velmora/base.bak"},
      {u"/home/u/.local/share/Velmora/QF.qfb", u"/home/u/.local/share/Velmora/QF.bak"},
      {u"D:.x", u"D:.bak"},
      {u"archive.tar.gz", u"archive.tar.bak"},
      {u"x.bakery", u"x.bak"},
      // The extension is compared with "bak" over its own length.
      {u"x.ba", u"x.ba.bak"},
      {u"x.", u"x..bak"},
      {u"", u".bak"},
      {u"Карты.ovk", u"Карты.bak"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BackupName(c.path), c.backup) << std::string(c.path.begin(), c.path.end());
  }
}

}  // namespace
