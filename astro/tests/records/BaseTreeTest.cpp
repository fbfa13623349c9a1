/*
 * Builds scratch folders of small base files on disk, scans them with CBaseTree and compares the
 * resulting folder tree with the one expected. Each folder node holds indices into one flat list
 * kept by the tree, so a title is reached through both together. A scan only lists the bases: they
 * hold no records until LoadText is called on one of them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/records/CBaseTree.h"
#include "astro/tests/RecordBaseFixture.h"
#include "core/WaitCursor.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using recordtest::Name;

// One record line, so a base that is really read ends up with a count of 1.
const char16_t kLine[] = u"Имя;01.01.2000 ;12:00:00;+03:00:00;;;;;;;;\n";

// Parent folders are made first, so a test can name a deep path directly. With `empty` the file
// has zero bytes, which the scan is expected to leave out.
void Base(const fs::path& path, bool empty = false) {
  fs::create_directories(path.parent_path());
  filetest::WriteBytes(path, empty ? std::string() : ToCp1251(kLine));
}

std::vector<std::u16string> Titles(CBaseTree& tree, const CBaseTreeFolder& folder) {
  std::vector<std::u16string> titles;
  for (size_t index : folder.Bases) titles.push_back(tree.Base(index).Title());
  return titles;
}

// The extension counts in any letter case, but a file named just "zbs" and a folder named
// "folder.zbs" are no bases. A folder stays only if a listed base lies somewhere below it:
// "первая" has none of its own and is kept for deep/deeper/last.zbs, while "only-empty" and "none"
// drop out.
TEST(BaseTree, ListsNonEmptyBasesSortedWithTheirFolders) {
  const fs::path root = testsupport::MakeScratchFolder("tree");
  Base(root / "beta.zbs");
  Base(root / "Alpha.ZBS");
  Base(root / "gamma.Zbs");
  Base(root / "empty.zbs", true);
  filetest::WriteBytes(root / "notes.txt", "x");
  filetest::WriteBytes(root / "zbs", "x");
  Base(root / "Вторая" / "inner.zbs");
  Base(root / "первая" / "deep" / "deeper" / "last.zbs");
  Base(root / "первая" / "only-empty" / "e.zbs", true);
  fs::create_directories(root / "none" / "sub");
  fs::create_directories(root / "folder.zbs");

  std::vector<bool> cursor;
  // The hook holds a reference to the local vector, so the previous hook must be put back before
  // the vector goes away. One true and one false mean a single wait for the whole scan, not one
  // per folder.
  const CWaitCursor::Hook previous =
      CWaitCursor::SetHook([&cursor](bool waiting) { cursor.push_back(waiting); });
  CBaseTree tree;
  ASSERT_TRUE(tree.Rescan(Name(root)));
  CWaitCursor::SetHook(previous);
  EXPECT_EQ(cursor, (std::vector<bool>{true, false}));

  EXPECT_EQ(tree.Folder(), Name(root));
  const CBaseTreeFolder& top = tree.Root();
  EXPECT_EQ(Titles(tree, top), (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
  ASSERT_EQ(top.Folders.size(), 2u);
  EXPECT_EQ(top.Folders[0].Name, u"Вторая");
  EXPECT_EQ(Titles(tree, top.Folders[0]), (std::vector<std::u16string>{u"inner"}));
  const CBaseTreeFolder& first = top.Folders[1];
  EXPECT_EQ(first.Name, u"первая");
  EXPECT_TRUE(first.Bases.empty());
  ASSERT_EQ(first.Folders.size(), 1u);
  ASSERT_EQ(first.Folders[0].Folders.size(), 1u);
  EXPECT_EQ(first.Folders[0].Folders[0].Name, u"deeper");
  EXPECT_EQ(Titles(tree, first.Folders[0].Folders[0]), (std::vector<std::u16string>{u"last"}));

  ASSERT_EQ(tree.BaseCount(), 5u);
  EXPECT_EQ(tree.Base(0).Path(), Name(root / "Alpha.ZBS"));
  for (size_t i = 0; i < tree.BaseCount(); ++i) EXPECT_EQ(tree.Base(i).Count(), 0);
  // Three bases in the root, "inner" and "last" make five, so 4 is the last valid index.
  EXPECT_THROW(tree.Base(5), std::invalid_argument);

  // Base() gives a reference, so the load fills the object held by the tree.
  CRecordBase& opened = tree.Base(1);
  ASSERT_TRUE(opened.LoadText(opened.Path()));
  EXPECT_EQ(opened.Count(), 1);
  EXPECT_EQ(opened.At(0).Name(opened), u"Имя");
}

// A scan that finds no base returns false and still discards the previous list, so no index from
// an earlier scan may be used after it. A missing folder also gives false, not an exception.
TEST(BaseTree, RescanReplacesTheList) {
  const fs::path root = testsupport::MakeScratchFolder("rescan");
  Base(root / "a" / "one.zbs");
  CBaseTree tree;
  ASSERT_TRUE(tree.Rescan(Name(root)));
  EXPECT_EQ(tree.BaseCount(), 1u);
  const fs::path other = testsupport::MakeScratchFolder("rescan-empty");
  fs::create_directories(other / "x");
  EXPECT_FALSE(tree.Rescan(Name(other)));
  EXPECT_EQ(tree.BaseCount(), 0u);
  EXPECT_TRUE(tree.Root().Folders.empty());
  EXPECT_FALSE(tree.Rescan(Name(other / "missing")));
}

}  // namespace
