#include "core/store/RecordShortName.h"

#include "core/HookSlot.h"

namespace {

HookSlot<RecordShortNameHook>& Slot() {
  static HookSlot<RecordShortNameHook> slot;
  return slot;
}

}  // namespace

RecordShortNameHook SetRecordShortNameHook(RecordShortNameHook hook) {
  return Slot().Swap(std::move(hook));
}

std::u16string RecordShortName(uint32_t handle) {
  const RecordShortNameHook hook = Slot().Get();
  return hook ? hook(handle) : std::u16string();
}
