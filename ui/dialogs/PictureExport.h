#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <string_view>

#include "ui/dialogs/PictureSettings.h"

class CChart;
class CCosmoWnd;
class COstrelDC;
class CQFWnd;
class QPainter;
class QWidget;

// Pictures of the formula and the cosmogram written to files in a size the user chooses, with
// the record's name and date below them.

// Draws a window's picture at width × height pixels.
using PictureDrawer = std::function<void(QPainter& painter, int width, int height)>;

// The date label of `chart`: its local date in words with the year ("15 июля 1990 г.").
std::u16string PictureDateText(const CChart& chart);

// Makes `surface` the chosen width W by H + 2h (h the label height: the date's when it is
// shown, else the name's when that is shown and not empty, else 0), white, draws the picture
// over all of it and the labels in black over its lower band: the name at (0, H), the date
// below it or at (0, H) alone. False, the surface unchanged, when it cannot be made so large
// (or a side is 0).
bool ComposePicture(COstrelDC& surface, const stPictureSettings& settings, const CChart& chart,
                    const PictureDrawer& draw);

// Asks for the size and labels (the size dialog, which stores them under `names`) and the
// file, then writes the picture of `window` (`chart`'s record) in the format of the file's
// extension. Reports a picture that cannot be made or written; cancelling either question
// writes nothing.
void ExportPicture(QWidget& window, const stPictureSettingNames& names, const CChart& chart,
                   const PictureDrawer& draw);
// The formula window's picture ("QF Save").
void ExportFormulaPicture(CQFWnd& window);
// The cosmogram's picture ("CS Save"); its buttons and layout are put back for the screen.
void ExportCosmoPicture(CCosmoWnd& window);

// Writes `image` as a JPEG file of quality 75 to the system name `path`, through a temporary
// file; false when it could not be written.
bool SaveImageAsJpeg(const QImage& image, std::u16string_view path);
