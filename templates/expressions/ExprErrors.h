#pragma once

#include <string>
#include <string_view>

// The last syntax error of the expression compiler (process-wide, GUI thread only).
struct ExprErrorState {
  int code = 0;             // 0 none, 1 syntax error, 3 no operator found, 4 wrong argument count
  std::u16string message;   // the Russian message of the error
  std::u16string text;      // the expression text with its leading blank and final "]"
};

namespace exprerror {
inline constexpr int kSyntax = 1;
inline constexpr int kNoOperator = 3;
inline constexpr int kArguments = 4;
}  // namespace exprerror

// The process's compiler error state.
ExprErrorState& ExprError();

// Stores the error and shows the warning box "Выражение [<text>\n<message>" (caption "Ошибка
// шаблона Formeta", no owner) outside the store lock.
void ShowExpressionError(int code, std::u16string_view message, std::u16string_view text);
