#pragma once

// Shared pieces of the information-text tests: a loader over fixture texts and the century
// tables committed with the sources.

#include <filesystem>
#include <map>
#include <string>

#include "astro/sky/SkyCenturies.h"
#include "astro/viewdata/InfoTexts.h"
#include "platform/KnownFolders.h"

namespace infotest {

// A loader over `files` (archive path to text), each given a byte-order mark as the archive's.
inline InfoTextLoader Fixtures(std::map<std::string, std::u16string> files) {
  return [files = std::move(files)](std::string_view path, std::u16string& text) {
    const auto found = files.find(std::string(path));
    if (found == files.end()) return false;
    text = u"\xFEFF" + found->second;
    return true;
  };
}

// Loads the committed century tables "data/QFC" for its lifetime; the program folder is kept.
class CommittedCenturies {
 public:
  CommittedCenturies() {
    const std::u16string program = platform::ProgramFolder();
    platform::SetProgramFolder(
        (std::filesystem::path(VELMORA_SOURCE_DIR) / "data").u16string() + u"/");
    loaded_ = LoadSkyCenturies();
    platform::SetProgramFolder(program);
  }
  ~CommittedCenturies() { SkyCenturies() = SkyCenturyIndex{}; }
  CommittedCenturies(const CommittedCenturies&) = delete;
  CommittedCenturies& operator=(const CommittedCenturies&) = delete;
  // A century was loaded.
  bool Loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

}  // namespace infotest
