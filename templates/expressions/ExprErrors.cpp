#include "templates/expressions/ExprErrors.h"

#include "core/memory/StoreLock.h"
#include "platform/MessageBox.h"

ExprErrorState& ExprError() {
  static ExprErrorState state;
  return state;
}

void ShowExpressionError(int code, std::u16string_view message, std::u16string_view text) {
  ExprErrorState& state = ExprError();
  state.code = code;
  state.message.assign(message);
  state.text.assign(text);
  std::u16string box = u"Выражение [";
  box += text;
  box += u'\n';
  box += message;
  ShowMessageOutsideStoreLock(box, u"Ошибка шаблона Formeta", platform::MB_ICONWARNING);
}
