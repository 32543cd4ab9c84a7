// The context of a command-script run, as the netlist's writers and the analyses see it.
#pragma once

// Its output mode and plot-request word. Null when no script runs.
struct CScriptRunContext {
    int outputMode = 0;
    int plotRequest = 0;
};
extern CScriptRunContext* ActiveScriptRun;
