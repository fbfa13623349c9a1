#pragma once

#include "core/store/CJValue.h"

class CExprContext;
struct stFieldRef;

// Field references of expressions that the global field set's open base serves: a one-name
// reference to a field that one of its tables defines (its own fields, the shared fields and
// the built-in ones). Read from the evaluated record node, else from the record's stream items,
// else from the current record of the current record list or of the field's table. False
// (result untouched) for any other reference, which the chart fields then answer.
bool ReadRecordField(const stFieldRef& ref, const CExprContext& context, CJValue& result);
