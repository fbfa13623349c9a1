/*
 * Holds a compiled expression as a postfix token list and provides the steps that build, copy,
 * print and reshape it. Tokens enter through AppendToken, which also notes when the whole
 * expression is one bound field that can be read directly. SplitShortCut turns a list ending in
 * AND or OR into left operand, right operand and operator, with longer operands nested as
 * sub-expressions. It finds the operands by walking backwards and counting what each token
 * consumes, so bracket markers have to be gone first.
 */
#include "templates/expressions/CExpression.h"

#include <utility>

#include "core/store/enS.h"
#include "templates/expressions/ExprTokenOps.h"
#include "templates/expressions/ExprValues.h"
#include "templates/expressions/OperatorTable.h"

namespace {

// A reference by the key text of its bound field, else its name, else 'field'.
std::u16string FieldRefText(const stFieldRef* ref) {
  if (ref == nullptr) return u"'field'";
  if (ref->boundField != nullptr) {
    // The key text may be empty, in which case the reference's own name is tried next.
    std::u16string key = enS::ToText(ref->key);
    if (!key.empty()) return key;
  }
  if (!ref->name.empty()) return ref->name;
  return u"'field'";
}

bool IsMarker(const stExprToken& token) {
  return token.Kind() == exprkind::kNone &&
         (token.id == exprid::kOpen || token.id == exprid::kClose);
}

bool IsShortCutOperator(const stExprToken& token) {
  return token.Kind() == exprkind::kNone && (token.id == exprid::kAnd || token.id == exprid::kOr);
}

// Operand subtrees a token takes from the stack.
int Consumes(const std::vector<stExprToken>& tokens, std::size_t index) {
  const stExprToken& token = tokens[index];
  if (token.Kind() != exprkind::kNone) return 0;
  if (token.id == exprid::kNegate || token.id == exprid::kNot) return 1;
  if (token.id == exprid::kIn) {
    // The argument count stands in the operand token just before IN.
    if (index == 0 || tokens[index - 1].Kind() != exprkind::kInteger) return 1;
    // The count token is itself one of the operands taken, hence the added 1: a count of 3 takes 4
    // subtrees.
    return int(tokens[index - 1].value.Word64()) + 1;
  }
  return OperatorById(token.id).operandCount;
}

// The token of one operand range, moved out of `whole` (which has no bracket markers): the
// token itself, or a sub-expression run by INNERFUNC.
stExprToken OperandToken(CExpression& whole, std::size_t first, std::size_t last, int level) {
  std::vector<stExprToken>& tokens = whole.Tokens();
  if (first == last) return std::move(tokens[first]);
  CExpression range;
  range.SetOwner(whole.Owner());
  range.Tokens().reserve(last - first + 1);
  for (std::size_t i = first; i <= last; ++i) range.Tokens().push_back(std::move(tokens[i]));
  // An operand that itself ends in AND or OR is split too. The level check bounds this recursion;
  // at the limit the operand stays a flat postfix list.
  if (level + 1 < CExpression::kMaxNesting && range.Tokens().size() > 2 &&
      IsShortCutOperator(range.Tokens().back())) {
    range.SplitShortCut(level + 1);
  }
  stExprToken token;
  token.id = exprid::kInnerFunc;
  token.SetSubExpr(std::move(range));
  return token;
}

}  // namespace

CExpression::CExpression() = default;

CExpression::CExpression(const CExpression& other)
    : storedValue(other.storedValue),
      firstFlag(other.firstFlag),
      rawOutput(other.rawOutput),
      secondOutputFlag(other.secondOutputFlag),
      coloured(other.coloured),
      backgroundColour(other.backgroundColour),
      foregroundColour(other.foregroundColour),
      directField_(other.directField_),
      directKey_(other.directKey_),
      tokens_(other.tokens_),
      shortCut_(other.shortCut_) {
  // The format words are rebuilt by splitting the text again with the same settings as
  // SetSourceText.
  source_.SetText(other.source_.TextFromFirstItem(), u'|', true, false);
}

// The owner is not among the assigned members, so the target keeps the one it had.
CExpression& CExpression::operator=(const CExpression& other) {
  if (this == &other) return *this;
  // Copied first: `other` may live inside one of this expression's tokens.
  CExpression copy(other);
  storedValue = copy.storedValue;
  firstFlag = copy.firstFlag;
  rawOutput = copy.rawOutput;
  secondOutputFlag = copy.secondOutputFlag;
  coloured = copy.coloured;
  backgroundColour = copy.backgroundColour;
  foregroundColour = copy.foregroundColour;
  directField_ = copy.directField_;
  directKey_ = copy.directKey_;
  tokens_ = std::move(copy.tokens_);
  source_ = std::move(copy.source_);
  shortCut_ = copy.shortCut_;
  return *this;
}

CExpression::~CExpression() = default;

void CExpression::Reset() {
  tokens_.clear();
  storedValue = EmptyValue();
  // directKey_ may keep its old value, because it has a meaning only while directField_ is set.
  directField_ = nullptr;
  firstFlag = 1;
  rawOutput = 0;
  shortCut_ = 0;
  secondOutputFlag = 0;
  coloured = 0;
  backgroundColour = 0;
  foregroundColour = 0;
}

void CExpression::SetSourceText(std::u16string_view text) { source_.SetText(text, u'|', true, false); }

std::u16string CExpression::ToText() const {
  std::u16string out;
  for (const stExprToken& token : tokens_) {
    if (!out.empty() && out.back() != u' ' && out.back() != u')') out += u' ';
    if (token.HasSubExpression()) {
      out += u'(';
      out += token.subExpression->ToText();
      out += u')';
    } else if (token.Kind() == exprkind::kText) {
      out += u'\'';
      out += ExprTextOf(token.value);
      out += u'\'';
    } else if (token.Kind() == exprkind::kField) {
      out += FieldRefText(token.fieldRef.get());
    } else if (token.Kind() != exprkind::kNone) {
      out += ExprToText(token.value);
    } else {
      out += OperatorById(token.id).name;
    }
  }
  return out;
}

std::size_t CExpression::CollectPaths(CJPathArray& paths) const {
  for (const stExprToken& token : tokens_) {
    const stFieldRef* ref = TokenFieldRef(token);
    if (ref != nullptr && ref->kind == fieldref::kCollected) paths.Append(ref->path);
  }
  return paths.Count();
}

void CExpression::AppendToken(int id, stExprToken token) {
  token.id = id;
  // A token that carries a value and has the id kOperand keeps the handler it came with; others
  // get theirs from the operator table.
  if (token.Kind() == exprkind::kNone || id != exprid::kOperand) {
    const ExprHandler handler = OperatorById(id).handler;
    token.handler = handler != nullptr ? handler : ExprOperandHandler;
  }
  // Only the first token can set the direct binding, and a second one clears it, since the value
  // then depends on more than that field.
  if (tokens_.empty()) {
    if (token.Kind() == exprkind::kField && token.fieldRef &&
        token.fieldRef->kind < fieldref::kBindable && token.fieldRef->boundField != nullptr) {
      directField_ = token.fieldRef->boundField;
      directKey_ = token.fieldRef->key;
    }
  } else {
    directField_ = nullptr;
  }
  tokens_.push_back(std::move(token));
}

// `need` is the number of subtrees still to be found while walking backwards: an operand lowers it
// by one, a two-operand operator raises it by one. For a b + with `last` 2 it goes from 1 to 2, 1
// and 0, which gives index 0. A list that runs out early also gives 0.
std::size_t CExpression::OperandStart(std::size_t last) const {
  long need = 1;
  for (std::size_t i = last + 1; i-- > 0;) {
    need += Consumes(tokens_, i) - 1;
    if (need <= 0) return i;
  }
  return 0;
}

// A `last` past the end stops at the final token.
CExpression CExpression::CopyRange(std::size_t first, std::size_t last) const {
  CExpression range;
  range.owner_ = owner_;
  for (std::size_t i = first; i <= last && i < tokens_.size(); ++i) {
    if (!IsMarker(tokens_[i])) range.tokens_.push_back(tokens_[i]);
  }
  return range;
}

void CExpression::RemoveBracketMarkers() { std::erase_if(tokens_, IsMarker); }

// Splits only a list that is exactly two complete operands and the operator; otherwise the tokens
// stay flat, though without their markers. For a b c + AND the right operand starts at index 1, so
// the result is a, the sub-expression b c + and AND.
void CExpression::SplitShortCut(int level) {
  RemoveBracketMarkers();
  if (tokens_.size() <= 2 || !IsShortCutOperator(tokens_.back())) return;
  const std::size_t rightEnd = tokens_.size() - 2;
  const std::size_t rightStart = OperandStart(rightEnd);
  if (rightStart == 0) return;
  const std::size_t leftEnd = rightStart - 1;
  // Tokens standing before the left operand would be lost in the three-token form, so such a list
  // is left as it is.
  if (OperandStart(leftEnd) != 0) return;
  std::vector<stExprToken> split;
  // From here on tokens are moved out of tokens_, so every check that may give up has to come
  // before this.
  split.push_back(OperandToken(*this, 0, leftEnd, level));
  split.push_back(OperandToken(*this, rightStart, rightEnd, level));
  split.push_back(std::move(tokens_.back()));
  tokens_ = std::move(split);
  directField_ = nullptr;
  shortCut_ = 1;
}
