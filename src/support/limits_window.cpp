/*
 * Defines the shared window state, initially not preparing and none open.
 */
#include "support/limits_window.h"

int OpenLimitPreparing = 0;
CWnd* OpenLimitsWindow = nullptr;
