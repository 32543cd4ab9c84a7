// The per-case results of a stability analysis that expressions read (PM_RE ... STABILITY_FP). The
// stability analysis fills the table; it is empty when no stability analysis ran.
#pragma once
#include <vector>

struct CStabilityResult {
    double phaseMarginRe = 0.0;
    double phaseMarginIm = 0.0;
    double gainMarginRe = 0.0;
    double gainMargin = 0.0;
    double phase = 0.0;
    double gainFrequency = 0.0;
    double phaseFrequency = 0.0;
};

// The program's table, one record per case; null when there is none.
extern const std::vector<CStabilityResult>* StabilityResultTable;
