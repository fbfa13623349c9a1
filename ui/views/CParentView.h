#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <string_view>

#include "astro/viewdata/CPageScale.h"
#include "ui/blocks/CSizingOwner.h"

// What a view that owns grid tables and planet buttons answers to: the record view, the group
// table window and the calendar's day grid. Tables are named by their ids.
class CParentView : public CSizingOwner {
 public:
  ~CParentView() override = default;

  // Whether row `row` of table `table` carries a check mark.
  virtual bool IsItemChecked(int table, int row, int column);
  // A click on cell (`row`, `column`) of table `table`; `on` and `text` are the cell's state.
  virtual void OnItemClick(int table, int row, int column, bool on, std::u16string_view text);
  // A double click on a row.
  virtual void OnItemActivate(int table, int row, int column);
  // A click on a column header.
  virtual void OnColumnClick(int table, int row, int column);
  // A context menu asked for at `screen` (global pixels) for body `item` (127: no body).
  virtual void OnItemMenu(QPoint screen, int item) = 0;
  // Recompute and redraw.
  virtual void OnRefresh();

  // Conversions to the view's client pixels; the default keeps the value as it is.
  QPoint ScreenToClientPoint(QPoint screen) const override;
  QRect ScreenToClientRect(const QRect& screen) const override;
  // The view's client area; empty by default.
  QRect OwnerClientRect() const override;
  // PageScale().ScreenToPage of a client rectangle (tenths of a millimetre); none before a
  // page layout set the scale.
  std::optional<PageRect> ScreenToPage(const QRect& client) const override;
  // Marks the record modified and its layout as its own.
  void OnBlockLayoutChanged() override;

  // Clears the three state flags, as the construction leaves them; gives 0.
  int ResetStateFlags();

  // The record differs from the stored one.
  bool Modified() const { return modified_ != 0; }
  void SetModified(bool on) { modified_ = on ? 1 : 0; }
  // The formula's planet positions belong to the record.
  bool ManualPositions() const { return manualPositions_ != 0; }
  void SetManualPositions(bool on) { manualPositions_ = on ? 1 : 0; }
  // The record carries its own page layout.
  bool OwnLayout() const { return ownLayout_ != 0; }
  void SetOwnLayout(bool on) { ownLayout_ = on ? 1 : 0; }

  // Page offset (client pixels) and scale (pixels per tenth of a millimetre) of the layout.
  CPageScale& PageScale() { return pageScale_; }
  const CPageScale& PageScale() const { return pageScale_; }

 private:
  uint8_t modified_ = 0;
  uint8_t manualPositions_ = 0;
  uint8_t ownLayout_ = 0;
  CPageScale pageScale_;
};
