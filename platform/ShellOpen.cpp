#include "platform/ShellOpen.h"

#include <mutex>
#include <utility>

#include "platform/MessageBox.h"

namespace platform {
namespace {

std::mutex g_openerMutex;
std::shared_ptr<ShellOpener> g_opener;

}  // namespace

std::shared_ptr<ShellOpener> SetShellOpener(std::shared_ptr<ShellOpener> opener) {
  std::lock_guard lock(g_openerMutex);
  return std::exchange(g_opener, std::move(opener));
}

bool ShellOpen(std::u16string_view url) {
  std::shared_ptr<ShellOpener> opener;
  {
    std::lock_guard lock(g_openerMutex);
    opener = g_opener;
  }
  return opener && opener->Open(url);
}

bool ShellOpenOrSay(std::u16string_view url, std::u16string_view failure) {
  if (ShellOpen(url)) return true;
  ShowMessageBox(failure, u"Velmora", MB_ICONINFORMATION);
  return false;
}

}  // namespace platform
