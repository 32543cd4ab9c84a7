// The per-case results of a stability analysis that expressions read (PM_RE ... STABILITY_FP): the
// analysis document computes them from each case's loop gain once the case's second test is done.
#pragma once
#include <cstdint>

struct CStabilityResult {
    int32_t realAxisFound = 0;          // the Nyquist curve crosses Im = 0
    int32_t circleFound = 0;            // the Nyquist curve crosses the unit circle
    double gainMarginRe = 0.0;          // GM_RE: Re where the Nyquist curve crosses Im = 0 (the last crossing)
    double phaseMarginRe = 0.0;         // PM_RE, PM_IM: where it crosses the unit circle (the first crossing)
    double phaseMarginIm = 0.0;
    double radiusTwoRe = 0.0;           // the point at distance 2 in the direction of the circle crossing
    double radiusTwoIm = 0.0;
    double gainMargin = 0.0;            // STABILITY_GM: -dB(LoopGain) where the phase is -180
    double phaseMargin = 0.0;           // STABILITY_PH: 180 + the phase where dB(LoopGain) is 0
    int32_t phaseCrossingFound = 0;
    int32_t gainCrossingFound = 0;
    double phaseCrossoverFrequency = 0.0;   // STABILITY_FG: where the phase crosses -180
    double magnitudeAtPhaseCrossover = 0.0; // dB(LoopGain) there
    double gainCrossoverFrequency = 0.0;    // STABILITY_FP: where dB(LoopGain) crosses 0
    double phaseAtGainCrossover = 0.0;      // the phase there
};
