// The seam through which expressions reach the performance-function engine of the performance
// windows: the engine computes a function (0 RISE_TIME ... 26 PP) of a stored curve. Until those
// windows install theirs, the default engine answers every call with "not available yet".
#pragma once
#include "expr/rpn_header.h"

constexpr int kPerformanceFunctionCount = 27;
constexpr int kPerformanceYRange = 19;   // leaves a second found pair in the context

class PerformanceFunctionEngine {
public:
    virtual ~PerformanceFunctionEngine() = default;
    // The function's argument count (its curve argument and its label included).
    virtual int ArgumentCount(int function) const;
    // Whether the function's second argument is a label (a nested expression, not a number).
    virtual bool HasLabel(int function) const { return false; }
    // Computes the function of the context's curve: 0, 15058 (not found) or another status; leaves
    // the value and the found X and Y in the context. Y_RANGE leaves the Y of its second pair in
    // thirdValue (the caller's found pair is then the found X with it).
    virtual int Compute(CPerfContext& context, int function, const double* parameters, int count);
};

// The installed engine (never null: the default one when none was installed).
PerformanceFunctionEngine& GetPerformanceFunctionEngine();
// Installs an engine (null: the default one); returns the previous one, null for the default.
PerformanceFunctionEngine* SetPerformanceFunctionEngine(PerformanceFunctionEngine* engine);
