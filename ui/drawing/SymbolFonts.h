#pragma once

#include <QStringList>
#include <string_view>

// The fonts the program draws with: DejaVu Sans, Noto Sans Symbols and Noto Sans Symbols2 are
// embedded in the program; the symbol font tries them in that order.

// The face name by which settings and font lists ask for the symbol font.
inline constexpr std::u16string_view kSymbolFace = u"Velmora";

// Adds the embedded fonts to the application's font database, once; true when all three are
// there. False while no QGuiApplication exists (nothing is kept then: a later call loads).
bool LoadSymbolFonts();
// Starts LoadSymbolFonts on a worker thread, so that the first window finds the fonts added or
// waits in LoadSymbolFonts only for the rest; nothing when started before or without a
// QGuiApplication.
void StartLoadingSymbolFonts();
// Waits until the worker of StartLoadingSymbolFonts has ended, which LoadSymbolFonts does not
// when the caller added the fonts first; at once when none runs. The application outlives it.
void WaitForSymbolFontsWorker();

// The families of the symbol font, in the order they are tried.
QStringList SymbolFamilies();

// Makes the faces that the windows name draw with the fonts that ship: "Tahoma" and
// "MS Shell Dlg" with DejaVu Sans, "Arial" with Liberation Sans.
void InstallFontSubstitutions();
