#pragma once

#include <string_view>

// Caption of every box of the memory manager.
inline constexpr std::u16string_view kMemoryManagerCaption = u"Сообщение Vesk Memory Manager";

// Shows a memory manager box (caption above, `icon` one of the platform's MB_ICON flags); while
// the calling thread holds the store lock the box waits for its release.
void ShowMemoryManagerMessage(std::u16string_view text, unsigned icon);
