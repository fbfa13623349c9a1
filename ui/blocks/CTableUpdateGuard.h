#pragma once

#include <span>

#include "ui/blocks/CTableWindow.h"

// Holds the redraws of a few tables back while they are filled: each is drawn at most once,
// when the guard ends.
class CTableUpdateGuard {
 public:
  // Begins an update of every table of `tables`, which outlive the guard.
  explicit CTableUpdateGuard(std::span<CTableWindow> tables) : tables_(tables) {
    for (CTableWindow& table : tables_) table.BeginUpdate();
  }
  // Begins an update of `table` alone.
  explicit CTableUpdateGuard(CTableWindow& table) : CTableUpdateGuard(std::span(&table, 1)) {}
  // Ends the updates; the tables whose redraws were held back are drawn now, together.
  ~CTableUpdateGuard() { CTableWindow::EndUpdates(tables_); }
  CTableUpdateGuard(const CTableUpdateGuard&) = delete;
  CTableUpdateGuard& operator=(const CTableUpdateGuard&) = delete;

 private:
  std::span<CTableWindow> tables_;
};
