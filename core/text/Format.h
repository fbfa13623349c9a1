#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

// printf-style formatting of UTF-16 texts without the C runtime or any locale.
//
// Directives: %[flags][width][.precision][length]conversion.
// - Conversions d i u o x X c s f F e E g G %; flags "- + space 0 #"; width and precision as
//   digits or "*" (taken from the next argument; a negative width means "-", a negative
//   precision means none). Width and precision are capped at kFormatMaxField.
// - Length modifiers h hh l ll z j I64 are accepted and ignored: each argument carries its own
//   type, so "%x" of the int -1 gives "ffffffff" and of the int64_t -1 "ffffffffffffffff".
// - Width and the precision of "%s" count UTF-16 units; "%.Ns" never splits a surrogate pair
//   (it keeps one unit less instead).
// - "%s" takes a UTF-16 text (string, view or zero-terminated pointer; a null pointer is the
//   empty text). "%c" takes a UTF-16 unit or an integer code: 0..0xFFFF is written as that
//   unit, 0x10000..0x10FFFF as a surrogate pair, anything else as U+FFFD.
// - Numbers convert among themselves: the integer conversions and "%c" truncate a floating
//   argument toward zero (saturating at -2^63 and 2^64 - 1, NaN gives 0); the floating
//   conversions take an integer as its double value. A floating argument counts as 64 bits
//   for "%u", "%o", "%x" and "%X".
// - Numbers are written as in the "C" locale ("inf", "-nan", "1e+05" ...); the comma form
//   writes "," where the floating conversions write the decimal point.
// - A conversion whose argument is missing or does not fit (a text for a number, a number for
//   "%s") writes nothing, not even padding; the argument, when present, is still used up.
//   Arguments beyond the directives are ignored. A malformed directive is written as it
//   stands and takes no argument.

// Largest width or precision honoured, in UTF-16 units or digits; larger values are clamped.
inline constexpr int kFormatMaxField = 1 << 20;

// One argument of a formatting call.
class FormatArg {
 public:
  enum class Kind { kSigned, kUnsigned, kDouble, kText, kChar };

  template <class T>
  requires(std::is_integral_v<T>&& std::is_signed_v<T>) FormatArg(T value)
      : kind_(Kind::kSigned), bits_(sizeof(T) * 8), signed_(value) {}
  template <class T>
  requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
           !std::is_same_v<T, char16_t>) FormatArg(T value)
      : kind_(Kind::kUnsigned), bits_(sizeof(T) * 8), unsigned_(value) {}
  template <class T>
  requires std::is_same_v<T, bool> FormatArg(T value)
      : kind_(Kind::kUnsigned), bits_(8), unsigned_(value ? 1 : 0) {}
  // Enumerations pass their underlying value.
  template <class T>
  requires std::is_enum_v<T> FormatArg(T value)
      : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
  // long double is narrowed to double.
  template <class T>
  requires std::is_floating_point_v<T> FormatArg(T value)
      : kind_(Kind::kDouble), bits_(64), double_(static_cast<double>(value)) {}
  FormatArg(char16_t value) : kind_(Kind::kChar), bits_(16), unsigned_(value) {}
  FormatArg(std::u16string_view value) : kind_(Kind::kText), bits_(0), unsigned_(0), text_(value) {}
  FormatArg(const std::u16string& value) : FormatArg(std::u16string_view(value)) {}
  // Zero-terminated text; a null pointer is the empty text.
  FormatArg(const char16_t* value)
      : FormatArg(value ? std::u16string_view(value) : std::u16string_view()) {}

  Kind kind() const { return kind_; }
  // True for every kind but kText.
  bool IsNumber() const { return kind_ != Kind::kText; }
  // True when the integer value (see Magnitude) is below zero.
  bool IsNegative() const;
  // Absolute integer value; a double truncated toward zero and saturated, NaN and texts 0.
  uint64_t Magnitude() const;
  // Integer value, saturated to the int64_t range.
  int64_t AsSigned() const;
  // Integer value as an unsigned number of the argument's own width (two's complement).
  uint64_t AsUnsigned() const;
  // Numeric value as a double; texts give 0.
  double AsDouble() const;
  // The text of a kText argument, else empty.
  std::u16string_view AsText() const { return text_; }

 private:
  Kind kind_;
  int bits_;  // width of the argument's own type, in bits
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
