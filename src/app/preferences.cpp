#include "app/preferences.h"

int AddParenthesesToDefine = 1;
