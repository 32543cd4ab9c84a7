// Program-wide preferences that the expression evaluator reads. The preferences object and its
// dialog come later; until then each preference is a plain value with its default.
#pragma once
#include "expr/derivative_limit.h"     // DerivativeSizeLimit
#include "netlist/define_preference.h"   // AddParenthesesToDefine
