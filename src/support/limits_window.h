// The Analysis Limits window as the message routines see it.
#pragma once

class CWnd;

// Set while the Analysis Limits window is being prepared for opening: warnings are dropped then.
extern int OpenLimitPreparing;
// The open Analysis Limits window, or null.
extern CWnd* OpenLimitsWindow;
