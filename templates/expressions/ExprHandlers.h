#pragma once

class CJValue;
class CExprContext;
struct stExprToken;

// What the evaluator calls for one token: the current value (read and written in place), the
// evaluation context with its value stack, and the token.
using ExprHandler = void (*)(CJValue& current, CExprContext& context, const stExprToken& token);

// The handlers of the operator table, one for each registered id (the start sentinel, the
// closers and VAL share ExprValHandler), and the two the compiler gives tokens itself.
void ExprOperandHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprInnerFuncHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprValHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprStatementHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprOpenBracketHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprCloseBracketHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprNegateHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprNotHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprPowerHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprMultiplyHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprDivideHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprAddHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprSubtractHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprEqualHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprNotEqualHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprLessEqualHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprLessHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprGreaterEqualHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprGreaterHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprModHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprAndHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprOrHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprXorHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprConcatHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprPiHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprTrueHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprFalseHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprIsNullHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprIsEmptyHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprAbsHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprIntHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprCurHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprDblHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprFixHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprSgnHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprSqrHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprLogHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprExpHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprSinHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprCosHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprTanHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprAtnHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprIifHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprRadHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprMinHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprMaxHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprSumHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprLikeHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprLikeBmHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprLikeArHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprInHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprConditionHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprLenHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprAscHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprSpaceHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprTrimHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprStringHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprReplaceHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprLeftHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprRightHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprValidHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprListHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprMidHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprFioHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprBetweenHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprNowHandler(CJValue& current, CExprContext& context, const stExprToken& token);
void ExprPicHandler(CJValue& current, CExprContext& context, const stExprToken& token);
// Registered for no id: yields the value of the token's sub-expression when it differs from
// the one remembered in that sub-expression, else an empty value.
void ExprChangeHandler(CJValue& current, CExprContext& context, const stExprToken& token);
