#pragma once

#include <climits>
#include <string>
#include <string_view>

// An integer setting bound to one stored value, read once and then kept.
class CRegDword {
 public:
  // Binds the value `name` with the default 8 (a font size in points); a stored value outside
  // `low` .. `high` reads as the default. Nothing is read yet.
  explicit CRegDword(std::u16string_view name, int low = INT_MIN, int high = INT_MAX);

  // The setting's integer, read from the store on the first call only.
  int Get();

  // Stores `value` and keeps it when it differs from the kept integer; true when it did.
  bool Set(int value);

  // Set, then Get.
  int Assign(int value);

  // The integer, through Get.
  operator int() { return Get(); }

 private:
  int value_ = 0;
  int default_ = 8;
  int low_;
  int high_;
  std::u16string name_;
  bool loaded_ = false;
};
