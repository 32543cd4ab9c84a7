/*
 * Keeps the running analysis kind in one global, which the AC test reads through the getter.
 */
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
    // With no analysis set, kind -1 gives false.
    return IsAcTypeKind(GetCurrentAnalysisKind());
}
