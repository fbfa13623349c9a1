#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text/BasicTextSplitter.h"

// An 8-bit (code page 1251) text cut into items at one separator character over its own copy
// of the text; double quotes always group. The items are fetched by index.
class CTextSplitterA {
 public:
  // No text, no items, separator blank.
  CTextSplitterA() = default;
  // Copies `text` without splitting: separator blank, no items.
  explicit CTextSplitterA(std::string_view text);
  // Copies `text` and splits it (see Split).
  CTextSplitterA(std::string_view text, char separator, bool keepEmpty);

  // Replaces text and items with a copy of `text` and splits it.
  void SetText(std::string_view text, char separator, bool keepEmpty);
  // Splits the held text again. A line feed separator is taken as a carriage return and CR LF
  // is one break; a tab counts as a blank separator. With `keepEmpty` two separators in a row
  // make an empty item; a leading or trailing separator never does. A double quote ends the
  // current item, separators between quotes do not split, and a double quote as the very
  // last character is left out.
  void Split(char separator, bool keepEmpty);

  // Number of items.
  int Count() const { return core_.Count(); }
  // Item `n` as a new text; empty for an index outside the items.
  std::string ItemText(int n) const { return std::string(core_.Item(n)); }
  // Item `n` inside the held text; empty for an index outside the items.
  std::string_view ItemView(int n) const { return core_.Item(n); }
  // True when item `n` exists and is not the single character "#".
  bool IsGiven(int n) const { return core_.IsGiven(n); }

  // The held text.
  const std::string& Text() const { return core_.Text(); }
  // The items in text order.
  const std::vector<TextItem>& Items() const { return core_.Items(); }
  // The separator of the last split (a line feed is kept as a carriage return).
  char Separator() const { return core_.Separator(); }

 private:
  BasicTextSplitter<char> core_;
};
