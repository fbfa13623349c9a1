#include "core/DownloadAddress.h"

#include "core/settings/Registry.h"
#include "core/text/Format.h"
#include "platform/Http.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"

bool AddressIsSet(std::u16string_view setting) {
  return platform::IsHttpsUrl(platform::Utf16ToUtf8(RegReadString(setting, u"")));
}

std::u16string AddressMissingText(std::u16string_view setting) {
  return FormatText(
      u"Адрес не задан: впишите адрес https:// в настройку \"%s\" файла настроек\n%s",
      std::u16string(setting), platform::SettingsStore().FilePath());
}
