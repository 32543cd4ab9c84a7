#include "app/preferences.h"

int DerivativeSizeLimit = kDefaultDerivativeSizeLimit;
int AddParenthesesToDefine = 1;
