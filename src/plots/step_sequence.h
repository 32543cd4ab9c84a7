// The value sequences of stepped quantities and the order of the cases they make.
//
// A linear quantity goes from From towards To by Step, a log quantity multiplies by Step (the factor
// between values), a list quantity takes its items in order. The step is first brought into the
// direction of the range (ClampStep); the last value is always To. Nested quantities make every
// combination with the last quantity varying fastest; simultaneous ones move together.
#pragma once
#include "engine/sweep_values.h"

#include <cstddef>
#include <string>
#include <vector>

// Message ids of the stepped quantities.
constexpr int kMsgStepModelNotFound = 13271;      // "%ECan't find a model named '%s'."
constexpr int kMsgStepNotSteppable = 13274;       // "%ECan't step parameter."
constexpr int kMsgStepParameterNotFound = 13275;  // "%ECan't find a model parameter named '%s'."
constexpr int kMsgStepParameterMissing = 13276;   // "%EMissing a model parameter."
constexpr int kMsgStepPartNotFound = 13277;       // "%ECan't find a component named '%s'."
constexpr int kMsgStepAttributeNotFound = 13278;  // "%ECan't find the parameter '%s' for component '%s'."
constexpr int kMsgStepTooManyCases = 13279;       // "%EMore than %d cases in stepping settings."
constexpr int kMsgStepIllegalStep = 13281;        // "%EIllegal Step value."
constexpr int kMsgStepIllegalFrom = 13282;        // "%EIllegal From value."
constexpr int kMsgStepIllegalTo = 13283;          // "%EIllegal To value."
constexpr int kMsgStepTwice = 13284;              // "%ECan't step '%s' more than once."
constexpr int kMsgStepDefineNotFound = 13285;     // "%ECan't find a define named '%s'."
constexpr int kMsgStepCountsDiffer = 13286;       // simultaneous stepping with unequal counts
constexpr int kMsgStepListEmpty = 13287;          // "%EMissing list values."
constexpr int kMsgStepValueZero = 13288;          // a stepped value that makes a part's value 0
constexpr int kMsgTemperatureTooSmall = 13588;    // below absolute zero
constexpr int kMsgTemperatureListEmpty = 13589;   // a temperature list without values
constexpr int kMsgFrequencyListEmpty = 13590;     // a frequency list without values

// The most cases of one analysis, and the most values one generator makes.
constexpr int kMaxSteppingCases = 30000;
constexpr int kMaxStepValues = 30001;

// The values from From to To (step already clamped): From, then each step further, To last (a
// value within 1e-6 relative of To ends the sequence). Linear with step 0: From alone, or
// kMsgStepIllegalStep when To differs. Log: CheckLogStep first. At most kMaxStepValues values.
// Returns 0 or a message id; values is filled on success.
int MakeStepValues(bool log, double from, double to, double step, std::vector<double>& values);

// The position of every quantity in case caseIndex (from 0). counts: the number of values of each
// quantity in order. Nested: the last quantity varies fastest; simultaneous: every quantity at
// caseIndex.
std::vector<int> StepPositions(const std::vector<int>& counts, bool simultaneous, int caseIndex);
// The number of cases: the product of the counts (nested) or the common count (simultaneous); 1
// without quantities.
long long StepCaseCount(const std::vector<int>& counts, bool simultaneous);

// The texts of a range's values in the look of its From and To texts: both "1K" and "10K" give
// "1K", "5.5K", "10K"; texts with different scale suffixes give each value its own suffix; plain
// numbers are written as "%g" writes them. An empty text gives "%g" texts.
std::vector<std::string> StepValueTexts(const std::string& fromText, const std::string& toText,
                                        const std::vector<double>& values);
