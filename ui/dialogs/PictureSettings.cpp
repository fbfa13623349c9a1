/*
 * Turns the settings of a saved picture into two "|"-separated texts and back. Loading passes a
 * size text and a label text through one reader each, which replaces or clamps values out of
 * range, so a hand-edited setting still gives usable numbers. Storing writes the same fields in
 * the same order, so readers and formatters must change together.
 */
#include "ui/dialogs/PictureSettings.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/settings/CRegFont.h"
#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/CTextSplitter.h"
#include "core/text/Format.h"
#include "core/text/NumberReaders.h"
#include "ui/app/PrintFlags.h"

namespace {

// The widest and tallest picture a file can hold, pixels.
constexpr int kMaxPictureSide = 65535;

// A character that is not there counts as off: with "1" the first flag is true and the others
// false.
bool FlagAt(std::u16string_view item, size_t index) {
  return index < item.size() && item[index] == u'1';
}

}  // namespace

stPictureSettingNames FormulaPictureSettings() { return {kRegQFSave, kRegQFSaveLabel}; }

stPictureSettingNames CosmoPictureSettings() { return {kRegCSSave, kRegCSSaveLabel}; }

void ReadPictureSize(std::u16string_view text, stPictureSettings& settings) {
  const std::array<int, 4> values = ParseRectText(text);
  // An unknown mode falls back to 0 while the other numbers move to the nearest limit: 7, 70000,
  // 300, 120 become mode 0, 65535 × 300 pixels, quality 100.
  settings.sizeMode = values[0] >= 0 && values[0] <= 2 ? values[0] : 0;
  settings.width = std::clamp(values[1], 0, kMaxPictureSide);
  settings.height = std::clamp(values[2], 0, kMaxPictureSide);
  settings.quality = std::clamp(values[3], 0, 100);
}

void ReadPictureLabel(std::u16string_view text, stPictureSettings& settings) {
  const CTextSplitter items(text, u'|', true, false);
  if (items.HasValue(0)) {
    const std::u16string_view flags = items.ItemView(0);
    settings.showName = FlagAt(flags, 0);
    settings.showDate = FlagAt(flags, 1);
    settings.thirdLabel = FlagAt(flags, 2);
  } else {
    // thirdLabel keeps the value the caller had, which is false for the fresh struct of
    // LoadPictureSettings.
    settings.showName = false;
    settings.showDate = false;
  }
  settings.face = items.HasValue(1) ? items.GetItem(1) : u"Arial";
  size_t end = 0;
  const int64_t points = items.HasValue(2) ? ParseIntW(items.ItemView(2), end) : 8;
  // The range is tested on the 64-bit value, before narrowing, so a huge number cannot wrap into a
  // valid size.
  settings.points = points >= 1 && points <= kMaxFontPoints ? int(points) : 8;
  const std::u16string_view style = items.HasValue(3) ? items.ItemView(3) : u"";
  settings.bold = FlagAt(style, 0);
  settings.italic = FlagAt(style, 1);
}

std::u16string PictureSizeText(const stPictureSettings& settings) {
  return FormatRectText(settings.sizeMode, settings.width, settings.height, settings.quality);
}

std::u16string PictureLabelText(const stPictureSettings& settings) {
  return FormatText(u"%d%d%d|%s|%d|%d%d", int(settings.showName), int(settings.showDate),
                    int(settings.thirdLabel), settings.face, settings.points, int(settings.bold),
                    int(settings.italic));
}

stPictureSettings LoadPictureSettings(const stPictureSettingNames& names) {
  stPictureSettings settings;
  ReadPictureSize(RegReadString(names.size, u"0|0|0|90"), settings);
  ReadPictureLabel(RegReadString(names.label, u"000|Arial|8|00"), settings);
  return settings;
}

void StorePictureSettings(const stPictureSettingNames& names, const stPictureSettings& settings) {
  RegWriteString(names.size, PictureSizeText(settings));
  RegWriteString(names.label, PictureLabelText(settings));
}
