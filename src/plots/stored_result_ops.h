// The actions of the operation codes that read results kept outside the run's solution: other plot
// rows, branch values of other cases, measurements, stability results, performance functions, ADD
// and .ARRAY elements. Used by the action table of the evaluator (rpn_ops.cpp) only.
#pragma once
#include "expr/rpn_eval_frame.h"

#include <string>

int OpMeasurementRef(EvalFrame& f, CRPNNode& node);     // 400
int OpRowValue(EvalFrame& f, CRPNNode& node);           // 516
int OpBranchValue(EvalFrame& f, CRPNNode& node);        // 628 expr@n, 629 expr@@n
int OpStabilityValue(EvalFrame& f, CRPNNode& node);     // 640 .. 646
int OpPerformance(EvalFrame& f, CRPNNode& node);        // 520 .. 546
int OpAddCurves(EvalFrame& f, CRPNNode& node);          // 656
int OpArrayElement(EvalFrame& f, CRPNNode& node);       // 604 NAME(i, j, ...)
int OpArrayVariable(EvalFrame& f, CRPNNode& node);      // 630 NAME without subscripts
int OpArrayIndex(EvalFrame& f, CRPNNode& node);         // 632 the linear element number

// Installs the operations above into the evaluator's action table (start-up); whether all are there.
void InstallStoredResultActions();
bool StoredResultActionsInstalled();

// The performance functions' one-entry cache is forgotten (a run starts, documents go away).
void ClearPerformanceCache();
// How often the cache answered a call (for the tests of the cache).
int PerformanceCacheHits();
