#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>

// The cosmogram's background picture, drawn at build time and embedded in the program.

// Side of the embedded picture, pixels.
inline constexpr int kWheelPictureSide = 1200;

// Colours of the picture, 0xAARRGGBB.
inline constexpr unsigned kWheelDiscColour = 0xFFFBFAF4;  // inside the ring circle
// Band sector tint of element 0 fire, 1 earth, 2 air, 3 water.
unsigned WheelElementColour(int element);

// Angle of the middle of sign `sign` (0 Aries), radians: 285° + 30° × sign, a point at radius R
// lying R × (sin, cos) of it from the centre (y downwards).
double WheelSignAngle(int sign);

// The square of the glyph of `sign` in a picture of `side` pixels (where its tooltip sits).
QRectF WheelSignSquare(int sign, int side);

// Draws the picture at `side` × `side` pixels: the element band, the pale disc inside the ring
// circle and the sign glyphs in `glyphFamily`; the corners outside the band stay white.
QImage DrawWheelPicture(int side, const QString& glyphFamily);
