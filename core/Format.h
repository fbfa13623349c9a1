#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

// printf-style formatting of UTF-16 texts without the C runtime or any locale.
//
// Conversions d i u o x X c s f F e E g G %, flags "- + space 0 #", width and precision
// (also "*"), length modifiers h hh l ll z j I64 (accepted and ignored: each argument
// carries its own type). "%s" takes a UTF-16 text, "%c" a UTF-16 unit or an integer code.
// A conversion without a fitting argument writes nothing for itself.

// One argument of a formatting call.
class FormatArg {
 public:
  enum class Kind { kSigned, kUnsigned, kDouble, kText, kChar };

  template <class T>
    requires(std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool>)
  FormatArg(T value) : kind_(Kind::kSigned), signed_(value) {}
  template <class T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
             !std::is_same_v<T, char16_t>)
  FormatArg(T value) : kind_(Kind::kUnsigned), unsigned_(value) {}
  FormatArg(bool value) : kind_(Kind::kSigned), signed_(value ? 1 : 0) {}
  FormatArg(double value) : kind_(Kind::kDouble), double_(value) {}
  FormatArg(float value) : kind_(Kind::kDouble), double_(value) {}
  FormatArg(char16_t value) : kind_(Kind::kChar), unsigned_(value) {}
  FormatArg(std::u16string_view value) : kind_(Kind::kText), text_(value) {}
  FormatArg(const std::u16string& value) : kind_(Kind::kText), text_(value) {}
  FormatArg(const char16_t* value)
      : kind_(Kind::kText), text_(value ? std::u16string_view(value) : std::u16string_view()) {}

  Kind kind() const { return kind_; }
  int64_t AsSigned() const { return kind_ == Kind::kSigned ? signed_ : int64_t(unsigned_); }
  uint64_t AsUnsigned() const { return kind_ == Kind::kSigned ? uint64_t(signed_) : unsigned_; }
  double AsDouble() const { return double_; }
  std::u16string_view AsText() const { return text_; }

 private:
  Kind kind_;
  union {
    int64_t signed_;
    uint64_t unsigned_;
    double double_;
  };
  std::u16string_view text_;
};

// The decimal mark written by the floating-point conversions.
enum class DecimalMark { kPoint, kComma };

// Formats `pattern` with `args`; numbers as in the "C" locale or with a decimal comma.
std::u16string FormatTextArgs(std::u16string_view pattern, std::initializer_list<FormatArg> args,
                              DecimalMark mark = DecimalMark::kPoint);

// Formats with the "C" locale's decimal point.
template <class... Args>
std::u16string FormatText(std::u16string_view pattern, const Args&... args) {
  return FormatTextArgs(pattern, {FormatArg(args)...}, DecimalMark::kPoint);
}

// Formats with the decimal comma, the Russian way of showing numbers.
template <class... Args>
std::u16string FormatTextComma(std::u16string_view pattern, const Args&... args) {
  return FormatTextArgs(pattern, {FormatArg(args)...}, DecimalMark::kComma);
}
