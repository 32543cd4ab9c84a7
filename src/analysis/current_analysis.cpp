#include "analysis/current_analysis.h"

CCurrentAnalysis CurrentAnalysis;

int GetCurrentAnalysisKind()
{
    return CurrentAnalysis.kind;
}

void SetCurrentAnalysisKind(int kind)
{
    CurrentAnalysis.kind = kind;
    CurrentAnalysis.kindValue = kind;
}

bool IsAcTypeRun()
{
    constexpr int kAcKind = 1;
    constexpr int kStabilityKind = 5;
    const int kind = GetCurrentAnalysisKind();
    return kind == kAcKind || kind == kStabilityKind;
}
