#pragma once

#include <memory>

// Where the main frame takes the symbol fonts from: the embedded fonts, or the installed ones.
class SymbolFontSource {
 public:
  virtual ~SymbolFontSource() = default;
  // Adds the embedded fonts to the application; true when they are all there.
  virtual bool LoadEmbedded() = 0;
  // True when the symbol font families are installed on the machine.
  virtual bool InstalledFamiliesPresent() = 0;
};

// The program's embedded fonts (LoadSymbolFonts) and the font database of the application.
std::shared_ptr<SymbolFontSource> EmbeddedSymbolFontSource();
