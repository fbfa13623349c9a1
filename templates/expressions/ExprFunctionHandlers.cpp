// Handlers of the constants and built-in functions. Constants push the current value and
// replace it; functions of one argument work in place; functions of more arguments take the
// first ones from the stack (the first deepest) and the last from the current value.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/text/AmountWords.h"
#include "core/text/NumberReaders.h"
#include "core/time/CDateTime.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/CExprOwner.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprAngles.h"
#include "templates/expressions/ExprHandlers.h"
#include "templates/expressions/ExprOperators.h"
#include "templates/expressions/ExprRecordWalk.h"
#include "templates/expressions/ExprTextFunctions.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/LikeArPattern.h"
#include "templates/expressions/LikeMatch.h"
#include "templates/expressions/OutputMode.h"
#include "templates/expressions/stExprToken.h"

namespace {

void PushConstant(CJValue& current, CExprContext& context) {
  context.Push(current);
  current = EmptyValue();
}

// The real function `f` of the current value; a NaN result is stored as 0.
void RealFunction(CJValue& current, double (*f)(double)) {
  SetReal(current, f(ExprToReal(current)));
}

enum class Aggregate { kMin, kMax, kSum };

// Walks the records of the installed walk, evaluating the token's bracket for each.
void RunAggregate(Aggregate kind, CJValue& current, CExprContext& context,
                  const stExprToken& token) {
  context.Push(current);
  current = EmptyValue();
  ExprRecordWalk* walk = InstalledRecordWalk();
  if (walk == nullptr || !token.HasSubExpression()) return;
  const int64_t remembered = walk->CurrentRecord();
  bool started = false;
  for (walk->MoveFirst(); !walk->IsEof(); walk->MoveNext()) {
    CJValue value = EmptyValue();
    token.subExpression->EvaluateInContext(value, context);
    // A record without the value counts for none of them.
    if (IsNullValue(value)) continue;
    if (kind == Aggregate::kSum) {
      current = started ? ExprArith('+', current, value) : value;
      started = true;
    } else if (IsNullValue(current)) {
      current = value;
    } else {
      const int order = CompareValues(current, value);
      if ((kind == Aggregate::kMin && order > 0) || (kind == Aggregate::kMax && order < 0)) {
        current = value;
      }
    }
  }
  walk->GetRecordset(remembered);
}

enum class Matcher { kLike, kLikeBm, kLikeAr };

void Match(Matcher matcher, CJValue& current, CExprContext& context) {
  const std::u16string text = ExprToText(context.Pop());
  const std::u16string pattern = ExprToText(current);
  bool matches = false;
  switch (matcher) {
    case Matcher::kLike: matches = ExprLikeMatch(text, pattern); break;
    case Matcher::kLikeBm: matches = LikeBmMatch(text, pattern); break;
    case Matcher::kLikeAr: matches = LikeArPattern(pattern).Match(text); break;
  }
  SetBool(current, matches);
}

// Kinds VAL leaves as they are.
bool IsNumberKind(uint8_t kind) {
  return kind == 'i' || kind == 'l' || kind == 2 || kind == 4 || kind == 16 || kind == 20;
}

}  // namespace

void ExprValHandler(CJValue& current, CExprContext&, const stExprToken&) {
  if (IsNumberKind(current.Kind())) return;
  const std::u16string text = ExprToText(current);
  int64_t integer = 0;
  double real = 0;
  std::size_t end = 0;
  const int kind = ParseDecimalW(text, integer, real, end);
  if (end == 0) {
    SetTextValue(current, text);
  } else if (kind == 1) {
    SetInt64(current, integer);
  } else if (kind == 2) {
    SetReal(current, real);
  }
}

void ExprPiHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  PushConstant(current, context);
  SetReal(current, std::numbers::pi);
}

void ExprTrueHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  PushConstant(current, context);
  SetBool(current, true);
}

void ExprFalseHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  PushConstant(current, context);
  SetBool(current, false);
}

void ExprNowHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  PushConstant(current, context);
  CDateTime now;
  now.SetNow();
  current.SetKind('d');
  current.SetWord64(now.GetRaw());
}

void ExprIsNullHandler(CJValue& current, CExprContext&, const stExprToken&) {
  SetBool(current, IsNullValue(current));
}

void ExprIsEmptyHandler(CJValue& current, CExprContext&, const stExprToken&) {
  SetBool(current, IsVoid(current));
}

void ExprAbsHandler(CJValue& current, CExprContext&, const stExprToken&) {
  if (IsVoid(current)) return;
  if (current.Kind() == 'i') {
    const int64_t number = current.Word64();
    if (number < 0) current.SetWord64(int64_t(0 - uint64_t(number)));
    return;
  }
  SetReal(current, std::fabs(ExprToReal(current)));
}

void ExprIntHandler(CJValue& current, CExprContext&, const stExprToken&) {
  ExprChangeType(current, 'i');
}
void ExprFixHandler(CJValue& current, CExprContext&, const stExprToken&) {
  ExprChangeType(current, 'i');
}
void ExprCurHandler(CJValue& current, CExprContext&, const stExprToken&) {
  ExprChangeType(current, 'c');
}
void ExprDblHandler(CJValue& current, CExprContext&, const stExprToken&) {
  ExprChangeType(current, 'l');
}

void ExprSgnHandler(CJValue& current, CExprContext&, const stExprToken&) {
  const double real = ExprToReal(current);
  SetInt(current, real > 0 ? 1 : (real < 0 ? -1 : 0));
}

void ExprSqrHandler(CJValue& current, CExprContext&, const stExprToken&) {
  RealFunction(current, [](double x) { return std::sqrt(x); });
}
void ExprLogHandler(CJValue& current, CExprContext&, const stExprToken&) {
  RealFunction(current, [](double x) { return std::log(x); });
}
void ExprExpHandler(CJValue& current, CExprContext&, const stExprToken&) {
  RealFunction(current, [](double x) { return std::exp(x); });
}
void ExprSinHandler(CJValue& current, CExprContext&, const stExprToken&) {
  RealFunction(current, [](double x) { return std::sin(x); });
}
void ExprCosHandler(CJValue& current, CExprContext&, const stExprToken&) {
  RealFunction(current, [](double x) { return std::cos(x); });
}
void ExprTanHandler(CJValue& current, CExprContext&, const stExprToken&) {
  RealFunction(current, [](double x) { return std::tan(x); });
}
void ExprAtnHandler(CJValue& current, CExprContext&, const stExprToken&) {
  RealFunction(current, [](double x) { return std::atan(x); });
}

void ExprLenHandler(CJValue& current, CExprContext&, const stExprToken&) {
  SetInt64(current, int64_t(ExprToText(current).size()));
}

void ExprAscHandler(CJValue& current, CExprContext&, const stExprToken&) {
  SetInt64(current, FirstUnitCode(ExprToText(current)));
}

void ExprSpaceHandler(CJValue& current, CExprContext&, const stExprToken&) {
  SetTextValue(current, Blanks(ExprToInt(current)));
}

void ExprTrimHandler(CJValue& current, CExprContext&, const stExprToken&) {
  SetTextValue(current, TrimWhiteSpace(ExprToText(current)));
}

void ExprPicHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const std::u16string file = ExprToText(current);
  if (file.empty()) {
    SetTextValue(current, u"");
    return;
  }
  SetTextValue(current, PictureMarkup(file, PublishedOutputMode()));
  context.rawOutput = 1;
}

void ExprLeftHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const std::u16string text = ExprToText(context.Pop());
  SetTextValue(current, TextLeft(text, ExprToInt(current)));
}

void ExprRightHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const std::u16string text = ExprToText(context.Pop());
  SetTextValue(current, TextRight(text, ExprToInt(current)));
}

void ExprStringHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const int64_t count = ExprToInt(context.Pop());
  SetTextValue(current, RepeatFirstUnit(count, ExprToText(current)));
}

void ExprValidHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const CJValue first = context.Pop();
  if (!IsNullValue(first)) current = first;
}

void ExprListHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const int64_t n = ExprToInt(context.Pop());
  SetTextValue(current, ListItem(n, ExprToText(current)));
}

void ExprLikeHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Match(Matcher::kLike, current, context);
}
void ExprLikeBmHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Match(Matcher::kLikeBm, current, context);
}
void ExprLikeArHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  Match(Matcher::kLikeAr, current, context);
}

void ExprIifHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const CJValue second = context.Pop();
  const CJValue condition = context.Pop();
  if (ExprTruth(condition)) current = second;
}

void ExprRadHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const double minutes = ExprToReal(context.Pop());
  const double degrees = ExprToReal(context.Pop());
  SetReal(current, RadiansFromDms(degrees, minutes, ExprToReal(current)));
}

void ExprMidHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const int64_t start = ExprToInt(context.Pop());
  const std::u16string text = ExprToText(context.Pop());
  SetTextValue(current, TextMid(text, start, ExprToInt(current)));
}

void ExprReplaceHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const std::u16string from = ExprToText(context.Pop());
  const std::u16string text = ExprToText(context.Pop());
  SetTextValue(current, ReplaceAll(text, from, ExprToText(current)));
}

void ExprFioHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const std::u16string name = ExprToText(context.Pop());
  const std::u16string surname = ExprToText(context.Pop());
  SetTextValue(current, ShortPersonName(surname, name, ExprToText(current)));
}

void ExprBetweenHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  const CJValue low = context.Pop();
  const CJValue value = context.Pop();
  SetBool(current, ExprCompare('A', value, current) && ExprCompare('B', value, low));
}

void ExprInHandler(CJValue& current, CExprContext& context, const stExprToken&) {
  // The count token left the number of arguments; they are the top values, x deepest.
  const int64_t count = std::min<int64_t>(ExprToInt(current), int64_t(context.Top()) + 1);
  std::vector<CJValue> items;
  for (int64_t i = 1; i < count; ++i) items.push_back(context.Pop());
  const CJValue value = count > 0 ? context.Pop() : EmptyValue();
  bool found = false;
  for (const CJValue& item : items) {
    if (CompareValues(value, item) == 0) {
      found = true;
      break;
    }
  }
  SetBool(current, found);
}

void ExprMinHandler(CJValue& current, CExprContext& context, const stExprToken& token) {
  RunAggregate(Aggregate::kMin, current, context, token);
}
void ExprMaxHandler(CJValue& current, CExprContext& context, const stExprToken& token) {
  RunAggregate(Aggregate::kMax, current, context, token);
}
void ExprSumHandler(CJValue& current, CExprContext& context, const stExprToken& token) {
  RunAggregate(Aggregate::kSum, current, context, token);
}

void ExprConditionHandler(CJValue&, CExprContext& context, const stExprToken& token) {
  CExprOwner* owner = context.Owner();
  if (owner == nullptr || !token.HasSubExpression()) return;
  CJValue truth = EmptyValue();
  token.subExpression->EvaluateInContext(truth, context);
  owner->Conditions().PushCondition(ExprTruth(truth));
}

void ExprStatementHandler(CJValue&, CExprContext& context, const stExprToken& token) {
  CExprOwner* owner = context.Owner();
  if (owner == nullptr) return;
  if (ExprTextOf(token.value) == u"#") {
    owner->Conditions().PopCondition();
  } else {
    owner->Conditions().ToggleTop();
  }
}

void ExprChangeHandler(CJValue& current, CExprContext& context, const stExprToken& token) {
  if (!token.HasSubExpression()) return;
  context.Push(current);
  current = EmptyValue();
  CExpression& sub = *token.subExpression;
  sub.EvaluateInContext(current, context);
  if (current.Equals(sub.storedValue)) {
    current = EmptyValue();
  } else {
    sub.storedValue = current;
  }
}
