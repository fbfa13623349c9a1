#pragma once

#include <string_view>

#include "core/settings/CRegDword.h"
#include "core/settings/CRegString.h"

// The largest font size a font setting keeps, points (the font chooser's own limit).
inline constexpr int kMaxFontPoints = 512;

// A font setting: the face in the text value "<base>_Face" and the size in points in the
// integer value "<base>_Size" (default 8; a size outside 1 .. kMaxFontPoints reads as 8).
class CRegFont {
 public:
  // Binds the two values of `baseName`; `defaultFace` stands in for a missing face.
  CRegFont(std::u16string_view baseName, std::u16string_view defaultFace);

  // The face setting.
  CRegString& Face() { return face_; }

  // The size setting, in points.
  CRegDword& Size() { return size_; }

  // Lets the user choose a font, starting from the stored face and size; when the user
  // confirms, both are stored and the result is true. A cancel changes nothing.
  bool Choose();

 private:
  CRegString face_;
  CRegDword size_;
};
