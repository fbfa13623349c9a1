// The compiler of the expression language: one left-to-right pass with an operator stack.
#include <string>
#include <vector>

#include "core/store/enS.h"
#include "core/text/LetterCase.h"
#include "templates/expressions/CExpression.h"
#include "templates/expressions/CExprOwner.h"
#include "templates/expressions/ExprAliases.h"
#include "templates/expressions/ExprErrors.h"
#include "templates/expressions/ExprLexer.h"
#include "templates/expressions/OperatorTable.h"

namespace {

constexpr std::u16string_view kNoQuoteEnd = u"отсутствует разделитель строки";
constexpr std::u16string_view kNoBrackets = u"отсутствуют скобки";
constexpr std::u16string_view kUnknownChar = u"символ неизвестен";
constexpr std::u16string_view kUnexpectedEnd = u"неожиданное окончание выражения";
constexpr std::u16string_view kUnknownOperator = u"оператор неизвестен";
constexpr std::u16string_view kNoSeparator = u"отсутствует разделитель";
constexpr std::u16string_view kUnbalanced = u"выражение несбалансировано";
constexpr std::u16string_view kArgumentCount = u"несоответствующее число аргументов";
constexpr std::u16string_view kNoOpenBracket = u"отсутствует открывающая скобка";

bool IsLatinLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The state of one compile.
class Compiler {
 public:
  Compiler(CExpression& expression, std::u16string_view statement, int depth)
      : expr_(expression), depth_(depth) {
    text_.reserve(statement.size() + 2);
    text_ += u' ';
    text_ += statement;
    text_ += u']';
  }

  bool Run();

 private:
  enum class Step { kGoOn, kDone, kFailed };

  bool Fail(int code, std::u16string_view message) {
    ShowExpressionError(code, message, text_);
    return false;
  }
  void AppendOperand(stExprToken token) {
    expr_.AppendToken(exprid::kOperand, std::move(token));
    ++operands_;
  }
  Step Operand();
  Step Word();
  Step Operator();
  // Pops the operator stack down to an entry below `priority` or a bracket; false when an
  // operator lacks its operands.
  bool PopDownTo(int priority);

  CExpression& expr_;
  std::u16string text_;
  int depth_;
  std::size_t pos_ = 0;
  std::vector<int> operators_{exprid::kStart};
  std::vector<int> arguments_{1};
  long operands_ = 0;
  bool expectOperand_ = true;
  int aliasesUsed_ = 0;
};

bool Compiler::Run() {
  for (;;) {
    ExprSkipBlanks(text_, pos_);
    const Step step = expectOperand_ ? Operand() : Operator();
    if (step == Step::kFailed) return false;
    if (step == Step::kDone) return true;
  }
}

Compiler::Step Compiler::Operand() {
  const char16_t c = pos_ < text_.size() ? text_[pos_] : u']';
  if ((c >= u'0' && c <= u'9') || c == u'.') {
    std::size_t numberEnd = pos_;
    stExprToken number = ExprLexNumber(text_, numberEnd);
    std::size_t wordEnd = pos_;
    const std::u16string_view word = ExprLexWord(text_, wordEnd);
    if (wordEnd > numberEnd) {
      pos_ = wordEnd;
      AppendOperand(ExprTokenFromFieldRef(ParseFieldRef(word)));
    } else {
      pos_ = numberEnd;
      if (operators_.back() == exprid::kNegate) {
        if (number.Kind() == exprkind::kInteger) {
          number.value.SetWord64(int64_t(0 - uint64_t(number.value.Word64())));
        } else {
          number.value.SetReal(-number.value.Real());
        }
        operators_.pop_back();
      }
      AppendOperand(std::move(number));
    }
    expectOperand_ = false;
    return Step::kGoOn;
  }
  if (c == u'"' || c == u'\'') {
    std::u16string literal;
    if (!ExprLexString(text_, pos_, literal)) {
      Fail(exprerror::kSyntax, kNoQuoteEnd);
      return Step::kFailed;
    }
    AppendOperand(ExprTokenFromText(std::move(literal)));
    expectOperand_ = false;
    return Step::kGoOn;
  }
  if (c == u'+') {
    ++pos_;
    return Step::kGoOn;
  }
  if (c == u'-') {
    ++pos_;
    operators_.push_back(exprid::kNegate);
    return Step::kGoOn;
  }
  if (c == u'(') {
    ++pos_;
    expr_.AppendToken(exprid::kOpen, stExprToken());
    operators_.push_back(exprid::kOpen);
    arguments_.push_back(1);
    return Step::kGoOn;
  }
  if (IsLatinLetter(c) || c >= 0xC0 || c == u'#') return Word();
  Fail(exprerror::kSyntax, c == u']' || c == u'|' ? kUnexpectedEnd : kUnknownChar);
  return Step::kFailed;
}

Compiler::Step Compiler::Word() {
  const std::u16string_view word = ExprLexWord(text_, pos_);
  const int id = FindKeywordId(word);
  if (id == exprid::kNot) {
    operators_.push_back(id);
    return Step::kGoOn;
  }
  if (id != 0) {
    const stOperator& entry = OperatorById(id);
    if (entry.argumentCount == 0) {
      expr_.AppendToken(id, stExprToken());
      ++operands_;
      std::size_t after = pos_;
      ExprSkipBlanks(text_, after);
      if (after < text_.size() && text_[after] == u'(') {
        ++after;
        ExprSkipBlanks(text_, after);
        if (after < text_.size() && text_[after] == u')') pos_ = after + 1;
      }
      expectOperand_ = false;
      return Step::kGoOn;
    }
    if (pos_ >= text_.size() || text_[pos_] != u'(') {
      Fail(exprerror::kSyntax, kNoBrackets);
      return Step::kFailed;
    }
    expr_.AppendToken(exprid::kOpen, stExprToken());
    if (id >= exprid::kMin && id <= exprid::kHiddenAggregate) {
      if (depth_ >= CExpression::kMaxNesting) {
        Fail(exprerror::kSyntax, kUnbalanced);
        return Step::kFailed;
      }
      const std::u16string inner(ExprBracketText(text_, pos_));
      CExpression sub;
      sub.SetOwner(expr_.Owner());
      if (inner.empty() || !CExpression::CompileNested(inner, sub, depth_ + 1)) {
        return Step::kFailed;
      }
      expr_.AppendToken(id, ExprTokenFromSubExpr(sub));
      ++operands_;
      expectOperand_ = false;
      return Step::kGoOn;
    }
    operators_.push_back(id);
    arguments_.push_back(entry.argumentCount);
    operators_.push_back(exprid::kOpen);
    ++pos_;
    return Step::kGoOn;
  }
  if (expr_.Owner() != nullptr && aliasesUsed_ < CExpression::kMaxNesting) {
    const auto& aliases = expr_.Owner()->Aliases();
    const auto found = aliases.find(std::u16string(word));
    if (found != aliases.end()) {
      ++aliasesUsed_;
      text_.insert(pos_, enS::ToText(found->second));
      return Step::kGoOn;
    }
  }
  AppendOperand(ExprTokenFromFieldRef(ParseFieldRef(word)));
  expectOperand_ = false;
  return Step::kGoOn;
}

bool Compiler::PopDownTo(int priority) {
  for (;;) {
    const int top = operators_.back();
    const stOperator& entry = OperatorById(top);
    if (entry.priority == 255 || entry.priority < priority) return true;
    operators_.pop_back();
    expr_.AppendToken(top, stExprToken());
    if (entry.argumentCount < 1 || entry.argumentCount >= 1000) {
      if (top >= exprid::kPower) --operands_;
    } else {
      operands_ = operands_ - entry.argumentCount + 1;
    }
    if (operands_ < 1) return false;
  }
}

Compiler::Step Compiler::Operator() {
  const std::size_t start = pos_;
  const int id = FindOperatorAt(text_, pos_);
  if (id == 0) {
    Fail(exprerror::kNoOperator, kUnknownOperator);
    return Step::kFailed;
  }
  if (id == exprid::kClose) expr_.AppendToken(exprid::kClose, stExprToken());
  if (id == exprid::kMod || id == exprid::kAnd || id == exprid::kOr || id == exprid::kXor) {
    const char16_t before = start > 0 ? text_[start - 1] : u' ';
    const char16_t after = pos_ < text_.size() ? text_[pos_] : u']';
    if ((before != u')' && before != u' ') || (after != u'(' && after != u' ')) {
      Fail(exprerror::kSyntax, kNoSeparator);
      return Step::kFailed;
    }
  }
  expectOperand_ = id != exprid::kClose;
  const stOperator& entry = OperatorById(id);
  if (!PopDownTo(entry.priority)) {
    Fail(exprerror::kSyntax, kUnbalanced);
    return Step::kFailed;
  }
  if (entry.argumentCount == -1) {
    if (arguments_.back() <= 0) {
      Fail(exprerror::kArguments, kArgumentCount);
      return Step::kFailed;
    }
    --arguments_.back();
  }
  switch (id) {
    case exprid::kEnd:
    case exprid::kBar:
      if (operators_.size() > 1) {
        Fail(exprerror::kSyntax, kUnbalanced);
        return Step::kFailed;
      }
      if (arguments_.back() != 0) {
        Fail(exprerror::kArguments, kArgumentCount);
        return Step::kFailed;
      }
      return Step::kDone;
    case exprid::kClose: {
      if (operators_.back() != exprid::kOpen) {
        Fail(exprerror::kSyntax, kNoOpenBracket);
        return Step::kFailed;
      }
      std::vector<stExprToken>& tokens = expr_.Tokens();
      const std::size_t below = operators_.size() - 2;
      if (operators_[below] == exprid::kLike && tokens.size() >= 2 &&
          tokens[tokens.size() - 2].Kind() == exprkind::kText) {
        operators_[below] = exprid::kLikeAr;
      }
      if (arguments_.back() != 0) {
        if (OperatorById(operators_[below]).argumentCount != 1000) {
          Fail(exprerror::kArguments, kArgumentCount);
          return Step::kFailed;
        }
        // After the operators of the last argument, which the closing bracket has just
        // popped: the count is the operand IN finds on top, whatever its arguments hold.
        stExprToken count = ExprTokenFromInteger(1000 - arguments_.back());
        count.id = exprid::kOperand;
        tokens.push_back(std::move(count));
        ++operands_;
        arguments_.back() = 0;
      }
      operators_.pop_back();
      arguments_.pop_back();
      return Step::kGoOn;
    }
    case exprid::kComma:
      if (arguments_.back() == 0) {
        Fail(exprerror::kArguments, kArgumentCount);
        return Step::kFailed;
      }
      return Step::kGoOn;
    default:
      operators_.push_back(id);
      if (entry.argumentCount >= 1) arguments_.push_back(entry.argumentCount);
      return Step::kGoOn;
  }
}

}  // namespace

bool CExpression::CompileNested(std::u16string_view text, CExpression& expression, int depth) {
  return expression.CompileText(text, depth);
}

bool CExpression::Compile(std::u16string_view text, CExpression& expression) {
  if (text.empty() || text[0] == u'\0') return false;
  return expression.CompileText(text, 0);
}

bool CExpression::CompileText(std::u16string_view text, int depth) {
  ExprError() = ExprErrorState();
  Reset();
  SetSourceText(text);
  const std::u16string statement = source_.GetItem(0);
  source_.RemoveItem(0);
  const std::u16string upper = UpperCaseText(statement);

  if (upper == u"ALIAS" && source_.HasValue(0) && source_.HasValue(1)) {
    const std::u16string name = source_.GetItem(1);
    uint32_t key = 0;
    enS::FromTextN(key, name.c_str(), int(name.size()));
    ExprAliases()[source_.GetItem(0)] = key;
    // The template's own copy too, so that its later fields see the alias at once.
    if (Owner() != nullptr) Owner()->Aliases()[source_.GetItem(0)] = key;
    return true;
  }
  if (upper == u"LBR" || upper == u"RBR") {
    AppendToken(exprid::kOperand, ExprTokenFromText(upper == u"LBR" ? u"[" : u"]"));
    return true;
  }
  if (statement == u"#" || statement == u"!#") {
    AppendToken(exprid::kStatement, ExprTokenFromText(statement));
    return true;
  }
  if (statement == u"<" || statement == u">") return true;

  Compiler compiler(*this, statement, depth);
  if (!compiler.Run()) return false;
  RemoveBracketMarkers();
  SplitShortCut(0);
  return true;
}
