// Carrying an analysis from the user's request to plotted results: the set-up of an analysis
// window, the run of its analysis (RunAnalysis walks the kind's row of the analysis table,
// engine/analysis_table.h, whose engine routines run through CG2DDoc::RunAnalysisKind) and the
// turning of the plot rows into the plots of a run (ProcessLimits).
#pragma once

#include "expr/analysis_kinds.h"

class CG2DDoc;
class CThread;

// What CG2DDoc::RunAnalysisKind is asked to run: the engine routine of a row of the analysis table
// (engine/analysis_table.h).
constexpr int kRoutineTransient = kAnalysisTransient;   // also the two distortion kinds
constexpr int kRoutineAc = kAnalysisAc;
constexpr int kRoutineDcSweep = kAnalysisDc;
constexpr int kRoutineStability = kAnalysisStability;
constexpr int kRoutinePeriodicSteadyState = kAnalysisPeriodicSteadyState;

// Plot flags and modes of CG2DDoc::AddPlotRow.
constexpr int kPlotShown = 4;
constexpr int kPlotNumericOutput = 1;
constexpr int kPlotDistortionRole = 0x10;
constexpr int kPlotModeFromList = 4;
constexpr int kPlotModeNoPrepare = 32;
constexpr int kPlotModeIgnoreErrors = 64;

// Row option bits that give a distortion analysis row its role.
constexpr unsigned kRowDistortionRoles = 0x3B00;

// One run of the document's analysis of the kind (its row of the analysis table): the stepping,
// the plot rows and the engine routine; 0 or a status.
int RunAnalysis(CG2DDoc& doc, unsigned kind);
// Turns the plot rows into the plots of the run (prepare: the run's plot side is set up too;
// rebuild: the plots are made again; fromSheet: asked by the plot property sheet). 0 or a status.
int ProcessLimits(CG2DDoc& doc, CThread* run, int prepare, int rebuild, int fromSheet);
