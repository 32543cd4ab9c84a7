// Starting and ending an analysis of a circuit document, as program-wide state and the steps the
// analysis window takes part in.
//
//   CCTDoc::RunAnalysisCommand(kind, probe)
//     SelectAnalysisDoc -> bind the slots' runs -> TryandRunAnAnalysis(analysis, kind):
//       kind and ANALYSIS set in the analysis's run context
//       -> CThread::setupforgen (netlist of the first main section)
//       -> open numeric output -> modchk(27) -> tmpupd(27) -> by kind: transient matrix set-up,
//          the window's limits -> close numeric output
//       failure: report, end the analysis (closeallanalysisports(1)), forget the analysis document
//     failure of a circuit that a window shows: the place of the run's first message
//       (PendingJump, netlist/jump_location.h) is shown
//   CCTDoc::closeallanalysisports(keepText): release every run, rewrite a text circuit's analysis
//     statements (keepText 0), kind -1.
//
// The analysed circuit is the workspace's running circuit, the current analysis document the
// workspace's current analysis (support/workspace_state.h); the kind lives in the run context of
// that document (CANDoc::runContext), which every run of the analysis reads through Context().
#pragma once
#include "netlist/jump_location.h"

class CCTDoc;
class CG2DDoc;

// Steps of CG2DDoc::AnalysisWindowStep.
constexpr int kAnalysisStepOpenNumericOutput = 1;
constexpr int kAnalysisStepCloseNumericOutput = 2;
constexpr int kAnalysisStepWriteNumericOutput = 3;   // warnings were produced
constexpr int kAnalysisStepSetupAnalysis = 4;        // the limits of the kind
constexpr int kAnalysisStepOpenLimits = 5;           // the Analysis Limits window
constexpr int kAnalysisStepPrepareDistortion = 6;
constexpr int kAnalysisStepEnterProbe = 7;
constexpr int kAnalysisStepCloseLimits = 8;          // ending: the tool dialogs and the limits window
constexpr int kAnalysisStepResetAccumulatedRuns = 9;
constexpr int kAnalysisStepSetDefaultLimits = 10;    // a dynamic mode takes the default limits

// Analysis kinds.
constexpr int kAnalysisKindTransient = 0;
constexpr int kAnalysisKindDynamicAc = 6;
constexpr int kAnalysisKindDynamicDc = 7;

// The dynamic mode that is on is the workspace's (support/workspace_state.h), and so is the flag
// that is 1 while CCTDoc::closeallanalysisports runs.

// Forgets the current analysis document: the analysed circuit's run and the circuit itself let go of
// it, and there is no analysed circuit any more. Returns the circuit that was analysed, or null.
CCTDoc* ClearCurrentAnalysisDoc();

// Prepares an analysis of the kind for the circuit (circuit/analysis_start.cpp): netlist, model
// checks and temperatures at 27 degrees, the transient matrix set-up, then the window's own
// preparation through AnalysisWindowStep. 0, or the failing status after its report (the
// circuit is then back to editing unless keepWindowFlag is set).
int TryandRunAnAnalysis(CG2DDoc& doc, int kind);
