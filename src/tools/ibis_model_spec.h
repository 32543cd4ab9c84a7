// [Model Spec] of a model: its receiver thresholds, hysteresis thresholds, overshoot and pulse
// limits and Vmeas, each a typical/minimum/maximum triple, checked against each other and the
// model's Vinl and Vinh when the block ends.
#pragma once

#include "tools/ibis_values.h"

#include <memory>
#include <string>

struct MODEL;

// The sub-parameters in their lookup order (code = index + 1).
enum IbisModelSpecValue : int {
    kSpecVinh,
    kSpecVinl,
    kSpecVinhPlus,
    kSpecVinhMinus,
    kSpecVinlPlus,
    kSpecVinlMinus,
    kSpecSOvershootHigh,
    kSpecSOvershootLow,
    kSpecDOvershootHigh,
    kSpecDOvershootLow,
    kSpecDOvershootTime,
    kSpecPulseHigh,
    kSpecPulseLow,
    kSpecPulseTime,
    kSpecVmeas,
    kSpecValues
};

struct MSPEC {
    bool hysteresisComplete = false;
    std::unique_ptr<RNG> values[kSpecValues];
};

// The [Model Spec] keyword line: a new specification in the model (an earlier one is reported).
void MSPEC_New(const std::string& keywordLine, std::unique_ptr<MSPEC>& slot);
// One data line of the specification.
void MSPEC_ParseLine(const std::string& line, MSPEC& spec, const MODEL& model);
// The checks when the [Model Spec] block ends.
void MSPEC_Check(const MODEL& model);
