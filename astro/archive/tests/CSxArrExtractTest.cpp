/*
 * Checks extraction from an archive: single entries, folders, groups and the whole content. Before
 * each test the fixture packs six known items into a scratch folder and opens the result in the
 * CSxArr singleton, which both the static and the member calls then read. Tests extract below that
 * folder and compare the result code, the bytes and the full set of files left, so a stray or
 * partial file shows up too. Some tests open a changed or specially built archive in place of the
 * packed one.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/archive/tests/SxFixture.h"
#include "core/files/Md5Context.h"
#include "tests/support/TempHome.h"

// POSIX leaves the declaration of environ to the program; posix_spawn below hands it to the child.
extern char** environ;

namespace {

using namespace sxfixture;

// Every file below `folder`, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    // Only regular files are listed, so folders, empty ones included, do not appear in the
    // compared sets.
    if (item.is_regular_file()) files.insert(fs::relative(item.path(), folder).string());
  }
  return files;
}

// Limits the size of files this process writes, so that writing fails as on a full disk.
class ScopedFileSizeLimit {
 public:
  // SIGXFSZ is ignored because its default action ends the process; with it ignored, a write past
  // the limit fails with EFBIG and the code under test sees an ordinary error.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // Copying the old limits keeps the hard limit, so only the soft one drops and the destructor
    // can raise it again without privileges.
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

// Holds the items, the packed archive and the output folder. The order of items_ matters: tests
// take the expected bytes by index and use the same index for the directory entries, as with
// items_[2] and entries[2] for "ATLAS\\Corr.fil".
class CSxArrExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    items_ = {
        {u"UPDATE\\marloupdate", filetest::RandomBytes(6000, 11), false},
        {u"ATLAS\\Towns.fil", BytesOf("towns"), false},
        {u"ATLAS\\Corr.fil", BytesOf(std::string(3000, 'r')), true},
        {u"ATLAS\\sub\\Regions.fil", BytesOf(std::string(2000, 'g')), true},
        {u"EPHE\\seorbel.txt", BytesOf("orbits"), true},
        {u"top.txt", BytesOf("top"), false},
    };
    // Both start as the same file; OpenEdited later points packed_ at its own copy and leaves
    // original_ alone.
    packed_ = original_ = Pack(folder_, items_);
    ASSERT_EQ(CSxArr::OpenOwnImage(U16(packed_)), CSxArr::kOk);
    out_ = folder_ / "out";
  }
  // The singleton outlives the fixture, so it is closed here before the next test opens its own
  // archive.
  void TearDown() override { CSxArr::Instance().Close(); }

  // Packs again after `change` of the directory and opens the result.
  void OpenEdited(const std::function<void(Directory&)>& change) {
    // Starting from original_ each time keeps edits from adding up over repeated calls.
    Bytes file = filetest::ReadBytes(original_);
    Trailer trailer = ReadTrailer(file);
    Directory directory = ParseDirectory(file, trailer);
    change(directory);
    ReplaceDirectory(file, trailer, SerializeDirectory(directory));
    packed_ = folder_ / "edited.bin";
    filetest::WriteBytes(packed_, file);
    ASSERT_EQ(CSxArr::OpenOwnImage(U16(packed_)), CSxArr::kOk);
  }

  // gtest builds a new fixture object for each test, so this initialiser runs again for every one.
  fs::path folder_ = testsupport::MakeScratchFolder();
  std::vector<Item> items_;
  fs::path original_;  // as packed
  fs::path packed_;    // the archive open
  fs::path out_;
};

TEST_F(CSxArrExtractTest, ExtractFileWritesTheEntryAndMakesItsFolders) {
  fs::path target = out_ / "a" / "b" / "marloupdate";
  // The entry is asked for in other letter case than it was packed, and neither "a" nor "b" exists
  // yet below out_, which is itself missing.
  EXPECT_EQ(CSxArr::ExtractFile(U16(target), "update\\MARLOUPDATE", false), CSxArr::kOk);
  EXPECT_EQ(filetest::ReadBytes(target), items_[0].content);
  // A target written with "\" marks, and a code page 1251 target.
  std::u16string backslashed = U16(out_) + u"\\c\\d\\orbits.txt";
  EXPECT_EQ(CSxArr::ExtractFile(backslashed, "EPHE\\seorbel.txt", false), CSxArr::kOk);
  EXPECT_EQ(filetest::ReadBytes(out_ / "c" / "d" / "orbits.txt"), BytesOf("orbits"));
  // Cyrillic names show that the narrow target is turned from code page 1251 into the system's
  // names.
  std::string narrow = ToCp1251(U16(out_) + u"/Папка/Город.fil");
  EXPECT_EQ(CSxArr::ExtractArchiveFile(narrow, "ATLAS\\Corr.fil", false), CSxArr::kOk);
  EXPECT_EQ(filetest::ReadBytes(out_ / "Папка" / "Город.fil"), items_[2].content);
  EXPECT_EQ(FilesBelow(out_),
            (std::set<std::string>{"a/b/marloupdate", "c/d/orbits.txt", "Папка/Город.fil"}));
}

TEST_F(CSxArrExtractTest, ExtractFileReportsAMissingEntryAndAnExistingTarget) {
  fs::path target = out_ / "marloupdate";
  EXPECT_EQ(CSxArr::ExtractFile(U16(target), "UPDATE\\other", true), CSxArr::kNoEntry);
  EXPECT_EQ(CSxArr::ExtractFile(U16(target), "NOPE\\marloupdate", true), CSxArr::kNoEntry);
  // A lookup that fails must come before any folder is made, so even out_ is still missing.
  EXPECT_FALSE(fs::exists(out_));
  fs::create_directories(out_);
  filetest::WriteBytes(target, "old");
  // Without overwrite the existing file wins, and the next check shows that its bytes were not
  // touched.
  EXPECT_EQ(CSxArr::ExtractFile(U16(target), "UPDATE\\marloupdate", false), CSxArr::kTargetExists);
  EXPECT_EQ(filetest::ReadBytes(target), BytesOf("old"));
  EXPECT_EQ(CSxArr::ExtractFile(U16(target), "UPDATE\\marloupdate", true), CSxArr::kOk);
  EXPECT_EQ(filetest::ReadBytes(target), items_[0].content);
  EXPECT_EQ(FilesBelow(out_), std::set<std::string>{"marloupdate"});
}

TEST_F(CSxArrExtractTest, OverwriteReplacesAProgramThatIsRunning) {
  fs::create_directories(out_);
  fs::path program = out_ / "marloupdate";
  fs::copy_file("/bin/sleep", program);
  std::string path = program.string();
  char seconds[] = "30";
  char* argv[] = {path.data(), seconds, nullptr};
  // The child runs a copy of sleep from the very path that is about to be replaced, and 30 seconds
  // is far longer than the test needs it.
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ), 0);
  // Wait until the program runs from the file (writing it in place now fails).
  for (int i = 0; i < 200 && fs::read_symlink("/proc/" + std::to_string(child) + "/exe") != program;
       ++i) {
    ::usleep(10000);
  }
  // This works only when the new content goes to another file that then takes over the name,
  // because Linux refuses to open a running program's file for writing.
  EXPECT_EQ(CSxArr::ExtractFile(U16(program), "UPDATE\\marloupdate", true), CSxArr::kOk);
  EXPECT_EQ(filetest::ReadBytes(program), items_[0].content);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST_F(CSxArrExtractTest, AFailedWriteLeavesNoPartialFileAndKeepsTheOldTarget) {
  fs::create_directories(out_);
  fs::path target = out_ / "marloupdate";
  filetest::WriteBytes(target, "old");
  {
    // The entry holds 6000 bytes, so writing it stops at the limit of 1000. The inner scope lifts
    // the limit before the checks that follow.
    ScopedFileSizeLimit limit(1000);
    EXPECT_EQ(CSxArr::ExtractFile(U16(target), "UPDATE\\marloupdate", true), CSxArr::kCannotOpen);
    EXPECT_EQ(CSxArr::ExtractFile(U16(out_ / "new"), "UPDATE\\marloupdate", false),
              CSxArr::kCannotOpen);
  }
  EXPECT_EQ(filetest::ReadBytes(target), BytesOf("old"));
  // A folder that cannot be made: a file stands in its way.
  EXPECT_EQ(CSxArr::ExtractFile(U16(target / "x"), "top.txt", true), CSxArr::kCannotOpen);
  // A temporary file left by either failed write would add a name to this set.
  EXPECT_EQ(FilesBelow(out_), std::set<std::string>{"marloupdate"});
}

TEST_F(CSxArrExtractTest, AnEntryThatCannotBeReadIsNeverDelivered) {
  // Stated raw sizes one off, and a raw entry whose data went missing after opening.
  for (int delta : {-1, 1}) {
    // Adding uint32_t(-1) wraps round and takes one off: the stated size becomes 2999 in the first
    // pass and 3001 in the second, while the data still inflates to 3000.
    OpenEdited([delta](Directory& d) { d.entries[2].rawSize += uint32_t(delta); });
    // Both outputs start with content, so finding them empty proves that the failed call cleared
    // them.
    Bytes bytes{1};
    std::u16string text = u"x";
    Md5Context md5;
    EXPECT_FALSE(CSxArr::Instance().ExtractToBytes("ATLAS\\Corr.fil", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(CSxArr::ExtractToText("ATLAS\\Corr.fil", text));
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(CSxArr::ExtractEntryTo("ATLAS\\Corr.fil", md5));
    EXPECT_EQ(CSxArr::ExtractFile(U16(out_ / "Corr.fil"), "ATLAS\\Corr.fil", false),
              CSxArr::kCannotOpen);
    EXPECT_FALSE(fs::exists(out_ / "Corr.fil"));
  }
  fs::create_directories(out_);
  filetest::WriteBytes(out_ / "marloupdate", "old");
  const stSxEntry& update = CSxArr::Instance().Entries()[0];
  // The directory was read at opening, so the entry is still found, but only 10 of its 6000 bytes
  // are left in the file.
  fs::resize_file(packed_, update.offset + 10);
  EXPECT_EQ(CSxArr::ExtractFile(U16(out_ / "marloupdate"), "UPDATE\\marloupdate", true),
            CSxArr::kCannotOpen);
  EXPECT_EQ(CSxArr::ExtractFile(U16(out_ / "fresh"), "UPDATE\\marloupdate", true),
            CSxArr::kCannotOpen);
  EXPECT_EQ(FilesBelow(out_), std::set<std::string>{"marloupdate"});
  EXPECT_EQ(filetest::ReadBytes(out_ / "marloupdate"), BytesOf("old"));
}

TEST_F(CSxArrExtractTest, ExtractToFolderWritesFlatOrBelowTheArchiveFolders) {
  CSxArr& archive = CSxArr::Instance();
  // The last argument chooses the flat form: true writes "Regions.fil" straight into out_, and
  // false below adds the archive's folders. The written names take the letter case stored in the
  // archive, not that of the request.
  EXPECT_EQ(archive.ExtractToFolder(U16(out_), "atlas\\SUB\\regions.fil", false, true),
            CSxArr::kOk);
  // A "/" in the entry path is accepted as a separator beside "\".
  EXPECT_EQ(archive.ExtractToFolder(U16(out_), "atlas/sub\\regions.fil", false, false),
            CSxArr::kOk);
  EXPECT_EQ(archive.ExtractToFolder(U16(out_), "top.txt", false, false), CSxArr::kOk);
  // The flat "Regions.fil" from the first call is in the way, and overwriting is off.
  EXPECT_EQ(archive.ExtractToFolder(U16(out_), "ATLAS\\sub\\Regions.fil", false, true),
            CSxArr::kTargetExists);
  EXPECT_EQ(archive.ExtractToFolder(U16(out_), "ATLAS\\sub\\Regions.fil", true, true), CSxArr::kOk);
  // The file lies in "ATLAS\\sub", and a lookup does not search subfolders.
  EXPECT_EQ(archive.ExtractToFolder(U16(out_), "ATLAS\\Regions.fil", true, true), CSxArr::kNoEntry);
  EXPECT_EQ(FilesBelow(out_),
            (std::set<std::string>{"Regions.fil", "ATLAS/sub/Regions.fil", "top.txt"}));
  EXPECT_EQ(filetest::ReadBytes(out_ / "ATLAS/sub/Regions.fil"), items_[3].content);
}

TEST_F(CSxArrExtractTest, GroupFolderAndWholeExtractionsSkipExistingTargets) {
  CSxArr& archive = CSxArr::Instance();
  // With the last argument false the subfolder is left out, so "Regions.fil" does not appear yet.
  EXPECT_EQ(archive.ExtractFolder(U16(out_), "Atlas", false, false), CSxArr::kOk);
  EXPECT_EQ(FilesBelow(out_), (std::set<std::string>{"ATLAS/Towns.fil", "ATLAS/Corr.fil"}));
  // A drive prefix before the folder is accepted. The two files from the call before are skipped,
  // and the result is still kOk.
  EXPECT_EQ(archive.ExtractFolder(U16(out_), "C:\\ATLAS", false, true), CSxArr::kOk);
  EXPECT_TRUE(fs::exists(out_ / "ATLAS/sub/Regions.fil"));

  fs::path all = folder_ / "all";
  fs::create_directories(all);
  filetest::WriteBytes(all / "top.txt", "mine");
  // An existing target is not an error here: "top.txt" keeps "mine" while the other five files are
  // written.
  EXPECT_EQ(archive.ExtractAll(U16(all), false), CSxArr::kOk);
  EXPECT_EQ(FilesBelow(all),
            (std::set<std::string>{"UPDATE/marloupdate", "ATLAS/Towns.fil", "ATLAS/Corr.fil",
                                   "ATLAS/sub/Regions.fil", "EPHE/seorbel.txt", "top.txt"}));
  EXPECT_EQ(filetest::ReadBytes(all / "top.txt"), BytesOf("mine"));
  EXPECT_EQ(filetest::ReadBytes(all / "ATLAS/Corr.fil"), items_[2].content);
  EXPECT_EQ(archive.ExtractAll(U16(all), true), CSxArr::kOk);
  EXPECT_EQ(filetest::ReadBytes(all / "top.txt"), BytesOf("top"));

  fs::path tree = folder_ / "tree";
  // Group 0 stands for the top level, so with subfolders it gives the same files as ExtractAll,
  // and without them only "top.txt".
  EXPECT_EQ(archive.ExtractGroup(U16(tree), 0, false, true), CSxArr::kOk);
  EXPECT_EQ(FilesBelow(tree), FilesBelow(all));
  fs::path top = folder_ / "top";
  EXPECT_EQ(archive.ExtractGroup(U16(top), 0, false, false), CSxArr::kOk);
  EXPECT_EQ(FilesBelow(top), std::set<std::string>{"top.txt"});
  // Group indexes are 1-based, so the count itself is still valid and one more is the first index
  // that throws.
  EXPECT_THROW(archive.ExtractGroup(U16(top), uint32_t(archive.GroupCount() + 1), false, false),
               std::invalid_argument);
}

TEST_F(CSxArrExtractTest, NamesThatWouldLeaveTheFolderAreRefused) {
  fs::path program = WriteStub(folder_, 500);
  fs::path source = folder_ / "content";
  filetest::WriteBytes(source, "payload");
  // Group 1 is "..", group 2 is "ok" and group 3 is "C:"; the numbers given to add below refer to
  // these.
  std::vector<stSxGroup> groups{{0, ".."}, {0, "ok"}, {0, "C:"}};
  std::vector<stSxEntry> entries;
  auto add = [&](const char* name, uint32_t group) {
    CSxArr::AddSourceFile(entries, source.string(), name, group, 7);
  };
  add("escape.txt", 1);
  add("a/b", 2);
  add("c:d", 2);
  add("..", 2);
  add("x\\y", 2);
  // The one entry with both a plain name and a plain folder; it is added after four names that
  // must be refused in the same group.
  add("fine.txt", 2);
  add("drive.txt", 3);
  fs::path crafted = folder_ / "crafted.bin";
  std::string error;
  ASSERT_TRUE(WriteSxArchive(U16(program), entries, groups, U16(crafted), error)) << error;
  ASSERT_EQ(CSxArr::OpenOwnImage(U16(crafted)), CSxArr::kOk);
  CSxArr& archive = CSxArr::Instance();

  // The target sits one level below "x", so a file that climbed out through ".." would land in "x"
  // and show up in the listing below.
  fs::path inner = folder_ / "x" / "inner";
  fs::create_directories(inner);
  // Refused names make the result kCannotOpen but do not stop the run, since "ok/fine.txt" is
  // still written.
  EXPECT_EQ(archive.ExtractAll(U16(inner), true), CSxArr::kCannotOpen);
  EXPECT_EQ(archive.ExtractGroup(U16(inner), 0, true, true), CSxArr::kCannotOpen);
  EXPECT_EQ(archive.ExtractToFolder(U16(inner), "..\\escape.txt", true, false),
            CSxArr::kCannotOpen);
  // The flat form uses only the entry's own name, so the ".." folder plays no part and the file
  // lands in inner. The next call fails because there the name itself is "..".
  EXPECT_EQ(archive.ExtractToFolder(U16(inner), "..\\escape.txt", true, true), CSxArr::kOk);
  EXPECT_EQ(archive.ExtractToFolder(U16(inner), "ok\\..", true, true), CSxArr::kCannotOpen);
  EXPECT_EQ(FilesBelow(folder_ / "x"),
            (std::set<std::string>{"inner/ok/fine.txt", "inner/escape.txt"}));
  // Extracting a single folder reports refused names in the same way.
  EXPECT_EQ(archive.ExtractFolder(U16(inner), "ok", true, false), CSxArr::kCannotOpen);
}

}  // namespace
