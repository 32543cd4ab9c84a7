// The size limit of symbolic differentiation. The application's preferences (app/preferences.h)
// set it; it lives here because the differentiation reads it.
#pragma once

// The largest number of tree nodes one symbolic differentiation may use. A derivative that needs
// more stops with status 10591 and its callers fall back to numerical derivatives. 100000 nodes keep
// one differentiation's tree under about 8 MB while allowing the derivative of formulas of several
// thousand operations.
constexpr int kDefaultDerivativeSizeLimit = 100000;
extern int DerivativeSizeLimit;
