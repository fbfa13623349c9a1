#pragma once

#include <cstdint>

// A rectangle by its edges; right and bottom are exclusive.
struct PageRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

// The scaling between the page (tenths of a millimetre) and the view's screen picture of it.
class CPageScale {
 public:
  // A screen rectangle (view client pixels) in page units: less the offset, divided by the
  // scale, truncated.
  PageRect ScreenToPage(const PageRect& screen) const;
  // A page rectangle (tenths of a mm) on the screen: times the scale, truncated, plus the offset.
  PageRect PageToScreen(const PageRect& page) const;
  // Whether a page layout has set the scale (a zero scale converts nothing).
  bool IsSet() const { return Scale > 0.0f; }

  int32_t OffsetX = 0;  // screen x of the page's printable origin, pixels
  int32_t OffsetY = 0;  // screen y of the page's printable origin, pixels
  float Scale = 0.0f;   // screen pixels per tenth of a millimetre
};
