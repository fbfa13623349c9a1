#pragma once

// Values, a field provider and a record walk for the expression tests.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/store/CJValue.h"
#include "core/text/CodePage1251.h"
#include "core/text/Format.h"
#include "templates/expressions/CExprContext.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/ExprFieldProvider.h"
#include "templates/expressions/ExprRecordWalk.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/stFieldRef.h"
#include "templates/tables/CFieldSet.h"

namespace exprtest {

inline CJValue Int(int64_t number) {
  CJValue value = EmptyValue();
  SetInt64(value, number);
  return value;
}
inline CJValue Real(double number) {
  CJValue value = EmptyValue();
  SetReal(value, number);
  return value;
}
inline CJValue Bool(bool truth) {
  CJValue value = EmptyValue();
  SetBool(value, truth);
  return value;
}
inline CJValue Currency(int64_t amount) {
  CJValue value = EmptyValue();
  SetCurrency(value, amount);
  return value;
}
inline CJValue Text(std::u16string_view text) {
  CJValue value = EmptyValue();
  SetTextValue(value, text);
  return value;
}
inline CJValue Date(int64_t packed) {
  CJValue value = EmptyValue();
  value.SetKind('d');
  value.SetWord64(packed);
  return value;
}

// Answers references by their path text (packed names, upper case) and sets the context's
// output flags it is given; installed for its lifetime.
class FakeProvider : public ExprFieldProvider {
 public:
  FakeProvider() { InstallFieldProvider(this); }
  ~FakeProvider() override { InstallFieldProvider(nullptr); }

  CJValue Provide(stFieldRef& ref, CExprContext& context) override {
    ++calls;
    lastFlag = context.CallerFlag();
    lastWord1 = context.CallerWord1();
    lastWord2 = context.CallerWord2();
    lastNode = context.Node();
    context.rawOutput |= raw;
    context.noTextFormat |= noTextFormat;
    context.coloured |= coloured;
    if (colour != 0) context.foregroundColour = colour;
    const auto found = fields.find(ref.path.ToText());
    return found != fields.end() ? found->second : EmptyValue();
  }

  std::map<std::u16string, CJValue> fields;
  uint8_t raw = 0, noTextFormat = 0, coloured = 0;
  uint32_t colour = 0;
  int calls = 0;
  uint8_t lastFlag = 0;
  uint32_t lastWord1 = 0, lastWord2 = 0;
  const stNode* lastNode = nullptr;
};

// Records whose field X the provider reads; installed for its lifetime.
class FakeWalk : public ExprRecordWalk {
 public:
  FakeWalk(FakeProvider& provider, std::vector<CJValue> values)
      : provider_(provider), values_(std::move(values)) {
    // The global field set installs its own walk when it is made: it is made first.
    GlobalFieldSet();
    previous_ = InstalledRecordWalk();
    InstallRecordWalk(this);
  }
  ~FakeWalk() override { InstallRecordWalk(previous_); }

  int64_t CurrentRecord() override { return int64_t(index_); }
  void MoveFirst() override { Select(0); }
  void MoveNext() override { Select(index_ + 1); }
  bool IsEof() override { return index_ >= values_.size(); }
  void GetRecordset(int64_t handle) override {
    restored = handle;
    Select(std::size_t(handle));
  }

  int64_t restored = -1;

 private:
  ExprRecordWalk* previous_ = nullptr;
  void Select(std::size_t index) {
    index_ = index;
    provider_.fields[u"X"] = index < values_.size() ? values_[index] : EmptyValue();
  }

  FakeProvider& provider_;
  std::vector<CJValue> values_;
  std::size_t index_ = 7;
};

// The value of `text` compiled and evaluated; kind 'x' with the payload 0xDEAD when it does
// not compile.
inline CJValue Evaluate(std::u16string_view text, CExprOwner* owner = nullptr) {
  CExpression expression;
  expression.SetOwner(owner);
  CJValue result = EmptyValue();
  if (!CExpression::Compile(text, expression)) {
    result.SetKind('x');
    result.SetWord64(0xDEAD);
    return result;
  }
  return expression.Evaluate(result);
}

// The text of `text` compiled and evaluated.
inline std::u16string EvaluateText(std::u16string_view text, CExprOwner* owner = nullptr) {
  CExpression expression;
  expression.SetOwner(owner);
  if (!CExpression::Compile(text, expression)) return u"<no compile>";
  return expression.EvaluateToText();
}

// A readable form of a value: kind letter, then its payload.
inline std::u16string Show(const CJValue& value) {
  const uint8_t kind = value.Kind();
  if (kind == 0) return u"null";
  std::u16string out(1, char16_t(kind));
  out += u':';
  if (kind == 'l') return out + FormatText(u"%.17g", value.Real());
  if (kind == 's' || kind == 'f' || kind == 'r') return out + ExprTextOf(value);
  return out + FormatText(u"%d", value.Word64());
}

// An expression text and the Show form of its value.
struct ValueRow {
  std::u16string_view text;
  std::u16string_view expected;
};

inline void ExpectValues(const std::vector<ValueRow>& rows, CExprOwner* owner = nullptr) {
  for (const ValueRow& row : rows) {
    SCOPED_TRACE(ToCp1251(row.text));
    EXPECT_EQ(Show(Evaluate(row.text, owner)), row.expected);
  }
}

}  // namespace exprtest
