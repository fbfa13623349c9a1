#pragma once

// Pixel sizes designed for a 96-DPI screen, scaled to the screen's logical resolution (read
// once, see platform/ScreenDpi.h).

// a × b / c rounded to the nearest whole, halves away from zero, computed in 64 bits; -1 when
// c is 0 or the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// `pixels` at 96 DPI scaled by the screen's vertical resolution; unchanged at 96.
int ScaleDpi(int pixels);

// `pixels` at 96 DPI scaled by the screen's horizontal resolution; unchanged at 96.
int DpiScaleX(int pixels);

// The same as DpiScaleX.
int ScaleDpiX(int pixels);
