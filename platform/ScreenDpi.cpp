#include "platform/ScreenDpi.h"

#include <mutex>
#include <optional>
#include <utility>

namespace platform {
namespace {

std::mutex g_dpiMutex;
std::function<ScreenDpi()> g_source;
std::optional<ScreenDpi> g_read;

}  // namespace

void SetScreenDpiSource(std::function<ScreenDpi()> source) {
  std::lock_guard lock(g_dpiMutex);
  g_source = std::move(source);
}

ScreenDpi CurrentScreenDpi() {
  std::lock_guard lock(g_dpiMutex);
  if (!g_read) {
    ScreenDpi dpi = g_source ? g_source() : ScreenDpi{};
    if (dpi.x <= 0) dpi.x = 96;
    if (dpi.y <= 0) dpi.y = 96;
    g_read = dpi;
  }
  return *g_read;
}

void ResetScreenDpi() {
  std::lock_guard lock(g_dpiMutex);
  g_read.reset();
}

}  // namespace platform
