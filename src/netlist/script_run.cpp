/*
 * Keeps one program-wide pointer to a script run's context.
 */
#include "netlist/script_run.h"

// Starts null, so test it before reading through it.
CScriptRunContext* ActiveScriptRun = nullptr;
