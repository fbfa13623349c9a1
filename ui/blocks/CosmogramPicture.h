#pragma once

#include <QImage>
#include <string_view>

// The background picture of the cosmogram wheel.

// The picture embedded in the program (resource 32874), decoded once a run; a null image when
// it does not load.
QImage EmbeddedCosmogramPicture();
// Starts decoding the embedded picture on a worker thread, so that the first wheel finds it
// ready or waits only for the rest; nothing when it was started before.
void StartDecodingCosmogramPicture();

// "Cosmo.png" of `programFolder` (which ends with "/") when it loads, else the embedded
// picture; a null image when neither loads.
QImage LoadCosmogramPicture(std::u16string_view programFolder);

// `picture` drawn smoothly over the whole of a white `side` × `side` pixel image in `format`, as
// the wheel starts; scaled once per picture, side and format (the last few are kept).
QImage WheelBackground(const QImage& picture, int side, QImage::Format format);
