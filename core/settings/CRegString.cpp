/*
 * Caches one text setting, loading it at the first Get and writing it through when Set brings a
 * different text.
 */
#include "core/settings/CRegString.h"

#include "core/settings/Registry.h"

CRegString::CRegString(std::u16string_view name, std::u16string_view defaultText)
    : name_(name), default_(defaultText) {}

// The reference is to the kept text, so a later change through Set shows in it.
const std::u16string& CRegString::Get() {
  if (!loaded_) {
    value_ = RegReadString(name_, default_);
    loaded_ = true;
  }
  return value_;
}

bool CRegString::Set(std::u16string_view text) {
  if (text == value_) return false;
  RegWriteString(name_, text);
  value_ = text;
  return true;
}

const std::u16string& CRegString::Assign(std::u16string_view text) {
  Set(text);
  return Get();
}
