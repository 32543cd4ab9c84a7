// Carrying an analysis from the user's request to plotted results: the set-up of an analysis
// window, the run of its analysis (CG2DDoc::RunAnalysis walks the kind's row of the analysis table,
// engine/analysis_table.h, whose engine routines run through CG2DDoc::RunAnalysisKind) and the turning of the plot rows into the plots of a run
// (CG2DDoc::ProcessLimits).
#pragma once

#include "expr/analysis_kinds.h"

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

