/*
 * Saves small store trees as value-text documents on disk and checks the resulting bytes, the
 * backup file and the fate of include children. The include cases build a root with A = 1 and a
 * child that names its own file and holds A = 2 plus a dirty mark, then save the root. The child's
 * file name is resolved against the base path passed as the last argument, so the cases vary both.
 * After a save they look at the files, the mark and the child's kind, which together show whether
 * the include was written. The last two tests also record the store lock's depth while a message
 * box or the wait cursor changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/WaitCursor.h"
#include "core/files/FileSave.h"
#include "core/memory/ByteBuffer.h"
#include "core/memory/StoreLock.h"
#include "core/notation/ValueTextStoreForm.h"
#include "core/store/CJValue.h"
#include "core/store/MemoryPools.h"
#include "core/store/NodeBuilders.h"
#include "core/store/NodeIds.h"
#include "core/store/enS.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

const uint32_t kA = enS::FromText(u"A");
const uint32_t kI = enS::FromText(u"I");
constexpr uint32_t kFileNameKey = 0xC55365A0;
constexpr uint32_t kDirtyKey = 0xC4975F3E;
const std::string kBom = "\xEF\xBB\xBF";

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the mark and the CR LF pairs exactly as stored, which the byte comparisons
  // rely on. A file that can't be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::u16string U16(const fs::path& path) { return path.u16string(); }

class ValueTextSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pools are shared by the tests, so handles left from an earlier one must be gone before
    // new trees are built.
    ResetMemoryPools();
    // The extra level "d" gives the folder a parent inside the scratch area, where a name such as
    // "../sub.txt" would land and can be looked for.
    folder_ = testsupport::MakeScratchFolder("notation") / "d";
    fs::create_directories(folder_);
    main_ = folder_ / "main.txt";
  }

  // A root with A = 1 and an include child I naming `file`, with its own A = 2 and the dirty
  // mark.
  uint32_t RootWithInclude(std::u16string_view file) {
    // Zero means no node yet; the first SetIntMember makes one and stores its handle here.
    uint32_t root = 0;
    SetIntMember(root, 1, kA, false);
    // Kind 'w' makes the child an include. Its handle is kept so that Dirty and IncludeKind can
    // look at it after the save.
    include_ = store_.FindOrAddChild(root, kI, kI, 'w', false);
    CJValue name;
    name.InitTextKind('r', file);
    name.SetKey(kFileNameKey);
    store_.SetMemberIfLive(include_, name, false);
    SetIntMember(include_, 2, kA, false);
    SetBoolMember(include_, 1, kDirtyKey, false);
    return root;
  }
  // The presence of the member is the mark, whatever its value, so a successful save has to remove
  // the member.
  bool Dirty() { return store_.FindMember(*store_.GetNode(include_), kDirtyKey) != nullptr; }
  uint8_t IncludeKind() { return store_.GetNode(include_)->value.Kind(); }

  CMMValPool& store_ = ValuePool();
  fs::path folder_;
  fs::path main_;
  uint32_t include_ = 0;
};

TEST_F(ValueTextSaveTest, ShortDocumentTouchesNothing) {
  uint32_t root = 0;
  SetIntMember(root, 1, kA, false);
  // BOM and "@100:{@A:&1}" are 15 bytes.
  EXPECT_FALSE(ValueTextSaveSub(U16(main_), root, false, 100, {}));
  EXPECT_FALSE(fs::exists(main_));
  // The pretty layout of the same content is 25 bytes with the mark and does get written, while
  // the compact 15 bytes return false and leave no file.
  EXPECT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, {}));
  EXPECT_EQ(ReadFile(main_), kBom + "@100: {\r\n  @A: &1\r\n\r\n}");
}

TEST_F(ValueTextSaveTest, SavingOverKeepsTheOldFileAsBackup) {
  uint32_t root = 0;
  SetIntMember(root, 1, kA, false);
  ASSERT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, {}));
  // Read now, because the second save replaces main.txt and this text is then found only in
  // main.bak.
  const std::string first = ReadFile(main_);
  SetIntMember(root, 2, kA, false);
  ASSERT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, {}));
  EXPECT_EQ(ReadFile(folder_ / "main.bak"), first);
  EXPECT_EQ(ReadFile(main_), kBom + "@100: {\r\n  @A: &2\r\n\r\n}");
}

TEST_F(ValueTextSaveTest, DirtyIncludeGoesToItsOwnFile) {
  const uint32_t root = RootWithInclude(u"sub.txt");
  ASSERT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, U16(main_)));
  EXPECT_EQ(ReadFile(main_), kBom + "@100: {\r\n  @A: &1\r\n  @I:w\"sub.txt\"\r\n\r\n}");
  // The two values of A tell the files apart: the parent's 1 stays in main.txt, which holds only
  // the name of the include, and the child's 2 goes to sub.txt.
  EXPECT_EQ(ReadFile(folder_ / "sub.txt"), kBom + "@100: {\r\n  @A: &2\r\n\r\n}");
  EXPECT_FALSE(Dirty());
  EXPECT_EQ(IncludeKind(), 'w');

  // Clean now: saved again, the sub-document stays as it is.
  fs::remove(folder_ / "sub.txt");
  // With sub.txt removed, a rewrite would show up as a new file. The compact main document is 28
  // bytes here, so it isn't turned down for its length.
  ASSERT_TRUE(ValueTextSaveSub(U16(main_), root, false, 100, U16(main_)));
  EXPECT_FALSE(fs::exists(folder_ / "sub.txt"));
}

TEST_F(ValueTextSaveTest, IncludeNamesOutsideTheFolderWriteNothing) {
  // The names are absolute, climb out directly or after going down one level, use backslashes or a
  // drive letter, or name no file at all. In "x/../../sub.txt" one step down and two up end in the
  // parent folder.
  const std::vector<std::u16string> names = {u"/tmp/elsewhere.txt", u"../sub.txt",
                                             u"x/../../sub.txt", u"..\\sub.txt", u"C:\\sub.txt",
                                             u"", u"folder/"};
  for (const std::u16string& name : names) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    ResetMemoryPools();
    const uint32_t root = RootWithInclude(name);
    ASSERT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, U16(main_)));
    EXPECT_TRUE(Dirty());
    EXPECT_EQ(IncludeKind(), 'w');
  }
  // Seven saves over the same main.txt leave it and one backup, so any include written into the
  // folder would make a third entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2)
      << "main.txt and main.bak only";
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "sub.txt"));

  ResetMemoryPools();
  const uint32_t root = RootWithInclude(u"sub.txt");
  ASSERT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, {}));  // no base path
  // The name that works with a base path is not written without one, and the mark stays so that a
  // later save can still do it.
  EXPECT_TRUE(Dirty());
  EXPECT_FALSE(fs::exists(folder_ / "sub.txt"));
}

TEST_F(ValueTextSaveTest, IncludeInASubfolderOfTheBase) {
  fs::create_directories(folder_ / "parts");
  // The backslash in the name counts as a folder separator, so the file is expected inside the
  // existing folder "parts".
  const uint32_t root = RootWithInclude(u"parts\\sub.txt");
  ASSERT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, U16(main_)));
  EXPECT_EQ(ReadFile(folder_ / "parts" / "sub.txt"), kBom + "@100: {\r\n  @A: &2\r\n\r\n}");
  EXPECT_FALSE(Dirty());
}

TEST_F(ValueTextSaveTest, FailedIncludeSaveKeepsTheMarkAndReportsAfterTheLock) {
  testsupport::ScriptedPresenter presenter;
  std::vector<int> depths;
  // Records how deeply the store lock is held at the moment a box is shown; the expected 0 means
  // the message waits until the lock is released.
  presenter.OnShow([&](const testsupport::AskedBox&) { depths.push_back(StoreLock::Depth()); });
  const uint32_t root = RootWithInclude(u"sub.txt");
  {
    // The main document goes to a memory buffer, so the write fault can only hit the include's
    // file. The fault ends with this block, which lets the later save succeed.
    ScopedSaveFault fault(SaveFault::kWrite);
    ByteBuffer buffer;
    ASSERT_TRUE(ValueTextWriteFile(buffer, root, true, 100, U16(main_)));
    // The main document names the include even though its file could not be written.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(buffer.Data()), buffer.Length())
                  .find("@I:w\"sub.txt\""),
              std::string::npos);
  }
  EXPECT_TRUE(Dirty());
  EXPECT_EQ(IncludeKind(), 'w');
  EXPECT_FALSE(fs::exists(folder_ / "sub.txt"));
  ASSERT_EQ(presenter.Asked().size(), 1u);
  EXPECT_EQ(depths, std::vector<int>{0});

  // The next save writes it and drops the mark.
  ASSERT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, U16(main_)));
  EXPECT_FALSE(Dirty());
  EXPECT_TRUE(fs::exists(folder_ / "sub.txt"));
}

TEST_F(ValueTextSaveTest, OneWaitCursorPerDocumentUnderTheLock) {
  std::vector<bool> shown;
  std::vector<int> depths;
  CWaitCursor::Hook previous = CWaitCursor::SetHook([&](bool waiting) {
    shown.push_back(waiting);
    depths.push_back(StoreLock::Depth());
  });
  const uint32_t root = RootWithInclude(u"sub.txt");
  EXPECT_TRUE(ValueTextSaveSub(U16(main_), root, true, 100, U16(main_)));
  // One pair of true and false covers the main document and its include together, and both changes
  // happen at lock depth 1.
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(depths, (std::vector<int>{1, 1}));

  shown.clear();
  ByteBuffer buffer;
  // A node without content returns false before the cursor is shown.
  EXPECT_FALSE(ValueTextWriteFile(buffer, NewNodeHandle(), true, 100, {}));
  EXPECT_TRUE(shown.empty());
  // The hook refers to local variables of this test, so it must be replaced before they go out of
  // scope.
  CWaitCursor::SetHook(previous);
}

}  // namespace
