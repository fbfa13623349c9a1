#include "astro/viewdata/CGridCell.h"

void CGridCell::SetText(std::u16string_view text) { Text.assign(text); }

void CGridCell::SetChar(char16_t c) { Text.assign(1, c); }

void CGridCell::Clear() {
  Text.clear();
  TextColor = 0;
  FillColor = 0;
  Flag = 0;
}

void CGridCell::SetColors(uint32_t fill, uint32_t text) {
  FillColor = fill;
  TextColor = text;
}

void CGridCell::ResetColors() {
  FillColor = 0;
  TextColor = 0;
}
