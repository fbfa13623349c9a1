#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

#include "astro/viewdata/CPageScale.h"

// What a page block needs of the record view that owns it: coordinate conversions, the page
// units and the marks a finished change of the layout sets. Rectangles are QRect with
// width() and height() as sizes (pixels unless named page units).
class CSizingOwner {
 public:
  virtual ~CSizingOwner() = default;

  // A point in global pixels as the owner's client pixels.
  virtual QPoint ScreenToClientPoint(QPoint screen) const = 0;

  // A rectangle in global pixels as the owner's client pixels.
  virtual QRect ScreenToClientRect(const QRect& screen) const = 0;

  // The owner's client area, pixels (left and top 0).
  virtual QRect OwnerClientRect() const = 0;

  // A rectangle of the owner's client pixels in page units (tenths of a millimetre): less the
  // page offset, divided by the page scale, truncated (CPageScale::ScreenToPage); none while
  // no page layout has set the scale.
  virtual std::optional<PageRect> ScreenToPage(const QRect& client) const = 0;

  // A block was moved or resized by the user: the record is marked modified and its layout as
  // its own (the block itself marks the global record base and the main frame's record list).
  virtual void OnBlockLayoutChanged() = 0;
};
