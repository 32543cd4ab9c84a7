// Program-wide preferences that the expression evaluator reads. The preferences object and its
// dialog come later; until then each preference is a plain value with its default.
#pragma once
#include "expr/derivative_limit.h"   // DerivativeSizeLimit

// "Add Parentheses To Define": a symbol's value that is more than one name or number is wrapped in
// parentheses where it replaces the name. On by default.
extern int AddParenthesesToDefine;
