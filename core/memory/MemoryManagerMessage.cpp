/*
 * Passes a message on under the shared caption, with the OK button flag joined to the icon.
 */
#include "core/memory/MemoryManagerMessage.h"

#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"

void ShowMemoryManagerMessage(std::u16string_view text, unsigned icon) {
  ShowMessageOutsideStoreLock(text, kMemoryManagerCaption, platform::MB_OK | icon);
}
