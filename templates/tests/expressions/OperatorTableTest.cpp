/*
 * Checks the operator table of the expression language: its rows, its gaps and the lookups that
 * lead into it. Rows are reached by id, by handler, by keyword or by scanning text at a position,
 * and id 0 is the blank row that stands for "nothing found" in these lookups. The table is shared
 * state that can be freed and is built again when next used, so the tests don't depend on their
 * order.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/text/CodePage1251.h"
#include "templates/expressions/OperatorTable.h"

namespace {

TEST(OperatorTableTest, HoldsEveryRowOfTheLanguage) {
  struct Row {
    int id;
    std::u16string_view name;
    int priority, arguments, operands;
  };
  // Names are not unique: "-" is id 7 with priority 18 and no operands, and id 17 with priority 14
  // and two operands. The two counts differ too: the infix operators have 0 arguments but 2
  // operands, and the closing signs and the comma carry -1 arguments.
  const Row rows[] = {
      {5, u"", 255, 1, 0},          {6, u"(", 255, 1, 0},         {7, u"-", 18, 0, 0},
      {8, u"NOT", 8, 0, 0},         {9, u"]", 0, -1, 0},          {10, u"|", 0, -1, 0},
      {11, u",", 0, -1, 0},         {12, u")", 0, -1, 0},         {13, u"^", 20, 0, 2},
      {14, u"*", 17, 0, 2},         {15, u"/", 17, 0, 2},         {24, u"MOD", 15, 0, 2},
      {16, u"+", 14, 0, 2},         {17, u"-", 14, 0, 2},         {18, u"=", 10, 0, 2},
      {21, u"<", 10, 0, 2},         {20, u"<=", 10, 0, 2},        {23, u">", 10, 0, 2},
      {22, u">=", 10, 0, 2},        {19, u"!=", 10, 0, 2},        {25, u"AND", 7, 0, 2},
      {26, u"OR", 6, 0, 2},         {27, u"XOR", 6, 0, 2},        {29, u"PI", 0, 0, 0},
      {30, u"TRUE", 0, 0, 0},       {31, u"FALSE", 0, 0, 0},      {32, u"ISNULL", 30, 1, 1},
      {33, u"ISEMPTY", 30, 1, 1},   {34, u"ABS", 30, 1, 1},       {35, u"INT", 30, 1, 1},
      {36, u"CUR", 30, 1, 1},       {37, u"DBL", 30, 1, 1},       {38, u"FIX", 30, 1, 1},
      {39, u"SGN", 30, 1, 1},       {40, u"SQR", 30, 1, 1},       {41, u"LOG", 30, 1, 1},
      {42, u"EXP", 30, 1, 1},       {43, u"SIN", 30, 1, 1},       {44, u"COS", 30, 1, 1},
      {45, u"TAN", 30, 1, 1},       {46, u"ATN", 30, 1, 1},       {52, u"VAL", 30, 1, 1},
      {53, u"IIF", 30, 3, 3},       {54, u"RAD", 30, 3, 3},       {47, u"MIN", 30, 1, 1},
      {48, u"MAX", 30, 1, 1},       {49, u"SUM", 30, 1, 1},       {76, u"LIKE", 30, 2, 2},
      {77, u"LIKEBM", 30, 2, 2},    {78, u"LIKEAR", 30, 2, 2},    {79, u"IN", 30, 1000, 1000},
      {50, u"#", 30, 1, 1},         {28, u"&", 4, 0, 2},          {58, u"LEN", 30, 1, 1},
      {59, u"ASC", 30, 1, 1},       {60, u"SPACE", 30, 1, 1},     {61, u"TRIM", 30, 1, 1},
      {62, u"STRING", 30, 2, 2},    {68, u"REPLACE", 30, 3, 3},   {63, u"LEFT", 30, 2, 2},
      {64, u"RIGHT", 30, 2, 2},     {65, u"VALID", 30, 2, 2},     {66, u"LIST", 30, 2, 2},
      {67, u"MID", 30, 3, 3},       {70, u"FIO", 30, 3, 3},       {71, u"BETWEEN", 30, 3, 3},
      {72, u"NOW", 30, 0, 0},       {80, u"PIC", 30, 1, 1},       {2, u"", 30, 0, 0},
      {81, u"INNERFUNC", 30, 0, 0},
  };
  ASSERT_EQ(std::size(rows), 70u);
  // Ids run from 0 to 81: the 70 rows above plus the 12 blank ids checked below.
  EXPECT_EQ(OperatorCount(), 82);
  std::set<int> registered;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const stOperator& entry = OperatorById(row.id);
    EXPECT_EQ(entry.name, row.name);
    EXPECT_EQ(entry.priority, row.priority);
    EXPECT_EQ(entry.argumentCount, row.arguments);
    EXPECT_EQ(entry.operandCount, row.operands);
    EXPECT_NE(entry.handler, nullptr);
    registered.insert(row.id);
  }
  for (int id : {0, 1, 3, 4, 51, 55, 56, 57, 69, 73, 74, 75}) {
    SCOPED_TRACE(id);
    // Guards the test's own data: an id must not be listed both as a row and as a gap.
    EXPECT_EQ(registered.count(id), 0u);
    const stOperator& entry = OperatorById(id);
    EXPECT_TRUE(entry.name.empty());
    EXPECT_EQ(entry.priority, 0);
    EXPECT_EQ(entry.argumentCount, 0);
    EXPECT_EQ(entry.operandCount, 0);
    EXPECT_EQ(entry.handler, nullptr);
  }
  // 82 is one past the last id, so it must throw just like a negative id.
  EXPECT_THROW(OperatorById(82), std::invalid_argument);
  EXPECT_THROW(OperatorById(-1), std::invalid_argument);
}

TEST(OperatorTableTest, HandlersAreDistinctButForTheSharedOne) {
  // Groups the ids by handler address; blank rows are left out because their handler is null.
  std::map<ExprHandler, std::set<int>> owners;
  for (int id = 0; id < OperatorCount(); ++id) {
    if (OperatorById(id).handler != nullptr) owners[OperatorById(id).handler].insert(id);
  }
  const std::set<int> shared = {5, 9, 10, 11, 52};
  for (const auto& [handler, ids] : owners) {
    if (ids.size() > 1) {
      EXPECT_EQ(ids, shared);
    }
  }
  // Five ids share one handler, so 70 - 5 + 1 = 66 distinct handlers remain.
  EXPECT_EQ(owners.size(), 70u - shared.size() + 1);
  // No row owns the operand handler, which is why a lookup by it ends at row 0 in the next test.
  EXPECT_EQ(owners.count(ExprOperandHandler), 0u);
}

TEST(OperatorTableTest, LooksUpByHandler) {
  // Addresses are compared, not contents, because several blank rows have equal fields and only
  // the address tells row 0 from them.
  EXPECT_EQ(&OperatorByHandler(ExprOperandHandler), &OperatorById(0));
  EXPECT_EQ(OperandCountByHandler(ExprOperandHandler), 0);
  EXPECT_EQ(OperandCountByHandler(ExprAddHandler), 2);
  EXPECT_EQ(OperandCountByHandler(ExprInHandler), 1000);
  // Id 52 shares its handler with 5, 9, 10 and 11, and the lookup must settle on 52 rather than on
  // the lowest id.
  EXPECT_EQ(&OperatorByHandler(ExprValHandler), &OperatorById(52));
  EXPECT_EQ(&OperatorByHandler(nullptr), &OperatorById(0));
}

TEST(OperatorTableTest, FindsKeywords) {
  struct Row {
    std::u16string_view word;
    int id;
  };
  // Case does not matter, and an unknown word gives 0. "mod" gives 0 as well, though MOD has id
  // 24: it is found by FindOperatorAt, as the next test shows.
  const Row rows[] = {{u"sum", 49},      {u"Sum", 49}, {u"not", 8},   {u"NoT", 8}, {u"pi", 29},
                      {u"innerfunc", 81}, {u"x", 0},    {u"", 0},      {u"#", 50},  {u"like", 76},
                      {u"likear", 78},   {u"mod", 0},  {u"NOW", 72},  {u"сумма", 0}};
  for (const Row& row : rows) EXPECT_EQ(FindKeywordId(row.word), row.id) << ToCp1251(row.word);
}

TEST(OperatorTableTest, FindsOperatorsAtAPosition) {
  struct Row {
    std::u16string_view text;
    std::size_t position;
    int id;
    std::size_t after;
  };
  // The longer sign wins: at position 1 of "a<=b" the result is id 20 and position 3, not "<" with
  // id 21. "<>" is no operator, so just its "<" is taken. A miss gives 0 and leaves the position
  // alone, even when it lies past the end, as with "a" at 5.
  const Row rows[] = {
      {u"a<=b", 1, 20, 3},  {u"a<b", 1, 21, 2},  {u"a>=b", 1, 22, 3}, {u"a>b", 1, 23, 2},
      {u"x mod y", 2, 24, 5}, {u"x MoD y", 2, 24, 5}, {u"<>", 0, 21, 1}, {u"abc", 1, 0, 1},
      {u"!=", 0, 19, 2},    {u"!", 0, 0, 0},    {u"x and", 2, 25, 5}, {u"or", 0, 26, 2},
      {u"xor", 0, 27, 3},   {u"&", 0, 28, 1},   {u"]", 0, 9, 1},     {u"a", 5, 0, 5},
      {u"m", 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToCp1251(row.text));
    // A copy is needed because FindOperatorAt moves the position it is given past the operator.
    std::size_t position = row.position;
    EXPECT_EQ(FindOperatorAt(row.text, position), row.id);
    EXPECT_EQ(position, row.after);
  }
}

TEST(OperatorTableTest, FreedTableIsBuiltAgainOnUse) {
  FreeOperatorTable();
  // Asking for the count must bring the freed table back.
  EXPECT_EQ(OperatorCount(), 82);
  // Building over a table that already exists must not add the rows a second time.
  BuildOperatorTable();
  EXPECT_EQ(OperatorCount(), 82);
}

}  // namespace
