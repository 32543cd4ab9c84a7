// The context of a command-script run, as the netlist's writers and the analyses see it. The script
// that starts an analysis hands it to the analysis's run context (CRunContext::script).
#pragma once

// Its output mode and plot-request word.
struct CScriptRunContext {
    int outputMode = 0;
    int plotRequest = 0;
};
