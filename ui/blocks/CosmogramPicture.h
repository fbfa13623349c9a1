#pragma once

#include <QImage>
#include <string_view>

// The background picture of the cosmogram wheel.

// The picture embedded in the program (resource 32874), read in place: nothing to decode; a
// null image when it is missing.
QImage EmbeddedCosmogramPicture();
// Maps the embedded picture's pages in on a worker thread, so that the first wheel drawn from
// it does not wait for them; nothing when it was started before.
void StartReadingCosmogramPicture();

// "Cosmo.png" of `programFolder` (which ends with "/") when it loads, else the embedded
// picture; a null image when neither loads.
QImage LoadCosmogramPicture(std::u16string_view programFolder);

// `picture` drawn smoothly over the whole of a white `side` × `side` pixel image in `format`, as
// the wheel starts; scaled once per picture, side and format (the last few are kept).
QImage WheelBackground(const QImage& picture, int side, QImage::Format format);
