// The performance-function engine of the analysis documents: it reads the stored curve of a row in
// the case being computed and hands it to the evaluator (plots/performance_functions.h).
#pragma once
#include "plots/performance_engine.h"

class CCurvePerformanceEngine : public PerformanceFunctionEngine {
public:
    // parameters: the Boolean's value first for the functions that have one, then the arguments.
    int Compute(CPerfContext& context, int function, const double* parameters, int count) override;
};

// Evaluates a function kind in the context: a table kind on the context's curve, or (1000 + i) the
// .MEASURE entry i, which is not connected yet (kStatusNotAvailableYet). Without a curve in the
// context it succeeds with the value 0.
int EvaluatePerformanceKind(CPerfContext& context, int kind, const double values[3], bool selected);

// Installs the engine (the composition root calls it).
void InstallPerformanceEngine();
bool PerformanceEngineInstalled();
