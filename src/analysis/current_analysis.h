// The analysis that runs now, as program-wide values: its kind, and the values of it that
// expressions read without a run (ANALYSIS, DCMIN, DCMAX).
#pragma once

struct CCurrentAnalysis {
    int kind = -1;              // 0 transient, 1 AC, 2 DC, 3 harmonic and 4 intermodulation distortion,
                                // 5 stability, higher values other kinds; -1 none
    double kindValue = -1.0;    // the same kind as a double, kept in step by SetCurrentAnalysisKind
    double dcSweepStart = 0.0;  // DC analysis: the range of sweep variable 1
    double dcSweepEnd = 0.0;
};

extern CCurrentAnalysis CurrentAnalysis;

// The analysis kinds whose values are complex: AC and stability. The one place this rule is written.
constexpr bool IsAcTypeKind(int kind)
{
    constexpr int kAcKind = 1;
    constexpr int kStabilityKind = 5;
    return kind == kAcKind || kind == kStabilityKind;
}

int GetCurrentAnalysisKind();
// Sets the kind and its double copy.
void SetCurrentAnalysisKind(int kind);
// True while an AC or stability analysis runs: the kinds whose values are complex.
bool IsAcTypeRun();
