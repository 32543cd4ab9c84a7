// Digital delays in whole steps of the run's digital time resolution (engine/delay_quantize.cpp
// says how missing members of a triple are derived).
#pragma once
#include <cstdint>

struct CDigitalDelayTable;
class CThread;

// Digital delays in whole steps of the digital time resolution (the run's time unit,
// breakpointTimeUnit). A negative value is a value not given. With the scale factors
// DIGMNTYSCALE and DIGTYMXSCALE, missing members of a (minimum, typical, maximum) triple are
// derived from the others; the averaged form derives them without the factors.
void QuantizeDelays(const CThread& run, int32_t& minSteps, int32_t& typSteps, int32_t& maxSteps, double minimum,
                    double typical, double maximum);
void QuantizeDelaysAveraged(const CThread& run, int32_t& minSteps, int32_t& typSteps, int32_t& maxSteps, double minimum,
                            double typical, double maximum);

// Writes the step counts of a compiled delay table's triples (an opcode-8 entry and the two after
// it) and constants (opcode 140) into their entries' step words.
void QuantizeDelayTable(const CThread& run, CDigitalDelayTable& table);

// The whole steps of a time: trunc(seconds / resolution + 0.5); 0 for a negative or missing
// time or a resolution that is not positive, the largest count for a time beyond it.
int32_t DelaySteps(const CThread& run, double seconds);
