/*
 * Scales pixel sizes from 96 DPI to the screen's resolution with a rounding 64-bit multiply and
 * divide.
 */
#include "core/settings/DisplayScale.h"

#include <cstdint>
#include <limits>

#include "platform/ScreenDpi.h"

namespace {

int Scaled(int pixels, int dpi) { return dpi == 96 ? pixels : MulDiv(pixels, dpi, 96); }

}  // namespace

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(a) * b;
  std::int64_t divisor = c;
  // Moving the sign to the product lets the product alone decide the rounding direction.
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  const std::int64_t half = divisor / 2;
  // Division truncates towards zero, so half the divisor is added away from zero first: 5 × 144 /
  // 96 is (720 + 48) / 96 = 8, and -5 gives -8.
  const std::int64_t result = (product >= 0 ? product + half : product - half) / divisor;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
    return -1;
  }
  return static_cast<int>(result);
}

int ScaleDpi(int pixels) { return Scaled(pixels, platform::CurrentScreenDpi().y); }

int DpiScaleX(int pixels) { return Scaled(pixels, platform::CurrentScreenDpi().x); }

int ScaleDpiX(int pixels) { return DpiScaleX(pixels); }
