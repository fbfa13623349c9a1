#include "astro/ephemeris/DamagedDataFile.h"

#include <algorithm>
#include <utility>

#include "core/text/CodePage1251.h"
#include "platform/KnownFolders.h"
#include "platform/MessageBox.h"
#include "platform/PostedMessageBox.h"

DamagedDataFile::DamagedDataFile(std::string path, const std::string& what)
    : std::runtime_error(path + ": " + what), path_(std::move(path)) {}

void ShowDamagedDataFiles(const std::vector<std::string>& paths) {
  std::u16string text = u"Файлы данных программы повреждены и не используются:";
  for (const std::string& path : paths) {
    std::u16string name = FromCp1251(path);
    std::replace(name.begin(), name.end(), u'\\', u'/');
    text += u"\n" + platform::ProgramFolder() + name;
  }
  platform::PostMessageBox(std::move(text), u"Velmora: ошибка данных", platform::MB_ICONWARNING);
}
