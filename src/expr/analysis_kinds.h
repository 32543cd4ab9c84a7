// The analysis kinds the program knows. The analysis table (engine/analysis_table.h) has a row for
// each; the analysis documents and the netlist's analysis commands store them as plain ints, and
// expressions read them (ANALYSIS), which is why they sit in the expression layer.
#pragma once

// No analysis runs.
constexpr int kAnalysisNone = -1;
constexpr int kAnalysisTransient = 0;
constexpr int kAnalysisAc = 1;
constexpr int kAnalysisDc = 2;
constexpr int kAnalysisHarmonic = 3;
constexpr int kAnalysisIntermodulation = 4;
constexpr int kAnalysisStability = 5;
// Not a kind of its own: the run a transient or distortion analysis makes first when the
// "Periodic Steady State" option is on.
constexpr int kAnalysisPeriodicSteadyState = 10;

// The analysis kinds whose values are complex: AC and stability. The one place this rule is written.
constexpr bool IsAcTypeKind(int kind)
{
    return kind == kAnalysisAc || kind == kAnalysisStability;
}
