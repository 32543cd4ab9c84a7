// The workspace of the program: the open documents, the current circuit and analysis documents, the
// circuit whose analysis is started, the main frame's dynamic mode, and the run of the windows and
// its pause. There is one (Workspace()); InstallWorkspace (InstallCore) gives its state to the
// layers below (support/workspace_state.h), and the windows reach the documents through it.
#pragma once
#include "support/workspace_state.h"

#include <string>

class CWorkspace {
public:
    CWorkspaceState& State() { return state_; }
    CCTDoc* CurrentCircuit() const { return state_.currentCircuit; }
    CANDoc* CurrentAnalysis() const { return state_.currentAnalysis; }
    // The windows run an analysis: from its start to its end, its waits included.
    bool RunBusy() const { return state_.runBusy; }
    bool RunPaused() const { return state_.runPaused != 0; }
    // The circuit has an analysis open, or its analysis is the one started.
    bool AnalysisOpen(const CCTDoc& circuit) const;
    // The Probe mode button of the circuit's window bar is hidden: an analysis is open on the
    // circuit, and no analysis is current or the circuit's open analysis serves no probe.
    bool ProbeButtonHidden(const CCTDoc& circuit) const;
    // An open circuit document has exactly this path.
    bool CircuitOpen(const std::string& path) const;
    // The open circuit document of the path, or the file opened as a new document that joins the
    // open documents (circuit/circuit_open.h). Null after a failure, whose status goes to *status;
    // the caller owns a new document.
    CCTDoc* OpenCircuit(const std::string& path, int* status);
    // A new schematic circuit named by the path, joined to the open documents (circuit/circuit_open.h:
    // NewSchematicCircuit), with the border and the title-block display of the printer's title
    // block; null after the reported failure. The caller owns it.
    CCTDoc* NewSchematic(const std::string& path, int* status);
    // A schematic circuit written to its file, the analysis settings its windows changed stored in
    // its analysis sections first (circuit/analysis_sections.h): 0, or the reported status.
    int SaveSchematic(CCTDoc& circuit);
    // The schematic circuit written under a new name as SaveSchematic writes it; once written the
    // document takes the path as its file. A failed write keeps the document's name and leaves the
    // old file as it was; 0, or the status reported with the path.
    int SaveSchematicAs(CCTDoc& circuit, const std::string& path);
    // What the windows changed of a schematic circuit's analysis settings is not in its file yet.
    bool AnalysisSettingsChanged(const CCTDoc& circuit) const;

private:
    CWorkspaceState state_;
};

// The program's workspace.
CWorkspace& Workspace();
// Installs the workspace's state for the layers below.
void InstallWorkspace();
