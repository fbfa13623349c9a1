#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "templates/expressions/ExprHandlers.h"

// One entry of the operator and function table of the expression language.
struct stOperator {
  std::u16string name;       // written form or function name; empty for unregistered ids
  uint8_t priority = 0;      // binding strength; 255 for a bracket or the start sentinel
  int32_t argumentCount = 0;  // n: function of n arguments, 1000: any number, 0: no brackets,
                              // -1: a closer that counts one argument off
  int32_t operandCount = 0;   // operand subtrees a token of the entry consumes
  ExprHandler handler = nullptr;  // what the evaluator calls; may be absent
};

// Ids of the table that the compiler and the evaluator name.
namespace exprid {
inline constexpr int kOperand = 1;
inline constexpr int kStatement = 2;
inline constexpr int kStart = 5;
inline constexpr int kOpen = 6;
inline constexpr int kNegate = 7;
inline constexpr int kNot = 8;
inline constexpr int kEnd = 9;
inline constexpr int kBar = 10;
inline constexpr int kComma = 11;
inline constexpr int kClose = 12;
inline constexpr int kPower = 13;
inline constexpr int kMod = 24;
inline constexpr int kAnd = 25;
inline constexpr int kOr = 26;
inline constexpr int kXor = 27;
inline constexpr int kConcat = 28;
inline constexpr int kMin = 47;
inline constexpr int kSum = 49;
inline constexpr int kCondition = 50;
inline constexpr int kHiddenAggregate = 51;
inline constexpr int kLike = 76;
inline constexpr int kLikeAr = 78;
inline constexpr int kIn = 79;
inline constexpr int kInnerFunc = 81;
}  // namespace exprid

// Registers every operator and function of the language once; later calls do nothing. Every
// lookup below builds the table on first use.
void BuildOperatorTable();
// Stores an entry at `id`, growing the table with empty entries as needed.
void RegisterOperator(int id, std::u16string_view name, uint8_t priority, int32_t argumentCount,
                      int32_t operandCount, ExprHandler handler);
// The entry of `id`; throws std::invalid_argument when `id` is outside the table.
const stOperator& OperatorById(int id);
// The entry with `handler`, searched from the highest id down; the empty entry of id 0 when
// none has it.
const stOperator& OperatorByHandler(ExprHandler handler);
// The operand count of OperatorByHandler(handler).
int32_t OperandCountByHandler(ExprHandler handler);
// Number of entries (ids 0 .. count - 1).
int OperatorCount();
// The id of the function or constant named `word` (any case, ids 29 to 81), else 8 for "NOT",
// else 0.
int FindKeywordId(std::u16string_view word);
// The id of the operator (ids 9 to 28, any case) that stands at `position` of `text`, moving
// `position` past it; 0 with `position` unchanged when none does.
int FindOperatorAt(std::u16string_view text, std::size_t& position);
// Drops every entry (the table is built again on the next lookup).
void FreeOperatorTable();
