/*
 * Combines a text setting and an integer setting under one base name and lets the user edit both
 * in the platform's font chooser.
 */
#include "core/settings/CRegFont.h"

#include <string>

#include "core/settings/SettingNames.h"
#include "platform/FontChooser.h"

namespace {

std::u16string Joined(std::u16string_view base, std::u16string_view suffix) {
  std::u16string name(base);
  name += suffix;
  return name;
}

}  // namespace

CRegFont::CRegFont(std::u16string_view baseName, std::u16string_view defaultFace)
    : face_(Joined(baseName, kRegFaceSuffix), defaultFace),
      size_(Joined(baseName, kRegSizeSuffix), 1, kMaxFontPoints) {}

bool CRegFont::Choose() {
  platform::FontChoice initial;
  // These Gets also load both settings, so the Sets below compare with the stored values and write
  // just what changed.
  initial.face = face_.Get();
  initial.points = size_.Get();
  const std::optional<platform::FontChoice> chosen = platform::ChooseFont(initial);
  if (!chosen) return false;
  face_.Set(chosen->face);
  size_.Set(chosen->points);
  return true;
}
