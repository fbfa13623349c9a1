/*
 * Turns data-file paths into full names below the program folder and posts them in one warning
 * box. The once-only form remembers the names already told and passes on just the new ones.
 */
#include "astro/ephemeris/DamagedDataFiles.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "core/text/CodePage1251.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/PostedMessageBox.h"

void ShowDamagedDataFiles(const std::vector<std::string>& paths) {
  std::u16string text = u"Файлы данных программы повреждены и не используются:";
  for (const std::string& path : paths) {
    std::u16string name = FromCp1251(path);
    std::replace(name.begin(), name.end(), u'\\', u'/');
    text += u"\n" + platform::ProgramFolder() + name;
  }
  platform::PostMessageBox(std::move(text), u"Velmora: ошибка данных", platform::MB_ICONWARNING);
}

bool ShowDamagedDataFileOnce(std::string_view path) {
  static std::mutex lock;
  static std::set<std::u16string> told;  // guarded by lock
  {
    std::lock_guard guard(lock);
    // The name is recorded before the box is posted, so when two threads report one file, only one
    // of them posts.
    if (!told.insert(platform::ProgramFolder() + FromCp1251(path)).second) return false;
  }
  ShowDamagedDataFiles({std::string(path)});
  return true;
}
