// What code below the application reads and sets of the workspace (app/workspace.h): the open
// documents, the current circuit and analysis documents, the circuit whose analysis is started, the
// main frame's dynamic mode, and the run of the windows and its pause. The workspace installs its
// state at start-up (InstallCore); a use while none is installed stops the program with a message
// naming it.
#pragma once
#include "support/document.h"

#include <string>

class CANDoc;
class CCTDoc;

// Which dynamic mode the main frame runs (6 Dynamic AC, 7 Dynamic DC, -1 none) and its two hold
// flags; while a mode runs unheld, some range fields are read from the dynamic texts of the document.
struct CDynamicModeState {
    int mode = -1;
    int hold[2] = {0, 0};
    bool leaving = false;   // Dynamic AC is being left: its last refresh shows DC values, with no banner
    std::string sliderStepDefault;   // the "Slider Percentage Step Size" preference
    bool Running() const { return mode >= 0 && !hold[0] && !hold[1]; }
};

struct CWorkspaceState {
    CDocList openDocuments;             // every open document
    CCTDoc* currentCircuit = nullptr;   // the current circuit document; null when none
    CANDoc* currentAnalysis = nullptr;  // the current analysis document; null when none
    CCTDoc* runningCircuit = nullptr;   // the circuit whose analysis is started; null when none
    CDynamicModeState dynamicMode;
    bool runBusy = false;               // set while the windows run an analysis (paused or not)
    int runPaused = 0;                  // set while a run is paused
    int analysisClosing = 0;            // 1 while CCTDoc::closeallanalysisports runs
};

// Installs the workspace's state (null removes it) and returns the previous one.
CWorkspaceState* SetWorkspaceState(CWorkspaceState* state);
bool WorkspaceStateInstalled();
// The installed state; stops the program with a message when none is installed.
CWorkspaceState& WorkspaceState();
