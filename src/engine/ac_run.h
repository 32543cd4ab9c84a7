// What a run keeps of its AC analysis: where it stands in the frequencies, the memo of the
// operating point its small-signal values were captured at, and the counts of the run.
#pragma once
#include "engine/ac_frequency.h"

#include <cstdint>

struct CAcRunState {
    CAcPointState points;

    // ---- The operating point the AC matrix linearises ----
    int32_t operatingPointValid = 0;
    int32_t matrixReady = 0;
    double operatingPointTemperature = kForgottenTemperature;
    int32_t noiseAtOperatingPoint = -1;
    // The operating points this run computed for AC cases since the analysis started.
    int32_t operatingPointsComputed = 0;

    // ---- The present case ----
    int32_t runStopped = 0;
    // The case ended because its operating point failed (not its frequency points).
    int32_t operatingPointFailed = 0;
    // The factorization was retried with PIVREL 1 in this case.
    int32_t pivrelRetried = 0;
    int64_t acceptedPoints = 0;
    int64_t totalIterations = 0;     // one per frequency point solved (more when a point is solved again)
    // The main run's totals of a whole analysis.
    int64_t analysisIterations = 0;
    int64_t analysisPoints = 0;

    static constexpr double kForgottenTemperature = -1e30;

    // The circuit or the run conditions changed: the next AC case computes its operating point again.
    void ForgetOperatingPoint()
    {
        operatingPointValid = 0;
        matrixReady = 0;
        operatingPointTemperature = kForgottenTemperature;
        noiseAtOperatingPoint = -1;
    }
};
