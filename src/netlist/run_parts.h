// Two of the parts a run object is built from: the state of the analysis being run and the run's
// engine statistics. (The value store part is plots/graph_arrays.h; the include stack is
// netlist/include_stack.h.)
#pragma once
#include "expr/rpn_header.h"

#include <cstdint>
#include <string>

// The values that describe the analysis being run. The analysis routines fill them; the netlist
// front end and the run driver only clear or copy them. The analysis range (start, end, step and
// width) and the run temperature are members of CThread (rangeStart ... rangeWidth, temperature).
class CRunAnalysisState {
public:
    CRunAnalysisState() = default;
    CRunAnalysisState(const CRunAnalysisState&) = delete;
    CRunAnalysisState& operator=(const CRunAnalysisState&) = delete;
    virtual ~CRunAnalysisState() = default;

    // Empties the compiled expression the analysis holds for the run.
    void ClearHeldExpression() { heldExpression.Clear(); }

    // 1 from the call of the run routine until the run object is prepared for the next run.
    int32_t runStarted = 0;
    // The two counters of a DC sweep.
    int32_t dcSweepCounter = 0;
    int32_t dcSweepCounter2 = 0;
    int32_t monteCarloRuns = 0;
    // One compiled expression, and a named target with its own expression and two factors.
    CRPNHeader heldExpression;
    struct CHeldTarget {
        std::string name;
        CRPNHeader expression;
        double factor1 = 1.0;
        double factor2 = 1.0;
    } heldTarget;
    int32_t heldIndex = -1;
    double heldValue = -1.0;
    // The two values of the current case that the run driver stores and the analysis reads back.
    double caseValueA = 0.0;
    double caseValueB = 0.0;
    // The stepping and case values the run last ran with; -1 before the first run of a sequence.
    int32_t lastStepValue = -1;
    int32_t lastCaseValue = -1;
};

// Seven counters the analog engine raises while the run proceeds; the analysis document sums them
// over its runs. Cleared at the start of every run.
class CRunStatistics {
public:
    static constexpr int kCounterCount = 7;

    CRunStatistics() = default;
    CRunStatistics(const CRunStatistics&) = delete;
    CRunStatistics& operator=(const CRunStatistics&) = delete;
    virtual ~CRunStatistics() = default;

    void ClearStatistics()
    {
        for (int32_t& counter : statisticsCounters)
            counter = 0;
    }

    int32_t statisticsCounters[kCounterCount] = {};
};
