// Program-wide preferences that the expression evaluator reads. The preferences object and its
// dialog come later; until then each preference is a plain value with its default.
#pragma once

// The largest number of tree nodes one symbolic differentiation may use. A derivative that needs
// more stops with status 10591 and its callers fall back to numerical derivatives. 100000 nodes keep
// one differentiation's tree under about 8 MB while allowing the derivative of formulas of several
// thousand operations.
constexpr int kDefaultDerivativeSizeLimit = 100000;
extern int DerivativeSizeLimit;

// "Add Parentheses To Define": a symbol's value that is more than one name or number is wrapped in
// parentheses where it replaces the name. On by default.
extern int AddParenthesesToDefine;
