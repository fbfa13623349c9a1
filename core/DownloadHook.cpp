#include "core/DownloadHook.h"

#include "core/HookSlot.h"

namespace {

HookSlot<DownloadHook>& Slot() {
  static HookSlot<DownloadHook> slot;
  return slot;
}

}  // namespace

DownloadHook SetDownloadHook(DownloadHook hook) { return Slot().Swap(std::move(hook)); }

int DownloadFile(std::u16string_view remoteName, std::u16string_view targetPath, uint32_t size) {
  const DownloadHook hook = Slot().Get();
  return hook ? hook(remoteName, targetPath, size) : 1;
}
