#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/blocks/PlanetButtonFace.h"

class QPainter;

// The last picture of one planet button's face on a raster image: the pixels under it before it
// was drawn and after. Drawing the same face at the same device place over the same pixels
// copies the picture back instead of drawing it, so the result is the drawing's to the bit.
class PlanetFaceCache {
 public:
  // Everything a face's pixels depend on besides the pixels under it.
  struct Key {
    PlanetButtonFace Face;      // what the button shows
    double Size = 0;            // side of the button, device pixels
    double Dpi = 0;             // horizontal dots per inch of the device
    double Left = 0;            // left of the button's square on the device, pixels
    double Top = 0;             // top of the button's square on the device, pixels
    double FontUnits = 0;       // side the fonts were made for, pixels at 96 dots per inch
    bool PrintMode = false;     // drawn for a printer or a picture
    bool MonochromeJob = false; // a monochrome print job runs
    bool ClassicFormat = false; // the formula is drawn in the classic format
    bool MarkAllowed = false;   // the extra mark may be drawn
    int Hints = 0;              // the painter's render hints
    int Format = 0;             // QImage::Format of the device
    double PixelRatio = 1;      // device pixel ratio of the device
    bool operator==(const Key&) const = default;
  };

  // Draws the face with `draw`, or copies the kept picture back when `key` and the device
  // pixels under `bounds` (logical pixels of the painter, covering every pixel `draw` may change)
  // are those of the last drawing. Only an unscaled raster painter on an image, drawing over
  // with full opacity and `bounds` wholly inside its clip, keeps or copies a picture; any other
  // painter just draws.
  void Draw(QPainter& painter, Key key, const QRectF& bounds, const std::function<void()>& draw);

  // Forgets the kept picture.
  void Clear();

  // Drawings answered by a copy so far.
  int64_t Copies() const { return copies_; }

 private:
  std::optional<Key> key_;    // of the kept picture
  QRect rect_;                // device pixels the picture covers
  std::vector<uint8_t> before_;
  std::vector<uint8_t> after_;
  int64_t copies_ = 0;
};
