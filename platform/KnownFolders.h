#pragma once

#include <string>
#include <string_view>

namespace platform {

// The user's folders that stand in for the system's shell folders.
enum class KnownFolder {
  kConfig,       // $XDG_CONFIG_HOME, else ~/.config: the settings file lives below it
  kRoamingData,  // $XDG_DATA_HOME, else ~/.local/share
  kLocalData,    // $XDG_STATE_HOME, else ~/.local/state
  kCommonData,   // $VELMORA_COMMON_DIR, else the roaming data folder
  kDocuments,    // the XDG documents folder (user-dirs.dirs, else ~/Documents)
};

// The folder as a path of the system without a trailing "/", or empty when there is no home
// folder to put it in. The folder itself need not exist. A relative XDG value is ignored.
std::u16string KnownFolderPath(KnownFolder folder);

// True when a scratch file can be created in `folder` (empty: the current folder). The file is
// made with an exclusive create under "TMP" and a random suffix, and removed again.
bool CanCreateFileIn(std::u16string_view folder);

// The program's folder with its trailing separator: the folder of the running executable and
// "/" until SetProgramFolder records another.
std::u16string ProgramFolder();

// Records the program folder as given (start-up records the executable's; tests set their own).
void SetProgramFolder(std::u16string folder);

}  // namespace platform
