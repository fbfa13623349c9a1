/*
 * Keeps one integer setting in memory and writes changes through to the store. A Set before the
 * first Get leaves `loaded_` false, so that Get still reads the store and applies the range.
 */
#include "core/settings/CRegDword.h"

#include "core/settings/Registry.h"

CRegDword::CRegDword(std::u16string_view name, int low, int high)
    : low_(low), high_(high), name_(name) {}

int CRegDword::Get() {
  if (!loaded_) {
    value_ = RegReadIntWithin(name_, low_, high_, default_);
    loaded_ = true;
  }
  return value_;
}

bool CRegDword::Set(int value) {
  if (value == value_) return false;
  RegWriteInt(name_, value);
  value_ = value;
  return true;
}

int CRegDword::Assign(int value) {
  Set(value);
  return Get();
}
