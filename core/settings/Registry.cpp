/*
 * Keeps single settings values in the platform store, building a fresh store object for each call,
 * so nothing is cached between calls. Flags have no form of their own: they travel as integers,
 * which the integer readers can read as well.
 */
#include "core/settings/Registry.h"

#include "platform/SettingsStore.h"

std::u16string RegReadString(std::u16string_view name, std::u16string_view defaultText) {
  std::optional<std::u16string> text = platform::SettingsStore().ReadText(name);
  return text ? std::move(*text) : std::u16string(defaultText);
}

void RegWriteString(std::u16string_view name, std::u16string_view text) {
  platform::SettingsStore().WriteText(name, text);
}

int RegReadInt(std::u16string_view name, int defaultValue) {
  return platform::SettingsStore().ReadInteger(name).value_or(defaultValue);
}

int RegReadIntWithin(std::u16string_view name, int low, int high, int defaultValue) {
  const std::optional<std::int32_t> value = platform::SettingsStore().ReadInteger(name);
  // An outside value is replaced, not clamped: with 1 to 10 and default 5, a stored 12 gives 5,
  // not 10.
  return value && *value >= low && *value <= high ? *value : defaultValue;
}

int RegWriteInt(std::u16string_view name, int value) {
  // Testing the name first leaves a failed write with one meaning, access denied.
  if (!platform::SettingsStore::IsValidName(name)) return kRegErrorInvalidName;
  return platform::SettingsStore().WriteInteger(name, value) ? 0 : kRegErrorAccessDenied;
}

bool RegReadBool(std::u16string_view name, bool defaultValue) {
  const std::optional<std::int32_t> value = platform::SettingsStore().ReadInteger(name);
  return value ? *value != 0 : defaultValue;
}

void RegWriteBool(std::u16string_view name, bool flag) {
  platform::SettingsStore().WriteInteger(name, flag ? 1 : 0);
}
