#pragma once

#include <string>
#include <string_view>

// How a picture of the formula or the cosmogram is made: its size, quality and labels, kept
// in two settings per picture ("QF Save" and "QF Save Label", "CS Save" and "CS Save Label").
struct stPictureSettings {
  int sizeMode = 0;              // 0 the window's size, 1 by width, 2 by height
  int width = 0;                 // pixels
  int height = 0;                // pixels
  int quality = 90;              // JPEG quality, percent
  bool showName = false;         // the record's name below the picture
  bool showDate = false;         // the record's date below the picture
  bool thirdLabel = false;       // kept and written back, never drawn
  std::u16string face = u"Arial";  // label font face
  int points = 8;                // label font size, points
  bool bold = false;             // label font bold
  bool italic = false;           // label font italic
};

// The settings of one picture: "QF Save" / "CS Save" and their label settings.
struct stPictureSettingNames {
  std::u16string_view size;
  std::u16string_view label;
};
// The formula's and the cosmogram's setting names.
stPictureSettingNames FormulaPictureSettings();
stPictureSettingNames CosmoPictureSettings();

// Size mode, width, height and quality of "%d|%d|%d|%d" (missing items 0) into `settings`: a
// size mode other than 0, 1, 2 is 0, the sides are kept within 0 .. 65535 and the quality
// within 0 .. 100.
void ReadPictureSize(std::u16string_view text, stPictureSettings& settings);
// The label setting "%d%d%d|%s|%d|%d%d" into `settings`: an item missing or "#" is absent (no
// name or date label; face "Arial"; size 8; neither bold nor italic); a flag not written is 0;
// a size outside 1 .. kMaxFontPoints is 8.
void ReadPictureLabel(std::u16string_view text, stPictureSettings& settings);
// The two texts as they are stored.
std::u16string PictureSizeText(const stPictureSettings& settings);
std::u16string PictureLabelText(const stPictureSettings& settings);

// The stored settings of `names` (defaults "0|0|0|90" and "000|Arial|8|00").
stPictureSettings LoadPictureSettings(const stPictureSettingNames& names);
// Stores `settings` under `names`.
void StorePictureSettings(const stPictureSettingNames& names, const stPictureSettings& settings);
