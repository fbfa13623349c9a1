#include "ui/dialogs/PictureSettings.h"

#include <array>

#include "core/settings/Registry.h"
#include "core/settings/SettingNames.h"
#include "core/text/CTextSplitter.h"
#include "core/text/Format.h"
#include "core/text/NumberReaders.h"
#include "ui/app/PrintFlags.h"

namespace {

bool FlagAt(std::u16string_view item, size_t index) {
  return index < item.size() && item[index] == u'1';
}

}  // namespace

stPictureSettingNames FormulaPictureSettings() { return {kRegQFSave, kRegQFSaveLabel}; }

stPictureSettingNames CosmoPictureSettings() { return {kRegCSSave, kRegCSSaveLabel}; }

void ReadPictureSize(std::u16string_view text, stPictureSettings& settings) {
  const std::array<int, 4> values = ParseRectText(text);
  settings.sizeMode = values[0];
  settings.width = values[1];
  settings.height = values[2];
  settings.quality = values[3];
}

void ReadPictureLabel(std::u16string_view text, stPictureSettings& settings) {
  const CTextSplitter items(text, u'|', true, false);
  if (items.HasValue(0)) {
    const std::u16string_view flags = items.ItemView(0);
    settings.showName = FlagAt(flags, 0);
    settings.showDate = FlagAt(flags, 1);
    settings.thirdLabel = FlagAt(flags, 2);
  } else {
    settings.showName = false;
    settings.showDate = false;
  }
  settings.face = items.HasValue(1) ? items.GetItem(1) : u"Arial";
  size_t end = 0;
  settings.points = items.HasValue(2) ? int(ParseIntW(items.ItemView(2), end)) : 8;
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
