#include "astro/viewdata/CPageScale.h"

namespace {

int32_t ToPage(int32_t screen, int32_t offset, float scale) {
  return static_cast<int32_t>(static_cast<float>(screen - offset) / scale);
}

int32_t ToScreen(int32_t page, int32_t offset, float scale) {
  return static_cast<int32_t>(static_cast<float>(page) * scale) + offset;
}

}  // namespace

PageRect CPageScale::ScreenToPage(const PageRect& screen) const {
  return {ToPage(screen.Left, OffsetX, Scale), ToPage(screen.Top, OffsetY, Scale),
          ToPage(screen.Right, OffsetX, Scale), ToPage(screen.Bottom, OffsetY, Scale)};
}

PageRect CPageScale::PageToScreen(const PageRect& page) const {
  return {ToScreen(page.Left, OffsetX, Scale), ToScreen(page.Top, OffsetY, Scale),
          ToScreen(page.Right, OffsetX, Scale), ToScreen(page.Bottom, OffsetY, Scale)};
}
