// Digital delays of compiled delay tables and of digital primitives, from seconds into whole steps
// of the run's digital time resolution (its time unit).
//
// A triple (minimum, typical, maximum) may lack members (negative values). With the scale factors
// s_min = DIGMNTYSCALE and s_max = DIGTYMXSCALE:
//   typical given:            minimum = s_min * typical, maximum = s_max * typical (where missing)
//   only the maximum given:   typical = maximum / s_max, minimum = s_min * typical
//   minimum and maximum:      typical = (minimum + maximum) / 2
//   only the minimum given:   typical = minimum / s_min, maximum = s_max * typical
// Values still missing become 0. The option check refuses factors that are not positive; a factor
// that is not positive all the same leaves the member it would divide into missing.
#include "engine/delay_quantize.h"
#include "expr/delay_table.h"
#include "engine/transient_grid.h"
#include "expr/rpn_opcodes.h"
#include "netlist/run_object.h"

#include <cstdint>
#include <limits>

namespace {

// value / factor, or "missing" when the factor cannot divide.
double DivideByFactor(double value, double factor)
{
    return factor > 0.0 ? value / factor : -1.0;
}

} // namespace

int32_t DelaySteps(const CThread& run, double seconds)
{
    const double resolution = run.breakpointTimeUnit;
    if (!(resolution > 0.0) || !(seconds > 0.0))
        return 0;
    bool fits = false;
    const uint32_t units = SecondsToUnits(seconds, resolution, &fits);
    constexpr uint32_t kLargest = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(units > kLargest ? kLargest : units);
}

void QuantizeDelays(const CThread& run, int32_t& minSteps, int32_t& typSteps, int32_t& maxSteps, double minimum,
                    double typical, double maximum)
{
    const double scaleMin = run.options.digmntyscale;
    const double scaleMax = run.options.digtymxscale;
    if (typical >= 0.0) {
        if (minimum < 0.0)
            minimum = scaleMin * typical;
        if (maximum < 0.0)
            maximum = scaleMax * typical;
    } else if (minimum < 0.0) {
        if (maximum >= 0.0) {
            typical = DivideByFactor(maximum, scaleMax);
            if (typical >= 0.0)
                minimum = scaleMin * typical;
        }
    } else if (maximum >= 0.0) {
        typical = (minimum + maximum) * 0.5;
    } else {
        typical = DivideByFactor(minimum, scaleMin);
        if (typical >= 0.0)
            maximum = scaleMax * typical;
    }
    minSteps = DelaySteps(run, minimum);
    typSteps = DelaySteps(run, typical);
    maxSteps = DelaySteps(run, maximum);
}

void QuantizeDelaysAveraged(const CThread& run, int32_t& minSteps, int32_t& typSteps, int32_t& maxSteps, double minimum,
                            double typical, double maximum)
{
    if (minimum < 0.0)
        minimum = 0.0;
    if (maximum < 0.0)
        maximum = typical > 0.0 ? typical : minimum;
    if (typical < 0.0)
        typical = (minimum + maximum) * 0.5;
    minSteps = DelaySteps(run, minimum);
    typSteps = DelaySteps(run, typical);
    maxSteps = DelaySteps(run, maximum);
}

void QuantizeDelayTable(const CThread& run, CDigitalDelayTable& table)
{
    CDigitalDelayEntry* entries = table.entries;
    for (int32_t i = 0; entries && i < table.count; ++i) {
        CDigitalDelayEntry& entry = entries[i];
        if (entry.opcode == kOpDigitalDelay && i + 2 < table.count) {
            CDigitalDelayEntry& typical = entries[i + 1];
            CDigitalDelayEntry& maximum = entries[i + 2];
            QuantizeDelays(run, entry.spare, typical.spare, maximum.spare, entry.value, typical.value, maximum.value);
            i += 2;
        } else if (entry.opcode == kOpDigitalConst) {
            entry.spare = DelaySteps(run, entry.value);
        }
    }
}
