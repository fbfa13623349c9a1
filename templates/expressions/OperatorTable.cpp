#include "templates/expressions/OperatorTable.h"

#include <stdexcept>
#include <vector>

#include "core/text/LetterCase.h"

namespace {

// Built on first use, freed at process exit.
std::vector<stOperator>& Table() {
  static std::vector<stOperator> table;
  return table;
}

struct Row {
  int id;
  std::u16string_view name;
  uint8_t priority;
  int32_t argumentCount;
  int32_t operandCount;
  ExprHandler handler;
};

// In the order of registration.
const Row kRows[] = {
    {5, u"", 255, 1, 0, ExprValHandler},
    {6, u"(", 255, 1, 0, ExprOpenBracketHandler},
    {7, u"-", 18, 0, 0, ExprNegateHandler},
    {8, u"NOT", 8, 0, 0, ExprNotHandler},
    {9, u"]", 0, -1, 0, ExprValHandler},
    {10, u"|", 0, -1, 0, ExprValHandler},
    {11, u",", 0, -1, 0, ExprValHandler},
    {12, u")", 0, -1, 0, ExprCloseBracketHandler},
    {13, u"^", 20, 0, 2, ExprPowerHandler},
    {14, u"*", 17, 0, 2, ExprMultiplyHandler},
    {15, u"/", 17, 0, 2, ExprDivideHandler},
    {24, u"MOD", 15, 0, 2, ExprModHandler},
    {16, u"+", 14, 0, 2, ExprAddHandler},
    {17, u"-", 14, 0, 2, ExprSubtractHandler},
    {18, u"=", 10, 0, 2, ExprEqualHandler},
    {21, u"<", 10, 0, 2, ExprLessHandler},
    {20, u"<=", 10, 0, 2, ExprLessEqualHandler},
    {23, u">", 10, 0, 2, ExprGreaterHandler},
    {22, u">=", 10, 0, 2, ExprGreaterEqualHandler},
    {19, u"!=", 10, 0, 2, ExprNotEqualHandler},
    {25, u"AND", 7, 0, 2, ExprAndHandler},
    {26, u"OR", 6, 0, 2, ExprOrHandler},
    {27, u"XOR", 6, 0, 2, ExprXorHandler},
    {29, u"PI", 0, 0, 0, ExprPiHandler},
    {30, u"TRUE", 0, 0, 0, ExprTrueHandler},
    {31, u"FALSE", 0, 0, 0, ExprFalseHandler},
    {32, u"ISNULL", 30, 1, 1, ExprIsNullHandler},
    {33, u"ISEMPTY", 30, 1, 1, ExprIsEmptyHandler},
    {34, u"ABS", 30, 1, 1, ExprAbsHandler},
    {35, u"INT", 30, 1, 1, ExprIntHandler},
    {36, u"CUR", 30, 1, 1, ExprCurHandler},
    {37, u"DBL", 30, 1, 1, ExprDblHandler},
    {38, u"FIX", 30, 1, 1, ExprFixHandler},
    {39, u"SGN", 30, 1, 1, ExprSgnHandler},
    {40, u"SQR", 30, 1, 1, ExprSqrHandler},
    {41, u"LOG", 30, 1, 1, ExprLogHandler},
    {42, u"EXP", 30, 1, 1, ExprExpHandler},
    {43, u"SIN", 30, 1, 1, ExprSinHandler},
    {44, u"COS", 30, 1, 1, ExprCosHandler},
    {45, u"TAN", 30, 1, 1, ExprTanHandler},
    {46, u"ATN", 30, 1, 1, ExprAtnHandler},
    {52, u"VAL", 30, 1, 1, ExprValHandler},
    {53, u"IIF", 30, 3, 3, ExprIifHandler},
    {54, u"RAD", 30, 3, 3, ExprRadHandler},
    {47, u"MIN", 30, 1, 1, ExprMinHandler},
    {48, u"MAX", 30, 1, 1, ExprMaxHandler},
    {49, u"SUM", 30, 1, 1, ExprSumHandler},
    {76, u"LIKE", 30, 2, 2, ExprLikeHandler},
    {77, u"LIKEBM", 30, 2, 2, ExprLikeBmHandler},
    {78, u"LIKEAR", 30, 2, 2, ExprLikeArHandler},
    {79, u"IN", 30, 1000, 1000, ExprInHandler},
    {50, u"#", 30, 1, 1, ExprConditionHandler},
    {28, u"&", 4, 0, 2, ExprConcatHandler},
    {58, u"LEN", 30, 1, 1, ExprLenHandler},
    {59, u"ASC", 30, 1, 1, ExprAscHandler},
    {60, u"SPACE", 30, 1, 1, ExprSpaceHandler},
    {61, u"TRIM", 30, 1, 1, ExprTrimHandler},
    {62, u"STRING", 30, 2, 2, ExprStringHandler},
    {68, u"REPLACE", 30, 3, 3, ExprReplaceHandler},
    {63, u"LEFT", 30, 2, 2, ExprLeftHandler},
    {64, u"RIGHT", 30, 2, 2, ExprRightHandler},
    {65, u"VALID", 30, 2, 2, ExprValidHandler},
    {66, u"LIST", 30, 2, 2, ExprListHandler},
    {67, u"MID", 30, 3, 3, ExprMidHandler},
    {70, u"FIO", 30, 3, 3, ExprFioHandler},
    {71, u"BETWEEN", 30, 3, 3, ExprBetweenHandler},
    {72, u"NOW", 30, 0, 0, ExprNowHandler},
    {80, u"PIC", 30, 1, 1, ExprPicHandler},
    {2, u"", 30, 0, 0, ExprStatementHandler},
    {81, u"INNERFUNC", 30, 0, 0, ExprInnerFuncHandler},
};

const std::vector<stOperator>& BuiltTable() {
  BuildOperatorTable();
  return Table();
}

// True when `name` stands at `position` of `text`, letters compared in upper case.
bool NameAt(std::u16string_view text, std::size_t position, std::u16string_view name) {
  if (name.empty() || text.size() - position < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (UpperCaseChar(text[position + i]) != name[i]) return false;
  }
  return true;
}

}  // namespace

void BuildOperatorTable() {
  if (!Table().empty()) return;
  for (const Row& row : kRows) {
    RegisterOperator(row.id, row.name, row.priority, row.argumentCount, row.operandCount,
                     row.handler);
  }
}

void RegisterOperator(int id, std::u16string_view name, uint8_t priority, int32_t argumentCount,
                      int32_t operandCount, ExprHandler handler) {
  if (id < 0) throw std::invalid_argument("negative operator id");
  std::vector<stOperator>& table = Table();
  if (std::size_t(id) >= table.size()) table.resize(std::size_t(id) + 1);
  table[std::size_t(id)] =
      stOperator{std::u16string(name), priority, argumentCount, operandCount, handler};
}

const stOperator& OperatorById(int id) {
  const std::vector<stOperator>& table = BuiltTable();
  if (id < 0 || std::size_t(id) >= table.size()) throw std::invalid_argument("no operator id");
  return table[std::size_t(id)];
}

const stOperator& OperatorByHandler(ExprHandler handler) {
  const std::vector<stOperator>& table = BuiltTable();
  for (std::size_t id = table.size(); id-- > 0;) {
    if (handler != nullptr && table[id].handler == handler) return table[id];
  }
  return table.front();
}

int32_t OperandCountByHandler(ExprHandler handler) {
  return OperatorByHandler(handler).operandCount;
}

int OperatorCount() { return int(BuiltTable().size()); }

int FindKeywordId(std::u16string_view word) {
  const std::vector<stOperator>& table = BuiltTable();
  if (word.empty()) return 0;
  for (std::size_t id = 29; id <= 81 && id < table.size(); ++id) {
    if (!table[id].name.empty() && EqualsNoCase(word, table[id].name)) return int(id);
  }
  return EqualsNoCase(word, u"NOT") ? exprid::kNot : 0;
}

int FindOperatorAt(std::u16string_view text, std::size_t& position) {
  const std::vector<stOperator>& table = BuiltTable();
  if (position >= text.size()) return 0;
  for (std::size_t id = 9; id <= 28 && id < table.size(); ++id) {
    if (NameAt(text, position, table[id].name)) {
      position += table[id].name.size();
      return int(id);
    }
  }
  return 0;
}

void FreeOperatorTable() {
  Table().clear();
  Table().shrink_to_fit();
}
