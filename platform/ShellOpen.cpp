#include "platform/ShellOpen.h"

#include <mutex>
#include <utility>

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

}  // namespace platform
