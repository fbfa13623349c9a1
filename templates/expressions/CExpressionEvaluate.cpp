// The evaluator of compiled expressions and the text of their values.
#include "core/store/ValueKinds.h"
#include "core/store/stNode.h"
#include "core/text/Currency.h"
#include "core/time/CDateTime.h"
#include "core/time/DateTexts.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprFormat.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/OperatorTable.h"
#include "templates/tables/CFieldSet.h"
#include "templates/tables/CFieldDef.h"
#include "templates/tables/CRecField.h"
#include "templates/tables/CRecordList.h"
#include "templates/tables/RecordFieldRead.h"
#include "templates/tables/StreamItemValue.h"

namespace {

// The value converted to a boolean, as a truth.
bool AsBoolean(const CJValue& value) {
  CJValue copy = value;
  ExprChangeType(copy, 'b');
  return copy.Kind() == 'b' && copy.Word64() != 0;
}

void RunToken(CJValue& current, CExprContext& context, const stExprToken& token) {
  const ExprHandler handler = token.handler != nullptr ? token.handler : ExprOperandHandler;
  handler(current, context, token);
}

bool IsIntegerKind(uint8_t kind) { return kind == 'i' || kind == 2 || (kind >= 16 && kind <= 23); }

}  // namespace

CJValue CExpression::ReadDirectField(const CExprContext*, uint8_t callerFlag, const stNode* node,
                                     StreamItems items, int32_t from, int32_t to) const {
  if (node != nullptr) return node->GetField(directKey_, callerFlag != 0);
  CJValue value = EmptyValue();
  if (items.data() != nullptr) {
    FindStreamItemValue(items.data(), int32_t(items.size()), directKey_, from, to, value);
    return value;
  }
  CRecordList* list = GlobalFieldSet().OpenRecordset(directField_->TableKey());
  CRecField* field = list != nullptr ? list->FieldByKey(directKey_) : nullptr;
  if (field != nullptr) field->GetValue(value, callerFlag != 0);
  return value;
}

CJValue CExpression::Run(CExprContext& context) {
  CJValue current = EmptyValue();
  if (IsShortCut() && tokens_.size() == 3) {
    RunToken(current, context, tokens_[0]);
    const bool left = AsBoolean(current);
    if (left == (tokens_[2].id == exprid::kOr)) {
      SetBool(current, left);
      return current;
    }
    current = EmptyValue();
    RunToken(current, context, tokens_[1]);
    SetBool(current, AsBoolean(current));
    return current;
  }
  for (const stExprToken& token : tokens_) RunToken(current, context, token);
  return current;
}

CJValue& CExpression::Evaluate(CJValue& result, uint8_t callerFlag, uint32_t callerWord1,
                               uint32_t callerWord2, const stNode* node, StreamItems items,
                               int32_t from, int32_t to) {
  if (directField_ != nullptr) {
    result = ReadDirectField(nullptr, callerFlag, node, items, from, to);
    return result;
  }
  CExprContext context(*this, callerFlag, callerWord1, callerWord2, node, items, from, to);
  result = Run(context);
  if (!IsShortCut()) {
    rawOutput = context.rawOutput;
    secondOutputFlag = context.noTextFormat;
    coloured = context.coloured;
    foregroundColour = context.foregroundColour;
  }
  return result;
}

CJValue& CExpression::EvaluateInContext(CJValue& result, CExprContext& context) {
  if (directField_ != nullptr) {
    result = ReadDirectField(&context, context.CallerFlag(), context.Node(), {}, 0, -1);
    return result;
  }
  const int32_t top = context.Top();
  result = Run(context);
  context.CutTo(top);
  if (!IsShortCut()) rawOutput = context.rawOutput;
  return result;
}

std::u16string CExpression::EvaluateToText() {
  CJValue value = EmptyValue();
  Evaluate(value);
  const uint8_t kind = value.Kind();
  if (IsTextKind(kind)) {
    return FormatTextByWords(ExprTextOf(value), source_, secondOutputFlag != 0);
  }
  if (kind == 'c') return FormatCurrency(value.Word64(), CurrencyModeOfWords(source_));
  if (kind == 'd') return FormatDateTimeValue(CDateTime(value.Word64()), DateModeOfWords(source_));
  if (kind == 'b') {
    // Both words are evaluated: either may change the template's conditions.
    const std::u16string yes = source_.Count() > 0 ? ExprFormatSubText(owner_, source_.GetItem(0))
                                                   : std::u16string(u"Yes");
    const std::u16string no = source_.Count() > 1 ? ExprFormatSubText(owner_, source_.GetItem(1))
                                                  : std::u16string(u"No");
    return value.Word64() != 0 ? yes : no;
  }
  if (IsIntegerKind(kind)) return FormatIntegerByWords(value.Word64(), source_);
  if (kind == 'l' || kind == 4) return FormatRealByWords(value.Real(), source_);
  return {};
}

std::u16string ExprFormatSubText(CExprOwner* owner, std::u16string_view text) {
  CExpression expression;
  expression.SetOwner(owner);
  if (!CExpression::Compile(text, expression)) return {};
  return expression.EvaluateToText();
}

void ExprOperandHandler(CJValue& current, CExprContext& context, const stExprToken& token) {
  context.Push(current);
  if (token.Kind() == exprkind::kField && token.fieldRef) {
    // The open base's fields first; the rest are the chart fields'.
    if (!ReadRecordField(*token.fieldRef, context, current)) {
      current = CallFieldProvider(*token.fieldRef, context);
    }
  } else if (token.HasSubExpression()) {
    token.subExpression->EvaluateInContext(current, context);
  } else {
    current = token.value;
  }
}

void ExprInnerFuncHandler(CJValue& current, CExprContext& context, const stExprToken& token) {
  if (token.HasSubExpression()) {
    token.subExpression->EvaluateInContext(current, context);
  } else {
    current = token.value;
  }
}
