#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "templates/expressions/CJPathArray.h"
#include "templates/expressions/StreamItems.h"
#include "core/store/CJValue.h"
#include "core/text/CTextSplitter.h"
#include "templates/expressions/stExprToken.h"

class CFieldDef;
class CExprContext;
class CExprOwner;
struct stNode;

// A compiled expression of the template language: a postfix token list, the format words that
// followed the expression in its source text, and the output flags of its last evaluation.
class CExpression {
 public:
  // Deepest nesting of bracket sub-expressions and of short-cut operands.
  static constexpr int kMaxNesting = 100;

  // Empty: no tokens, first flag 1, no owner.
  CExpression();
  // Deep copy of everything but the owner (a copy has none).
  CExpression(const CExpression& other);
  CExpression& operator=(const CExpression& other);
  // Takes the tokens and texts of `other` (its owner too).
  CExpression(CExpression&& other) noexcept = default;
  ~CExpression();

  // Compiles `text` into `expression` (reset first, owner kept). False after a syntax error,
  // which is shown and kept in ExprError(); an empty text gives false without either.
  static bool Compile(std::u16string_view text, CExpression& expression);
  // Compile of the text of a bracket sub-expression `depth` levels down; nesting deeper than
  // kMaxNesting fails as unbalanced.
  static bool CompileNested(std::u16string_view text, CExpression& expression, int depth);

  // Runs the program and stores its value in `result`; the caller's flag and words are handed
  // to field reads, which read from `node` or from the encoded stream items `items` between
  // `from` and `to` (-1: to the end) when given, else the current record of the field's table.
  // The output flags come from the run.
  CJValue& Evaluate(CJValue& result, uint8_t callerFlag = 1, uint32_t callerWord1 = 0,
                    uint32_t callerWord2 = 0, const stNode* node = nullptr,
                    StreamItems items = {}, int32_t from = 0, int32_t to = -1);
  // Runs the program as a part of the evaluation of `context` (its stack as it was after).
  CJValue& EvaluateInContext(CJValue& result, CExprContext& context);
  // The value as the text a template writes, shaped by the format words.
  std::u16string EvaluateToText();

  // Drops tokens, stored value and binding and clears the flags; owner and source text stay.
  void Reset();
  // Splits `text` at every "|" (empty items kept, quotes not grouping) into the source text.
  void SetSourceText(std::u16string_view text);
  // A readable form of the postfix program.
  std::u16string ToText() const;
  // Appends the path of every field reference of the collected kind to `paths`; returns the
  // count of `paths`.
  std::size_t CollectPaths(CJPathArray& paths) const;

  // Appends `token` as an operator or operand of table id `id`, with the table's handler (the
  // operand handler when the entry has none); keeps the direct binding of a lone bound field.
  void AppendToken(int id, stExprToken token);
  // Rebuilds an expression that ends in AND or OR as its left operand, its right operand and
  // the operator, each operand one token (a sub-expression when longer); `level` counts the
  // nesting of such splits.
  void SplitShortCut(int level = 0);
  // Index of the first token of the subtree whose last token is `last` (markers removed).
  std::size_t OperandStart(std::size_t last) const;
  // The tokens `first` .. `last` as an expression of their own, without bracket markers.
  CExpression CopyRange(std::size_t first, std::size_t last) const;
  // Removes the bracket markers "(" and ")" from the tokens.
  void RemoveBracketMarkers();

  // The postfix tokens.
  const std::vector<stExprToken>& Tokens() const { return tokens_; }
  std::vector<stExprToken>& Tokens() { return tokens_; }
  // The format words (the items after the expression in the source text).
  const CTextSplitter& SourceText() const { return source_; }
  // The template whose aliases, conditions and output mode apply; null for none.
  CExprOwner* Owner() const { return owner_; }
  void SetOwner(CExprOwner* owner) { owner_ = owner; }
  // The field read without running tokens when the expression is that one field; else null.
  const CFieldDef* DirectField() const { return directField_; }
  // The name key of the directly bound field.
  uint32_t DirectKey() const { return directKey_; }
  // The expression has the three-token AND/OR form.
  bool IsShortCut() const { return shortCut_ != 0; }

  // The value the change-detecting handler remembers; empty after construction and reset.
  CJValue storedValue = EmptyValue();
  // Output flags of the last evaluation, and the colours (colour-table indexes).
  uint8_t firstFlag = 1;
  uint8_t rawOutput = 0;
  uint8_t secondOutputFlag = 0;
  uint32_t coloured = 0;
  uint32_t backgroundColour = 0;
  uint32_t foregroundColour = 0;

 private:
  bool CompileText(std::u16string_view text, int depth);
  // The value of the directly bound field, read without tokens.
  CJValue ReadDirectField(const CExprContext* context, uint8_t callerFlag, const stNode* node,
                          StreamItems items, int32_t from, int32_t to) const;
  // Runs the tokens in `context`; the short-cut form runs its left operand and, when that does
  // not decide, its right one.
  CJValue Run(CExprContext& context);

  const CFieldDef* directField_ = nullptr;
  uint32_t directKey_ = 0;
  std::vector<stExprToken> tokens_;
  CTextSplitter source_;
  uint8_t shortCut_ = 0;
  CExprOwner* owner_ = nullptr;
};

// The text of `text` compiled as an expression owned by `owner` and evaluated; empty when it
// does not compile.
std::u16string ExprFormatSubText(CExprOwner* owner, std::u16string_view text);
