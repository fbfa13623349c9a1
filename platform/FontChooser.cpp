/*
 * Keeps one process-wide font chooser behind a mutex and forwards questions to it.
 */
#include "platform/FontChooser.h"

#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_chooserMutex;
std::shared_ptr<FontChooser> g_chooser;

}  // namespace

std::shared_ptr<FontChooser> SetFontChooser(std::shared_ptr<FontChooser> chooser) {
  std::lock_guard lock(g_chooserMutex);
  return std::exchange(g_chooser, std::move(chooser));
}

std::optional<FontChoice> ChooseFont(const FontChoice& initial) {
  std::shared_ptr<FontChooser> chooser;
  {
    std::lock_guard lock(g_chooserMutex);
    // The copied pointer keeps the chooser alive if another thread replaces it during the
    // question.
    chooser = g_chooser;
  }
  if (!chooser) return std::nullopt;
  return chooser->Choose(initial);
}

}  // namespace platform
