// Carrying an analysis from the user's request to plotted results: the set-up of an analysis
// window, the run of its analysis (CG2DDoc::RunAnalysis calls the engine's routine of the kind
// through CG2DDoc::RunAnalysisKind) and the turning of the plot rows into the plots of a run
// (CG2DDoc::ProcessLimits).
#pragma once

// What CG2DDoc::RunAnalysisKind is asked to run.
constexpr int kRoutineTransient = 0;   // also the two distortion kinds
constexpr int kRoutineAc = 1;
constexpr int kRoutineDcSweep = 2;
constexpr int kRoutineStability = 5;
constexpr int kRoutinePeriodicSteadyState = 10;

// Plot flags and modes of CG2DDoc::AddPlotRow.
constexpr int kPlotShown = 4;
constexpr int kPlotNumericOutput = 1;
constexpr int kPlotDistortionRole = 0x10;
constexpr int kPlotModeFromList = 4;
constexpr int kPlotModeNoPrepare = 32;
constexpr int kPlotModeIgnoreErrors = 64;

// Row option bits that give a distortion analysis row its role.
constexpr unsigned kRowDistortionRoles = 0x3B00;

