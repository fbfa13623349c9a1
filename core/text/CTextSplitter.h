#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/text/BasicTextSplitter.h"

// A UTF-16 text cut into items at one separator character over its own copy of the text:
// ";"-separated records, "|" lists, lines of a whole file (line feed as separator) and the
// blank-separated parts of a date. A lone "#" item marks an absent value.
class CTextSplitter {
 public:
  // No text, no items, separator blank.
  CTextSplitter() = default;
  // Copies `text` and splits it (see Split).
  CTextSplitter(std::u16string_view text, char16_t separator, bool keepEmpty, bool quotes);

  // Copies `text` and splits it skipping a leading byte-order mark.
  void InitSkipBom(std::u16string_view text, char16_t separator, bool keepEmpty,
                   bool quotes = true);
  // Copies `text` without splitting: separator blank, no items.
  void InitUnsplit(std::u16string_view text);
  // Replaces text and items with a copy of `text` and splits it.
  void SetText(std::u16string_view text, char16_t separator, bool keepEmpty, bool quotes);
  // Replaces text and items and splits skipping a leading byte-order mark.
  void SetTextSkipBom(std::u16string_view text, char16_t separator, bool keepEmpty,
                      bool quotes = true);

  // Splits the held text again. A line feed separator is taken as a carriage return and CR LF
  // is one break; a tab counts as a blank separator. With `keepEmpty` two separators in a row
  // make an empty item; a leading or trailing separator never does. With `quotes` a double
  // quote ends the current item, separators between quotes do not split, and a double quote
  // as the very last character is left out.
  void Split(char16_t separator, bool keepEmpty, bool quotes);
  // Splits the held text again, starting after a leading U+FEFF.
  void SplitSkipBom(char16_t separator, bool keepEmpty, bool quotes);

  // Appends one item (offset and length in characters); throws std::invalid_argument when it
  // does not lie inside the text.
  void AddItem(int offset, int length);

  // Drops item `index` (the held text stays); nothing for an index outside the items.
  void RemoveItem(int index) { core_.RemoveItem(index); }

  // Number of items.
  int Count() const { return core_.Count(); }
  // Replaces `out` with item `index`; empty for an index outside the items.
  void GetItem(int index, std::u16string& out) const;
  // Item `index` as a new text; empty for an index outside the items.
  std::u16string GetItem(int index) const { return std::u16string(core_.Item(index)); }
  // Item `index` inside the held text; empty for an index outside the items.
  std::u16string_view ItemView(int index) const { return core_.Item(index); }
  // True when item `index` exists and is not the single character "#".
  bool HasValue(int index) const { return core_.IsGiven(index); }

  // The held text.
  const std::u16string& Text() const { return core_.Text(); }
  // The held text from the first item's offset on; empty without items.
  std::u16string TextFromFirstItem() const;
  // The items in text order.
  const std::vector<TextItem>& Items() const { return core_.Items(); }
  // The separator of the last split (a line feed is kept as a carriage return).
  char16_t Separator() const { return core_.Separator(); }

 private:
  BasicTextSplitter<char16_t> core_;
};
