#pragma once

// The paper sizes of the system's paper codes.

// Width and height of a paper, tenths of a millimetre.
struct PaperSize {
  int width = 0;   // tenths of a millimetre
  int height = 0;  // tenths of a millimetre
  friend bool operator==(const PaperSize&, const PaperSize&) = default;
};

// The size of paper code `code` (inch sizes at 251 tenths of a mm per inch, rounded half up);
// A4 (2100 x 2970) for codes without an entry.
PaperSize PaperSizeForCode(int code);
