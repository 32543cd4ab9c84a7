// Whether a name is one of the run's own: a .DEFINE, .PARAM or .FUNC symbol of the run section
// seen from a circuit level, or else a built-in function of the expression language.
#pragma once

class CThread;

// Flag of IsRunSymbolName: the run's own names only, no built-in functions.
constexpr int kRunSymbolOwnOnly = 0x20;

// 1 when the text names a symbol or user function of the run visible at the level (the run
// section's define table, looked up as a name in a text at that level), or, without
// kRunSymbolOwnOnly, a built-in function; else 0.
int IsRunSymbolName(CThread& run, const char* text, int level, int flags);
