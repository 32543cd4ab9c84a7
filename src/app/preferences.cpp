#include "app/preferences.h"

int DerivativeSizeLimit = kDefaultDerivativeSizeLimit;
