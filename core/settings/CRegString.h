#pragma once

#include <string>
#include <string_view>

// A text setting bound to one stored value, read once and then kept.
class CRegString {
 public:
  // Binds the value `name`; `defaultText` stands in when it is missing. Nothing is read yet.
  CRegString(std::u16string_view name, std::u16string_view defaultText);

  // The setting's text, read from the store on the first call only.
  const std::u16string& Get();

  // Stores `text` and keeps it when it differs from the kept text; true when it did.
  bool Set(std::u16string_view text);

  // Set, then Get.
  const std::u16string& Assign(std::u16string_view text);

  // The text, through Get.
  operator const std::u16string&() { return Get(); }

 private:
  std::u16string value_;
  std::u16string name_;
  std::u16string default_;
  bool loaded_ = false;
};
