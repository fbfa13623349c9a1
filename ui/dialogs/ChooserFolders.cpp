/*
 * Picks the folder a file chooser opens in and stores the one last used.
 */
#include "ui/dialogs/ChooserFolders.h"

#include <filesystem>

#include "core/settings/AppFolders.h"
#include "core/settings/Registry.h"
#include "platform/OsPath.h"

std::u16string ChooserStartFolder(std::u16string_view stored) {
  if (!stored.empty()) {
    // With an error_code a failed lookup counts as no folder instead of throwing.
    std::error_code error;
    if (std::filesystem::is_directory(platform::ToOsPath(stored), error)) {
      return std::u16string(stored);
    }
  }
  std::u16string documents;
  if (!GetDocumentsFolder(documents)) return {};
  return documents;
}

void RememberChooserFolder(std::u16string_view setting, std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  if (slash == std::u16string_view::npos) return;
  // "/data/charts/a.ovk" stores "/data/charts/"; a path without a slash leaves the setting alone.
  RegWriteString(setting, path.substr(0, slash + 1));
}
