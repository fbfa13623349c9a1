#pragma once

// Fixtures of the data-file stream tests: a scratch program folder, archives made by the
// packer, and an observer that records where files were looked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "astro/ephemeris/DataFileLookup.h"
#include "astro/archive/CSxArr.h"
#include "astro/archive/tests/SxFixture.h"
#include "core/tests/FileTestSupport.h"
#include "platform/KnownFolders.h"
#include "tests/support/TempHome.h"

namespace datafiletest {

using sxfixture::Bytes;
using sxfixture::BytesOf;
using sxfixture::Item;
using sxfixture::U16;
namespace fs = std::filesystem;

// One try that the observer heard.
struct Try {
  std::string path;
  DataFilePlace place;
  bool found;
  bool operator==(const Try&) const = default;
};

inline void PrintTo(const Try& entry, std::ostream* out) {
  *out << entry.path << (entry.place == DataFilePlace::kDisk ? " disk " : " archive ")
       << (entry.found ? "found" : "missing");
}

// Records every try of the streams while it is installed.
class RecordingObserver : public DataFileObserver {
 public:
  void Tried(std::string_view path, DataFilePlace place, bool found) override {
    std::lock_guard lock(lock_);
    tries_.push_back({std::string(path), place, found});
  }
  std::vector<Try> Tries() const {
    std::lock_guard lock(lock_);
    return tries_;
  }
  // The tries of the paths that end in `name`.
  std::vector<Try> TriesOf(std::string_view name) const {
    std::vector<Try> all = Tries();
    std::vector<Try> some;
    std::copy_if(all.begin(), all.end(), std::back_inserter(some),
                 [name](const Try& entry) { return entry.path.ends_with(name); });
    return some;
  }
  void Clear() {
    std::lock_guard lock(lock_);
    tries_.clear();
  }

 private:
  mutable std::mutex lock_;
  std::vector<Try> tries_;
};

// Installs a recording observer for its lifetime.
class ScopedRecorder {
 public:
  ScopedRecorder() : observer_(std::make_shared<RecordingObserver>()) {
    previous_ = SetDataFileObserver(observer_);
  }
  ~ScopedRecorder() { SetDataFileObserver(previous_); }
  RecordingObserver& operator*() const { return *observer_; }
  RecordingObserver* operator->() const { return observer_.get(); }

 private:
  std::shared_ptr<RecordingObserver> observer_;
  std::shared_ptr<DataFileObserver> previous_;
};

// A test with a scratch program folder of its own ("prog/" below a scratch folder).
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = platform::ProgramFolder();
    folder_ = testsupport::MakeScratchFolder("datafile");
    program_ = folder_ / "prog";
    fs::create_directories(program_);
    platform::SetProgramFolder(U16(program_) + u"/");
  }
  void TearDown() override { platform::SetProgramFolder(previousFolder_); }

  // Where a relative name ("EPHE\x") lies below the program folder.
  fs::path DiskPath(std::string_view relative) const {
    std::string name(relative);
    std::replace(name.begin(), name.end(), '\\', '/');
    return program_ / name;
  }
  // Writes a file below the program folder.
  void PutOnDisk(std::string_view relative, const Bytes& content) const {
    fs::path path = DiskPath(relative);
    fs::create_directories(path.parent_path());
    filetest::WriteBytes(path, content);
  }
  // Packs `items` into a fresh file of the scratch folder and opens `archive` on it.
  void OpenArchive(CSxArr& archive, const std::vector<Item>& items,
                   const char* name = "packed.bin") const {
    fs::path packed = sxfixture::Pack(folder_, items, 1000, name);
    ASSERT_EQ(archive.Open(U16(packed)), CSxArr::kOk);
  }

  fs::path folder_;
  fs::path program_;

 private:
  std::u16string previousFolder_;
};

}  // namespace datafiletest
