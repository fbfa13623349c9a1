#pragma once

#include <cstdint>
#include <vector>

#include "core/store/CJValue.h"
#include "core/text/CTextSplitter.h"
#include "templates/expressions/StreamItems.h"

class CExpression;
class CExprOwner;
struct stNode;

// The state of one evaluation: the value stack of the operands waiting for their operator, the
// caller's arguments that field reads receive, and the output flags that handlers and the
// field provider set. It lives on the stack of the evaluating call.
class CExprContext {
 public:
  // Values the stack grows by.
  static constexpr int32_t kStackStep = 50;

  // A context for `expression` (its owner and format words) with the caller's arguments: the
  // flag and two words handed to field reads, a record node, and a record given as encoded
  // stream items from `from` to `to` (-1: to the end).
  CExprContext(const CExpression& expression, uint8_t callerFlag, uint32_t callerWord1,
               uint32_t callerWord2, const stNode* node, StreamItems items, int32_t from,
               int32_t to);

  // Makes room for one more value: at capacity - 1 the stack grows by kStackStep values.
  void GrowStack();
  // Pushes `value` after making room.
  void Push(const CJValue& value);
  // Takes the top value off; the empty value when the stack is empty.
  CJValue Pop();
  // Index of the top value; -1 when the stack is empty.
  int32_t Top() const { return top_; }
  // Drops the values above index `top` (nothing when the stack is not that high).
  void CutTo(int32_t top);
  // Number of values the stack has room for.
  int32_t Capacity() const { return int32_t(stack_.size()); }

  // The template of the expression; null for none.
  CExprOwner* Owner() const { return owner_; }
  // The expression's format words.
  const CTextSplitter& SourceText() const { return *source_; }
  // The caller's arguments.
  uint8_t CallerFlag() const { return callerFlag_; }
  uint32_t CallerWord1() const { return callerWord1_; }
  uint32_t CallerWord2() const { return callerWord2_; }
  const stNode* Node() const { return node_; }
  StreamItems Items() const { return items_; }
  int32_t ItemsFrom() const { return from_; }
  int32_t ItemsTo() const { return to_; }

  // Output flags: the text is written without escaping, without its format word, coloured
  // with the colour-table index `foregroundColour`.
  uint8_t rawOutput = 0;
  uint8_t noTextFormat = 0;
  uint8_t coloured = 0;
  uint32_t foregroundColour = 0;

 private:
  std::vector<CJValue> stack_;
  int32_t top_ = -1;
  CExprOwner* owner_;
  const CTextSplitter* source_;
  uint8_t callerFlag_;
  uint32_t callerWord1_;
  uint32_t callerWord2_;
  const stNode* node_;
  StreamItems items_;
  int32_t from_;
  int32_t to_;
};
