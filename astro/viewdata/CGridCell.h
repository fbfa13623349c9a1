#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One cell of a grid table: a text and the cell's own colours (0x00BBGGRR). Equal text and
// fill colours mean that the grid draws the cell in its own colours.
class CGridCell {
 public:
  // Copies `text`.
  void SetText(std::u16string_view text);
  // A text of the one character `c`.
  void SetChar(char16_t c);
  // Empties the text and sets the colours and the flag to 0.
  void Clear();
  // Stores the fill colour of the cell's rectangle and the colour of its text.
  void SetColors(uint32_t fill, uint32_t text);
  // Both colours 0: the grid's own colours apply again.
  void ResetColors();
  // True when the cell has colours of its own (text colour differs from fill colour).
  bool HasOwnColors() const { return TextColor != FillColor; }

  std::u16string Text;     // the cell's text
  uint32_t TextColor = 0;  // colour of the text, 0x00BBGGRR
  uint32_t FillColor = 0;  // colour of the rectangle, 0x00BBGGRR
  int32_t Flag = 0;        // a value kept with the cell
};
