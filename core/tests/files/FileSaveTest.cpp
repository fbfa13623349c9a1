/*
 * Checks SaveToFile, both the free function over bytes and the ByteBuffer method: the new content
 * goes to a temporary file that is renamed over the target, and the old content is kept as a .bak
 * unless the caller declines it. Most tests compare the full list of names in a scratch folder, so
 * a leftover temporary file fails them. ScopedSaveFault makes a chosen step of the save fail while
 * it is in scope, and the scripted presenter records the error boxes. The last test covers
 * RemoveStaleSaveFiles, which clears what interrupted saves left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/memory/ByteBuffer.h"
#include "core/files/FileSave.h"
#include "core/memory/StoreLock.h"
#include "core/tests/FileTestSupport.h"
#include "platform/MessageBox.h"
#include "tests/support/FullFolder.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using filetest::Bytes;

// Lists every entry, hidden ones and folders included, so comparing the whole set also catches
// files a test did not expect.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Keeps the permission bits together with the set-id and sticky bits. A path that stat can't read
// gives 0, since info starts zeroed.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Expects exactly one box over the presenter's whole life, which is why the tests that loop over
// failures make a new presenter for each round.
void ExpectSaveBox(const testsupport::ScriptedPresenter& presenter, const fs::path& path) {
  auto asked = presenter.Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text,
            u"Невозможно записать файл:\r\n" + path.u16string() + u"\r\nИзменения не сохранены!");
  EXPECT_EQ(asked[0].caption, u"Ошибка записи файла");
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONERROR);
}

ByteBuffer BufferOf(const Bytes& bytes) {
  ByteBuffer buffer;
  buffer.Append(bytes.data(), int64_t(bytes.size()));
  return buffer;
}

TEST(SaveToFile, KeepsTheOldFileAsBackupAndLeavesNoTemporaryFile) {
  testsupport::ScriptedPresenter presenter;
  auto folder = testsupport::MakeScratchFolder("save");
  filetest::WriteBytes(folder / "x.txt", "old text");
  // The older backup is there to be replaced: after the save x.bak must hold the text that x.txt
  // had just before it.
  filetest::WriteBytes(folder / "x.bak", "older backup");
  const Bytes fresh = filetest::RandomBytes(100, 8);
  EXPECT_TRUE(BufferOf(fresh).SaveToFile((folder / "x.txt").u16string()));
  EXPECT_EQ(filetest::ReadBytes(folder / "x.txt"), fresh);
  EXPECT_EQ(filetest::ReadBytes(folder / "x.bak"), filetest::ToBytes("old text"));
  EXPECT_EQ(Names(folder), (std::set<std::string>{"x.txt", "x.bak"}));
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(SaveToFile, BackupNamesOfTheSave) {
  struct Case {
    const char* target;
    // a.bak needs a second extension, because replacing the first would give the target's own name
    // and the backup and the new file would collide.
    const char* backup;
  } cases[] = {{"noext", "noext.bak"}, {"a.bak", "a.bak.bak"}, {"base.zbs", "base.bak"}};
  for (const Case& c : cases) {
    auto folder = testsupport::MakeScratchFolder("my.d");
    filetest::WriteBytes(folder / c.target, "before");
    EXPECT_TRUE(SaveToFile((folder / c.target).u16string(), filetest::ToBytes("after")));
    EXPECT_EQ(filetest::ReadBytes(folder / c.target), filetest::ToBytes("after")) << c.target;
    EXPECT_EQ(filetest::ReadBytes(folder / c.backup), filetest::ToBytes("before")) << c.target;
    EXPECT_EQ(Names(folder).size(), 2u);
  }
}

TEST(SaveToFile, ManySegmentsAreSavedByteForByte) {
  auto path = testsupport::MakeScratchFolder("save") / "big.bin";
  const Bytes bytes = filetest::RandomBytes(3'000'000, 9);
  ByteBuffer buffer;
  // 75 appends of 40,000 bytes make up the 3,000,000. The assertion on SegmentCount makes sure
  // that the data really is spread over several segments, so that the save has to join them in
  // order.
  for (size_t at = 0; at < bytes.size(); at += 40'000) {
    buffer.Append(bytes.data() + at, int64_t(std::min<size_t>(40'000, bytes.size() - at)));
  }
  ASSERT_GT(buffer.SegmentCount(), 1);
  EXPECT_TRUE(buffer.SaveToFile(path.u16string()));
  EXPECT_EQ(filetest::ReadBytes(path), bytes);
  // There was no file before, so no backup appears either.
  EXPECT_EQ(Names(path.parent_path()), (std::set<std::string>{"big.bin"}));
}

// An empty buffer is refused without a box, and an existing target keeps its content. The free
// function differs: given an empty span, it writes an empty file.
TEST(SaveToFile, EmptyBufferTouchesNothing) {
  testsupport::ScriptedPresenter presenter;
  auto folder = testsupport::MakeScratchFolder("save");
  filetest::WriteBytes(folder / "keep.txt", "kept");
  ByteBuffer empty;
  EXPECT_FALSE(empty.SaveToFile((folder / "keep.txt").u16string()));
  EXPECT_FALSE(empty.SaveToFile((folder / "new.txt").u16string()));
  EXPECT_EQ(Names(folder), (std::set<std::string>{"keep.txt"}));
  EXPECT_EQ(filetest::ReadBytes(folder / "keep.txt"), filetest::ToBytes("kept"));
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(SaveToFile, UnwritableFolderShowsTheBox) {
  auto folder = testsupport::MakeScratchFolder("save");
  filetest::WriteBytes(folder / "file", "a file, not a folder");
  // Two ways to have no usable folder: one that does not exist, and a plain file standing where
  // the folder should be.
  const fs::path targets[] = {folder / "missing" / "x.txt", folder / "file" / "x.txt"};
  for (const fs::path& target : targets) {
    testsupport::ScriptedPresenter presenter;
    EXPECT_FALSE(SaveToFile(target.u16string(), filetest::ToBytes("data")));
    ExpectSaveBox(presenter, target);
  }
  EXPECT_EQ(filetest::ReadBytes(folder / "file"), filetest::ToBytes("a file, not a folder"));
  EXPECT_EQ(Names(folder), (std::set<std::string>{"file"}));
}

TEST(SaveToFile, FailuresLeaveTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    // The first fault hits while the new content is being written, the second when the finished
    // file should take the target's name. Both must end the same way: old content intact, one box,
    // no extra file and no x.bak.
    SaveFault fault;
  } cases[] = {{"write stops midway", SaveFault::kWrite},
               {"last rename fails", SaveFault::kFinalRename}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScriptedPresenter presenter;
    auto folder = testsupport::MakeScratchFolder("save");
    const fs::path target = folder / "x.txt";
    filetest::WriteBytes(target, "the good copy");
    {
      // The braces confine the fault to this one save, so it is lifted before the checks run.
      ScopedSaveFault fault(c.fault);
      EXPECT_FALSE(SaveToFile(target.u16string(), filetest::RandomBytes(1000, 1)));
    }
    EXPECT_EQ(filetest::ReadBytes(target), filetest::ToBytes("the good copy"));
    EXPECT_EQ(Names(folder), (std::set<std::string>{"x.txt"}));
    ExpectSaveBox(presenter, target);
  }
}

// A save that stops between keeping the old file and the final rename, as at a crash, leaves the
// old file under the target's name; a failure there leaves the older backup as it was.
TEST(SaveToFile, TheTargetNameNeverGoesMissing) {
  // The two faults share the moment but not the cleanup. kStopBeforeFinalRename acts like a crash,
  // with no cleanup and no box; kFinalRename is an ordinary failure that tidies up and reports.
  for (const SaveFault stop : {SaveFault::kStopBeforeFinalRename, SaveFault::kFinalRename}) {
    SCOPED_TRACE(int(stop));
    testsupport::ScriptedPresenter presenter;
    auto folder = testsupport::MakeScratchFolder("save");
    const fs::path target = folder / "x.txt";
    filetest::WriteBytes(target, "the good copy");
    filetest::WriteBytes(folder / "x.bak", "older backup");
    {
      ScopedSaveFault fault(stop);
      EXPECT_FALSE(SaveToFile(target.u16string(), filetest::RandomBytes(1000, 1)));
    }
    EXPECT_EQ(filetest::ReadBytes(target), filetest::ToBytes("the good copy"));
    // The old backup must survive as well, so x.bak may not be replaced before the new file is in
    // place.
    EXPECT_EQ(filetest::ReadBytes(folder / "x.bak"), filetest::ToBytes("older backup"));
    std::set<std::string> names = Names(folder);
    // With the two expected names taken out, what remains is what the save left behind.
    names.erase("x.txt");
    names.erase("x.bak");
    if (stop == SaveFault::kFinalRename) {
      EXPECT_TRUE(names.empty());
      ExpectSaveBox(presenter, target);
    } else {
      // The stopped save leaves its new file and the old file's second name behind.
      EXPECT_EQ(names.size(), 2u);
      // Cleared away so that the exact list of names after the next save shows that save's own
      // files alone.
      for (const std::string& name : names) fs::remove(folder / name);
      EXPECT_TRUE(presenter.Asked().empty());
    }
    // A normal save must work after the broken one, and the backup moves on by one step: "the good
    // copy" takes the place of "older backup".
    EXPECT_TRUE(SaveToFile(target.u16string(), filetest::ToBytes("new")));
    EXPECT_EQ(filetest::ReadBytes(target), filetest::ToBytes("new"));
    EXPECT_EQ(filetest::ReadBytes(folder / "x.bak"), filetest::ToBytes("the good copy"));
    EXPECT_EQ(Names(folder), (std::set<std::string>{"x.txt", "x.bak"}));
  }
}

TEST(SaveToFile, WithoutHardLinksTheBackupIsACopy) {
  testsupport::ScriptedPresenter presenter;
  auto folder = testsupport::MakeScratchFolder("save");
  const fs::path target = folder / "x.txt";
  const Bytes old = filetest::RandomBytes(200'000, 3);
  filetest::WriteBytes(target, old);
  fs::permissions(target, fs::perms(0640));
  // With hard links refused, the old file can't simply get a second name, so its bytes have to be
  // copied. The backup must still match it in content and in mode, here 0640.
  ScopedSaveFault fault(SaveFault::kNoLinks);
  EXPECT_TRUE(SaveToFile(target.u16string(), filetest::ToBytes("new")));
  EXPECT_EQ(filetest::ReadBytes(target), filetest::ToBytes("new"));
  EXPECT_EQ(filetest::ReadBytes(folder / "x.bak"), old);
  EXPECT_EQ(ModeOf(folder / "x.bak"), mode_t(0640));
  EXPECT_EQ(Names(folder), (std::set<std::string>{"x.txt", "x.bak"}));
  EXPECT_TRUE(presenter.Asked().empty());
}

TEST(SaveToFile, FolderInPlaceOfTheTargetIsLeftAlone) {
  testsupport::ScriptedPresenter presenter;
  auto folder = testsupport::MakeScratchFolder("save");
  // A rename can't put a file over a folder, so the save has to fail, report it and remove its
  // temporary file.
  fs::create_directory(folder / "x.txt");
  EXPECT_FALSE(SaveToFile((folder / "x.txt").u16string(), filetest::ToBytes("data")));
  EXPECT_TRUE(fs::is_directory(folder / "x.txt"));
  EXPECT_EQ(Names(folder), (std::set<std::string>{"x.txt"}));
  ExpectSaveBox(presenter, folder / "x.txt");
}

TEST(SaveToFile, PermissionBits) {
  auto folder = testsupport::MakeScratchFolder("save");
  // Replacing a file by rename gives the target a new inode, so the old mode has to be carried
  // over explicitly or it would be lost.
  for (mode_t mode : {0640, 0755, 0600}) {
    const fs::path target = folder / ("kept" + std::to_string(mode));
    filetest::WriteBytes(target, "old");
    chmod(target.c_str(), mode);
    ASSERT_TRUE(SaveToFile(target.u16string(), filetest::ToBytes("new")));
    EXPECT_EQ(ModeOf(target), mode);
  }
  // A new file gets the usual 0666 less the umask: 022 gives 0644, 077 gives 0600 and 002 gives
  // 0664.
  for (mode_t mask : {022, 077, 002}) {
    const mode_t previous = umask(mask);
    const fs::path target = folder / ("new" + std::to_string(mask));
    const bool saved = SaveToFile(target.u16string(), filetest::ToBytes("new"));
    // The umask belongs to the whole process, so it is put back before the assertion, which could
    // leave the test early.
    umask(previous);
    ASSERT_TRUE(saved);
    EXPECT_EQ(ModeOf(target), 0666 & ~mask);
  }
}

TEST(SaveToFile, BoxComesAfterTheStoreLockIsReleased) {
  testsupport::ScriptedPresenter presenter;
  const fs::path target = testsupport::MakeScratchFolder("save") / "none" / "x.txt";
  {
    // While the lock is held the save fails at once but its box is held back. It appears when the
    // guard goes out of scope, so no dialog waits for the user with the store locked.
    StoreLockGuard lock;
    EXPECT_FALSE(BufferOf(filetest::ToBytes("data")).SaveToFile(target.u16string()));
    EXPECT_TRUE(presenter.Asked().empty());
  }
  ExpectSaveBox(presenter, target);
}

TEST(SaveToFile, EmptySpanWritesAnEmptyFile) {
  auto path = testsupport::MakeScratchFolder("save") / "empty.txt";
  // The earlier content shows that the file was really replaced and not just left alone.
  filetest::WriteBytes(path, "something");
  EXPECT_TRUE(SaveToFile(path.u16string(), std::span<const uint8_t>()));
  EXPECT_EQ(fs::file_size(path), 0u);
}

// A disk that fills up during the save: the old file stays byte for byte, the box is shown and
// neither the temporary file nor a backup is left.
TEST(SaveToFile, FullDiskKeepsTheOldFile) {
  // The disk holds 256 KiB and the old file takes 64 KiB of it. The new 400 KiB would not fit even
  // on an empty disk, so the save runs out of space with or without a backup.
  testsupport::FullFolder disk(256 * 1024);
  SKIP_UNLESS_MOUNTED(disk);
  const fs::path target = disk.Path() / "picture.png";
  const Bytes old = filetest::RandomBytes(64 * 1024, 5);
  filetest::WriteBytes(target, old);
  for (const SaveBackup backup : {SaveBackup::kKeep, SaveBackup::kNone}) {
    testsupport::ScriptedPresenter presenter;
    EXPECT_FALSE(SaveToFile(target.u16string(), filetest::RandomBytes(400 * 1024, 6), true,
                            backup));
    EXPECT_EQ(filetest::ReadBytes(target), old);
    EXPECT_EQ(Names(disk.Path()), (std::set<std::string>{"picture.png"}));
    ExpectSaveBox(presenter, target);
  }
}

TEST(SaveToFile, WithoutBackupOnlyTheTargetIsLeft) {
  auto folder = testsupport::MakeScratchFolder("save");
  filetest::WriteBytes(folder / "x.png", "old");
  // Run with and without hard links, since the old file is kept in a different way in each case
  // and neither may leave a trace when no backup is wanted.
  for (const SaveFault fault : {SaveFault::kNone, SaveFault::kNoLinks}) {
    ScopedSaveFault scoped(fault);
    EXPECT_TRUE(SaveToFile((folder / "x.png").u16string(), filetest::ToBytes("new"), true,
                           SaveBackup::kNone));
    EXPECT_EQ(filetest::ReadBytes(folder / "x.png"), filetest::ToBytes("new"));
    EXPECT_EQ(Names(folder), (std::set<std::string>{"x.png"}));
  }
}

// A file the program could not read back is no use: the new file is its owner's to read.
TEST(SaveToFile, TheNewFileIsAlwaysTheOwnersToReadAndWrite) {
  auto folder = testsupport::MakeScratchFolder("save");
  const fs::path target = folder / "CHist.ini";
  filetest::WriteBytes(target, "old");
  // With no permission bits at all, carrying the old mode over unchanged would give 0000. The save
  // adds read and write for the owner, hence 0600.
  chmod(target.c_str(), 0);
  ASSERT_TRUE(SaveToFile(target.u16string(), filetest::ToBytes("new")));
  EXPECT_EQ(ModeOf(target), mode_t(0600));
}

// Saves stopped midway leave their files under the program's own names; those of processes that
// ended are removed, and nothing else.
TEST(RemoveStaleSaveFiles, RemovesOnlyTheFilesOfEndedSaves) {
  auto folder = testsupport::MakeScratchFolder("stale");
  const fs::path target = folder / "x.txt";
  filetest::WriteBytes(target, "the good copy");
  {
    // Produces real leftovers, so the name pattern is checked against what a save writes and not
    // just against names made up here.
    ScopedSaveFault stop(SaveFault::kStopBeforeFinalRename);
    EXPECT_FALSE(SaveToFile(target.u16string(), filetest::RandomBytes(1000, 1)));
  }
  std::set<std::string> left = Names(folder);
  left.erase("x.txt");
  ASSERT_EQ(left.size(), 2u);
  // The process id in the name is what later tells a running save's files from abandoned ones.
  const std::string own = "velmora-" + std::to_string(getpid()) + "-";
  for (const std::string& name : left) EXPECT_EQ(name.rfind(own, 0), 0u) << name;
  // This process still runs: its files stay.
  EXPECT_EQ(RemoveStaleSaveFiles(folder.u16string()), 0);
  // The target and the two leftovers of this process are all still there.
  EXPECT_EQ(Names(folder).size(), 3u);

  // Names as an ended process (no process has id 4194304 or more) would have left them.
  const char* const ended[] = {"velmora-4194305-a1B2c3.tmp", "velmora-4194305-a1B2c3.old",
                               "velmora-4194306-zzzzzz.old.lnk"};
  // Each of these misses the pattern in one place or more: a wrong ending, letters for the process
  // id, another prefix, two characters where six belong, no prefix at all, or something after
  // ".tmp".
  const char* const others[] = {"velmora-4194305-a1B2c3.txt", "velmora-x-a1B2c3.tmp",
                                "other-4194305-a1B2c3.tmp",   "velmora-4194305-ab.tmp",
                                "XXXXXX.tmp",                 "velmora-4194305-a1B2c3.tmp.keep"};
  for (const char* name : ended) filetest::WriteBytes(folder / name, "left over");
  for (const char* name : others) filetest::WriteBytes(folder / name, "not ours");
  // The name fits the pattern, with "folder" as its six characters, so being a folder is all that
  // keeps it from removal.
  fs::create_directory(folder / "velmora-4194307-folder.tmp");
  // Three counts the ended processes' files alone; the two leftovers of this running process are
  // passed over again.
  EXPECT_EQ(RemoveStaleSaveFiles(folder.u16string()), 3);
  for (const char* name : ended) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const char* name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::is_directory(folder / "velmora-4194307-folder.tmp"));
  EXPECT_EQ(filetest::ReadBytes(target), filetest::ToBytes("the good copy"));
}

}  // namespace
