/*
 * Asks the user about a missing template, downloads it into the data folder and keeps the file
 * only if it starts as RTF. The result tells the caller whether to scan again, not whether a
 * template arrived.
 */
#include "templates/report/TemplateDownload.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/DownloadAddress.h"
#include "core/DownloadHook.h"
#include "core/files/Folders.h"
#include "core/memory/StoreLock.h"
#include "core/settings/SettingNames.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"
#include "platform/OsPath.h"
#include "templates/report/ReportFolders.h"

namespace {

// True when the file begins with the RTF document mark.
bool BeginsAsRtf(const std::string& path) {
  // The array has 6 bytes with its terminator, so head takes the 5 bytes of the mark; a shorter
  // file fails the length test.
  static constexpr char kMark[] = "{\\rtf";
  char head[sizeof kMark - 1] = {};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  const size_t read = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  return read == sizeof head && std::memcmp(head, kMark, sizeof head) == 0;
}

}  // namespace

bool OfferTemplateDownload(std::u16string_view title) {
  // Without a download address no download is offered.
  if (!AddressIsSet(kRegDownloadBaseUrl)) {
    ShowMessageOutsideStoreLock(FormatText(u"Шаблон %s.rtf не найден!\n", title) +
                                    AddressMissingText(kRegDownloadBaseUrl),
                                u"Ошибка Formeta", platform::MB_ICONSTOP);
    return false;
  }
  const int answer = ShowMessageOutsideStoreLock(
      FormatText(u"Шаблон %s.rtf не найден!\nЗагрузить его с сайта Velmora?", title),
      u"Ошибка Formeta", platform::MB_YESNO);
  if (answer != platform::IDYES) return false;
  const std::u16string folder = DownloadedTemplateFolder();
  // Still true when no folder can be had: the caller rescans, finds no such title and stops.
  if (folder.empty() || !EnsureFolder(folder, false)) return true;
  const std::u16string name = std::u16string(title) + u".rtf";
  const std::u16string target = folder + name;
  DownloadFile(name, target, 0);
  const std::string os = platform::ToOsPath(target);
  // The content decides, not the download's result: a page starting with "<html" saved under the
  // .rtf name is deleted. If no file was made, the remove has nothing to do.
  if (!BeginsAsRtf(os)) std::remove(os.c_str());
  return true;
}
