/*
 * Walks the lists of parsed models, components and submodels and logs values that a real buffer
 * would hardly have. Each check yields 1 or 0, and the results are joined with a bitwise and, so
 * one finding neither hides nor skips the checks after it; the list runs then count the records
 * that ended at 0. The larger part of the work is done per corner: SEM_CheckModelCorner builds a
 * low-state and a high-state curve from the V-I tables, and CheckWaveformEnds and CheckVmeas ask
 * SEM_LoadLinePoint where a load meets them. Nothing in this file is kept from one call to the
 * next.
 */
#include "tools/ibis_plausibility.h"

#include "tools/ibis_component.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_model_spec.h"
#include "tools/ibis_package.h"
#include "tools/ibis_pin.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_submodel.h"
#include "tools/ibis_values.h"
#include "tools/ibis_vi.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Places of the tables in a model's tables array; SEM_CheckModelCorner keeps its absolute tables
// in the same places.
constexpr int kPulldownTable = 0;
constexpr int kPullupTable = 1;
constexpr int kGndClampTable = 2;
constexpr int kPowerClampTable = 3;

// The order must stay typ, min, max: SEM_CheckRampTime also uses the place in this array as the
// index into a ramp's state and dT, which ibis_ramp.cpp fills as typical, minimum, maximum.
constexpr int kCornerOrder[3] = {kCornerTyp, kCornerMin, kCornerMax};

// An absent load: a resistance or conductance that stands for infinity.
constexpr double kHuge = 1e32;
// Below this a resistance, a voltage step or a sum of slopes counts as zero, which keeps
// SEM_LoadLinePoint from dividing by it.
constexpr double kTiny = 1e-32;

// Limits are in base units (ohms, henries, farads, seconds) and are scaled only for the messages,
// so 1e-6 H is shown as 1000 nH.
constexpr double kMaxParasiticR = 50.0;
constexpr double kMaxParasiticL = 1e-6;
constexpr double kMaxParasiticC = 1e-9;
constexpr double kMaxRampTime = 1e-3;
constexpr double kClampProbeVoltage = -1.5;
constexpr double kMaxClampCurrent = 10.0;
// Waveform endpoints off the model's load-line voltages by more than these parts of the swing.
constexpr double kEndpointErrorPart = 0.10;
constexpr double kEndpointWarningPart = 0.02;
constexpr double kRoundingVolts = 1e-9;

// A corner that is neither min nor max gives the typical column.
const IbisValue& Column(const RNG& range, int corner)
{
    return corner == kCornerMin ? range.min : corner == kCornerMax ? range.max : range.typ;
}

const IbisValue& Column(const RNGP& row, int corner)
{
    return corner == kCornerMin ? row.min : corner == kCornerMax ? row.max : row.typ;
}

// A package value's range check followed by its minimum-above-maximum check.
int CheckPackageValue(const RNG* value, const char* format, const char* orderFormat, double high, const char* owner,
                      double factor)
{
    // The lower limit is 0, so a negative parasitic is reported too.
    int clean = SEM_CheckRange(value, format, 0.0, high, owner, factor);
    // Both cells must hold numbers before they can be compared; equal values pass.
    if (value && value->min.IsNumber() && value->max.IsNumber() && value->min.value > value->max.value) {
        LOG_Warning(orderFormat, owner);
        clean = 0;
    }
    return clean;
}

// R, L and C are optional on a pin, so a cell without a number is passed over. A capacitance of
// 2e-9 F, for example, is reported as 2000pF greater than 1000pF.
int CheckPin(const PIN& pin, const char* component)
{
    int clean = 1;
    if (pin.rPin.IsNumber() && pin.rPin.value > kMaxParasiticR) {
        LOG_Warning("CMPT '%s', Pin '%s': Pin Resistance %g Ohms greater than %g Ohms", component, pin.pin.c_str(),
                    pin.rPin.value, kMaxParasiticR);
        clean = 0;
    }
    if (pin.lPin.IsNumber() && pin.lPin.value > kMaxParasiticL) {
        LOG_Warning("CMPT '%s', Pin '%s': Pin Inductance %gnH greater than %gnH", component, pin.pin.c_str(),
                    pin.lPin.value * 1e9, kMaxParasiticL * 1e9);
        clean = 0;
    }
    if (pin.cPin.IsNumber() && pin.cPin.value > kMaxParasiticC) {
        LOG_Warning("CMPT '%s', Pin '%s': Pin Capacitance %gpF greater than %gpF", component, pin.pin.c_str(),
                    pin.cPin.value * 1e12, kMaxParasiticC * 1e12);
        clean = 0;
    }
    return clean;
}

// The component must have a package, which is dereferenced here without a test;
// SEM_CheckComponents sees to that.
int CheckComponent(const CMPNT& component)
{
    const char* name = component.name.c_str();
    int clean = 1;
    const PKG& package = *component.package;
    clean &= CheckPackageValue(package.rPkg.get(),
                               "CMPT '%s': Rpkg %s value %g Ohms not within expected range (%g Ohms, %g Ohms)",
                               "CMPT '%s': Rpkg Max value < Min value", kMaxParasiticR, name, 1.0);
    // The factor 1e9 changes only what is printed; the comparison itself is made in henries.
    clean &= CheckPackageValue(package.lPkg.get(),
                               "CMPT '%s': Lpkg %s value %gnH not within expected range (%gnH, %gnH)",
                               "CMPT '%s': Lpkg Max value < Min value", kMaxParasiticL, name, 1e9);
    clean &= CheckPackageValue(package.cPkg.get(),
                               "CMPT '%s': Cpkg %s value %gpF not within expected range (%gpF, %gpF)",
                               "CMPT '%s': Cpkg Max value < Min value", kMaxParasiticC, name, 1e12);
    for (const PIN* pin = component.pins; pin; pin = pin->next)
        clean &= CheckPin(*pin, name);
    return clean;
}

// Types whose driver has both a high and a low state, so that CheckModelValues expects both a
// [Pullup] and a [Pulldown] table.
bool DrivesBothStates(int type)
{
    return type == kTypeOutput || type == kTypeIO || type == kType3State || type == kTypeOutputEcl ||
           type == kTypeIOEcl || type == kType3StateEcl;
}

// These types pull low only: they need a [Pulldown] table, and current in a [Pullup] table is
// suspicious. IsOpenSource is the mirror image.
bool IsOpenDrain(int type)
{
    return type == kTypeOpenDrain || type == kTypeIOOpenDrain || type == kTypeOpenSink || type == kTypeIOOpenSink;
}

bool IsOpenSource(int type)
{
    return type == kTypeOpenSource || type == kTypeIOOpenSource;
}

int CheckRamps(const RAMP* ramp, const char* owner, const char* kind)
{
    if (!ramp)
        return 1;
    // Both edges are checked before the results are joined, so a slow rising edge does not keep
    // the falling one from being reported.
    const int rising = SEM_CheckRampTime(ramp->rising, "Rising", owner, kind);
    const int falling = SEM_CheckRampTime(ramp->falling, "Falling", owner, kind);
    return rising & falling;
}

int CheckModelValues(const MODEL& model)
{
    const char* name = model.name.c_str();
    int clean = SEM_CheckRange(model.cComp.get(), "Model '%s': C_comp %s value %gpF out of expected range (%gpF, %gpF)  ",
                               0.0, kMaxParasiticC, name, 1e12);
    clean &= CheckRamps(model.ramp, name, "Model");
    // Only the presence of a table counts here, not what its rows hold.
    const bool pullup = model.tables[kPullupTable] != nullptr;
    const bool pulldown = model.tables[kPulldownTable] != nullptr;
    if (DrivesBothStates(model.modelType)) {
        if (!pullup)
            LOG_Warning("[Model] %s has no description of the buffer's high state\n         DC drive characteristics "
                        "(no [Pullup] table).  This warning\n         can be silenced by using an open drain "
                        "Model_type or by\n         adding a [Pullup] table.", name);
        if (!pulldown)
            LOG_Warning("[Model] %s has no description of the buffer's low state DC\n         drive characteristics "
                        "(no [Pulldown] table).  This warning\n         can be silenced by using an open source "
                        "Model_type or by\n         adding a [Pulldown] table.", name);
        // One model can get both warnings above, and either of them marks it as failing.
        clean &= pullup && pulldown ? 1 : 0;
    } else if (IsOpenDrain(model.modelType) && !pulldown) {
        LOG_Warning("[Model] %s has no description of the buffer's low state DC\n         drive characteristics "
                    "(no [Pulldown] table).  This warning\n         can be silenced by changing the Model_type or "
                    "by adding a\n         [Pulldown] table.", name);
        clean = 0;
    } else if (IsOpenSource(model.modelType) && !pullup) {
        LOG_Warning("[Model] %s has no description of the buffer's high state\n         DC drive characteristics "
                    "(no [Pullup] table).  This warning\n         can be silenced by changing the Model_type or "
                    "by adding a\n         [Pullup] table.", name);
        clean = 0;
    }
    return clean;
}

// Extreme clamp currents: the table's current at -1.5 V in each corner.
int CheckClampCurrents(const MODEL& model, const CRV* table, const char* tableName)
{
    int clean = 1;
    for (int corner : kCornerOrder) {
        double current = 0.0;
        // A corner for which VI_ValueAt does not return 1 is left out. The magnitude is compared,
        // so -12 A is reported like 12 A, while exactly 10 A passes.
        if (VI_ValueAt(table, corner, kClampProbeVoltage, &current) == 1 && std::fabs(current) > kMaxClampCurrent) {
            LOG_Warning("Model '%s': Extreme currents present in %s %s VI Curve (%gA @ %gV)", model.name.c_str(),
                        CornerName(corner), tableName, current, kClampProbeVoltage);
            clean = 0;
        }
    }
    return clean;
}

// A single non-zero number in any corner is enough. A missing table and a table of zeros both give
// false, so an open-drain model may carry an all-zero [Pullup] table.
bool HasNonZeroCurrent(const CRV* table)
{
    if (!table)
        return false;
    for (const RNGP* row = table->rows; row; row = row->next)
        for (int corner : kCornerOrder)
            if (Column(*row, corner).IsNumber() && Column(*row, corner).value != 0.0)
                return true;
    return false;
}

int CheckOpenCurrents(const MODEL& model)
{
    if (IsOpenDrain(model.modelType) && HasNonZeroCurrent(model.tables[kPullupTable])) {
        LOG_Warning("Model '%s': Currents <> 0.0mA in 'Pullup' for Open_drain/Open_sink device", model.name.c_str());
        return 0;
    }
    if (IsOpenSource(model.modelType) && HasNonZeroCurrent(model.tables[kPulldownTable])) {
        LOG_Warning("Model '%s': Currents <> 0.0mA in 'Pulldown' for Open_source device", model.name.c_str());
        return 0;
    }
    return 1;
}

// The types that do not drive are listed, so a newly added type counts as a driver until it is
// named here.
bool IsDriverType(int type)
{
    return type != kTypeInput && type != kTypeInputEcl && type != kTypeTerminator && type != kTypeSeries &&
           type != kTypeSeriesSwitch;
}

const RNG* SpecVmeas(const MODEL& model)
{
    return model.modelSpec ? model.modelSpec->values[kSpecVmeas].get() : nullptr;
}

// Tests whether the values are given, not what they are, so a Vref of 0 V counts. Vmeas may come
// from the model or from its spec, but Rref and Vref must be the model's own; CheckVmeas relies on
// this when it dereferences them.
bool HasVmeasLoad(const MODEL& model)
{
    return (model.numbers[kVmeas].value || SpecVmeas(model)) && model.numbers[kRref].value &&
           model.numbers[kVref].value;
}

// A V-I table made here, freed when the check ends.
struct CrvFree {
    void operator()(CRV* table) const { CRV_Free(table); }
};
using OwnedTable = std::unique_ptr<CRV, CrvFree>;

// Indexed with the result of CornerIndex: typical 0, minimum 1, maximum 2.
const char* const kFixtureNames[3] = {"V_fixture", "V_fixture_min", "V_fixture_max"};

int CornerIndex(int corner)
{
    return corner == kCornerMin ? 1 : corner == kCornerMax ? 2 : 0;
}

// Compares the two DC ends of a waveform with the voltages at which the model's curves settle
// under the same fixture. Where an end or a crossing cannot be found there is nothing to compare,
// and the check counts as passed.
int CheckWaveformEnds(const MODEL& model, int corner, WVFRM& waveform, const CRV* low, const CRV* high, bool rising)
{
    const std::optional<double>& rGiven = waveform.fixtures[kRFixture].value;
    // Without R_fixture the load is taken as open: at 1e32 ohms it carries practically no current,
    // so the crossing lies where the curve itself carries none.
    const double rFixture = rGiven ? *rGiven : kHuge;
    double vFixture = waveform.fixtures[kVFixture].value.value_or(0.0);
    // The corner's own fixture voltage takes precedence. Where it is not given V_fixture serves,
    // or 0 V when that is missing as well.
    if (corner == kCornerMin && waveform.fixtures[kVFixtureMin].value)
        vFixture = *waveform.fixtures[kVFixtureMin].value;
    if (corner == kCornerMax && waveform.fixtures[kVFixtureMax].value)
        vFixture = *waveform.fixtures[kVFixtureMax].value;
    double time = 0.0;
    double firstVoltage = 0.0;
    double lastVoltage = 0.0;
    if (!VI_FirstPoint(waveform.rows, corner, &time, &firstVoltage) ||
        !VI_LastPoint(waveform.rows, corner, &time, &lastVoltage))
        return 1;
    // A rising waveform starts in the low state and a falling one ends there, so the ends are
    // assigned by direction to match the low and high curves.
    const double lowEnd = rising ? firstVoltage : lastVoltage;
    const double highEnd = rising ? lastVoltage : firstVoltage;
    double modelLow = 0.0;
    double modelHigh = 0.0;
    double current = 0.0;
    if (SEM_LoadLinePoint(low, corner, vFixture, rFixture, &modelLow, &current) == 0 ||
        SEM_LoadLinePoint(high, corner, vFixture, rFixture, &modelHigh, &current) == 0)
        return 1;
    const double swing = std::fabs(highEnd - lowEnd);
    const double lowDifference = std::fabs(modelLow - lowEnd);
    const double highDifference = std::fabs(modelHigh - highEnd);
    // The difference as a part of the model's voltage (of the endpoint where that is 0; none where
    // both are 0).
    // A model voltage that is 0 but for rounding counts as 0, so that no difference of 0 is shown as
    // 100 %.
    const auto percent = [](double difference, double modelVoltage, double endpoint) {
        const double base = std::fabs(modelVoltage) > kRoundingVolts ? modelVoltage : endpoint;
        return base != 0.0 ? difference / base * 100.0 : 0.0;
    };
    // Both limits scale with the waveform's swing, and the worse end decides. With a swing of 3.3
    // V a warning starts above 0.066 V and an error above 0.33 V, so ends that are off by 0.02 V
    // and 0.2 V give a warning.
    const bool error = lowDifference > kEndpointErrorPart * swing || highDifference > kEndpointErrorPart * swing;
    if (!error && lowDifference <= kEndpointWarningPart * swing && highDifference <= kEndpointWarningPart * swing)
        return 1;
    const char* format = "Model %s: The [%s Waveform] \n      with [R_fixture]=%g Ohms and [%s]=%gV\n      has %s "
                         "column DC endpoints of %5.2fV and %5.2fv, but\n      an equivalent load applied to the "
                         "model's I-V tables yields\n      different voltages (%5.2fV and %5.2fV),\n      a difference "
                         "of %5.2f%% and %5.2f%%, respectively.";
    // Both functions take the same arguments, so one call serves and only the severity differs.
    void (*const log)(const char*, ...) = error ? LOG_Error : LOG_Warning;
    log(format, model.name.c_str(), rising ? "Rising" : "Falling", rFixture, kFixtureNames[CornerIndex(corner)],
        vFixture, CornerName(corner), lowEnd, highEnd, modelLow, modelHigh, percent(lowDifference, modelLow, lowEnd),
        percent(highDifference, modelHigh, highEnd));
    return 0;
}

// The driver has to pass Vmeas in both directions under the Rref load: the low state must settle
// at or below it and the high state at or above it. With a Vmeas of 1.5 V, a low state that
// settles at 1.8 V is reported.
int CheckVmeas(const MODEL& model, int corner, const CRV* low, const CRV* high)
{
    if (!HasVmeasLoad(model))
        return 1;
    std::optional<double> vmeas;
    const RNG* spec = SpecVmeas(model);
    // A number in the spec's typical column gives the spec precedence over the model's own Vmeas.
    // A corner without a number then falls back to that typical value.
    if (spec && spec->typ.IsNumber())
        vmeas = Column(*spec, corner).IsNumber() ? Column(*spec, corner).value : spec->typ.value;
    else
        vmeas = model.numbers[kVmeas].value;
    // Reached when the spec has no typical number and the model has no Vmeas of its own.
    if (!vmeas)
        return 1;
    const double rref = *model.numbers[kRref].value;
    const double vref = *model.numbers[kVref].value;
    double voltage = 0.0;
    double current = 0.0;
    // A null table or a curve without a crossing makes the left side false, so such a state cannot
    // cause the warning.
    const bool lowAbove = SEM_LoadLinePoint(low, corner, vref, rref, &voltage, &current) == 1 && voltage > *vmeas;
    const bool highBelow = SEM_LoadLinePoint(high, corner, vref, rref, &voltage, &current) == 1 && voltage < *vmeas;
    if (!lowAbove && !highBelow)
        return 1;
    LOG_Warning("Model '%s': %s VI curves cannot drive through Vmeas=%gV\n          given load Rref=%g Ohms to Vref=%gV",
                model.name.c_str(), CornerName(corner), *vmeas, rref, vref);
    return 0;
}

}  // namespace

// Values equal to a limit pass, and a corner without a number is ignored, so a value given only as
// typical is judged by that alone.
int SEM_CheckRange(const RNG* value, const char* format, double low, double high, const char* owner, double factor)
{
    if (!value)
        return 1;
    int clean = 1;
    for (int corner : kCornerOrder) {
        const IbisValue& cell = Column(*value, corner);
        if (cell.IsNumber() && (cell.value < low || cell.value > high)) {
            LOG_Warning(format, owner, CornerName(corner), cell.value * factor, low * factor, high * factor);
            clean = 0;
        }
    }
    return clean;
}

int SEM_CheckRampTime(const RAMPRATE* ramp, const char* rising, const char* owner, const char* kind)
{
    if (!ramp)
        return 1;
    int clean = 1;
    for (int c = 0; c < 3; ++c) {
        // The time of a corner in any other state is not looked at. A dT of 2e-3 s exceeds the
        // limit of 1e-3 s; both are printed in nanoseconds.
        if (ramp->state[c] == 1 && ramp->dT[c] > kMaxRampTime) {
            LOG_Warning("%s '%s': %s %s Ramptime %5.3ensec unusually large ( > %5.3ensec )", kind, owner,
                        CornerName(kCornerOrder[c]), rising, ramp->dT[c] * 1e9, kMaxRampTime * 1e9);
            clean = 0;
        }
    }
    return clean;
}

// Walks the table segment by segment, with the left point in v1 and i1 and the right point in v2
// and i2, and crosses the line through each segment with the load line until a crossing is
// accepted. The outputs are written only when 1 is returned.
int SEM_LoadLinePoint(const CRV* table, int corner, double loadVoltage, double loadResistance, double* voltage,
                      double* current)
{
    if (!table)
        return 0;
    double v1 = 0.0;
    double i1 = 0.0;
    double v2 = 0.0;
    double i2 = 0.0;
    const RNGP* left = VI_FirstPoint(table->rows, corner, &v1, &i1);
    const RNGP* right = VI_NextPoint(left, corner, &v2, &i2);
    // A slope needs two points, and the voltage must not fall from the first to the second, since
    // the tests below take v1 as the lower end.
    if (!right || v1 > v2)
        return 0;
    // A resistance of 0 cannot be inverted, so the conductance is set to 1e32, which makes the
    // load line practically vertical at loadVoltage.
    const double g = loadResistance < kTiny ? kHuge : 1.0 / loadResistance;
    for (bool firstSegment = true; right; firstSegment = false) {
        // Two points at the same voltage form a vertical step, which gets a very steep slope in
        // place of a division by zero.
        const double slope = v2 - v1 < kTiny ? kHuge : (i2 - i1) / (v2 - v1);
        // The load line has the slope -g, so a sum near zero means that it runs parallel to the
        // segment and has no single crossing with it.
        if (std::fabs(g + slope) < kTiny)
            return 0;
        // Solves i1 + slope * (v - v1) = g * (loadVoltage - v) for v. For a segment from 0 V, 0 A
        // to 1 V, 0.02 A and a load of 50 ohms to 1 V, g and slope are both 0.02, which gives v =
        // -0.02 / -0.04 = 0.5 V and a current of 0.01 A.
        const double v = (i1 - slope * v1 - g * loadVoltage) / (-g - slope);
        double vNext = 0.0;
        double iNext = 0.0;
        const RNGP* next = VI_NextPoint(right, corner, &vNext, &iNext);
        // Besides a crossing on the segment, one below the first point or beyond the last segment
        // is accepted, which extends the curve in a straight line at both ends. The tolerance of
        // 1e-6 V catches a crossing at a shared point that rounding has put just outside both
        // segments.
        if ((v >= v1 && v <= v2) || (firstSegment && v < v1) || !next || std::fabs(v - v1) < 1e-6) {
            *voltage = v;
            *current = g * (loadVoltage - v);
            return 1;
        }
        // The right point becomes the next left one, so neighbouring segments share a point and
        // leave no gap.
        v1 = v2;
        i1 = i2;
        v2 = vNext;
        i2 = iNext;
        right = next;
    }
    return 0;
}

int SEM_CheckModelCorner(MODEL& model, int corner)
{
    CRV* const* tables = model.tables;
    // With neither drive table usable in this corner there is no driver curve to compare with, and
    // the corner passes without a finding.
    if (tables[kPulldownTable] && tables[kPullupTable] && VI_LacksTwoPoints(tables[kPulldownTable]->rows, corner) &&
        VI_LacksTwoPoints(tables[kPullupTable]->rows, corner))
        return 1;
    OwnedTable absolute[4];
    for (int t = 0; t < 4; ++t) {
        // Adding the zero table gives a table owned here, so the negating and shifting below work
        // on that and not on the model's own rows.
        absolute[t].reset(VI_Sum(tables[t], VI_ZeroTable(), corner));
        if (!absolute[t])
            return 1;
    }
    const IbisReferences references = VI_GetReferences(model, corner);
    RNGP* pulldown = absolute[kPulldownTable]->rows;
    // IBIS gives the pull-down table of an ECL model relative to the upper supply, like a pull-up
    // table, so it needs the same reversal.
    if (VI_IsEclType(model.modelType))
        VI_Negate(pulldown);
    VI_Shift(pulldown, references.pulldown);
    // Pull-up and power clamp voltages are tabulated as supply minus output, so the sign has to be
    // turned before the supply is added: 1 V in the table with a 3.3 V reference becomes 2.3 V.
    // Shifting first would give -4.3 V.
    VI_Negate(absolute[kPullupTable]->rows);
    VI_Shift(absolute[kPullupTable]->rows, references.pullup);
    VI_Negate(absolute[kPowerClampTable]->rows);
    VI_Shift(absolute[kPowerClampTable]->rows, references.powerClamp);
    VI_Shift(absolute[kGndClampTable]->rows, references.gndClamp);

    // The clamps conduct in both states, so their sum is made once and then added to each drive
    // curve.
    const OwnedTable clamps(VI_Sum(absolute[kPowerClampTable].get(), absolute[kGndClampTable].get(), corner));
    if (!clamps.get())
        return 1;
    const OwnedTable low(VI_Sum(clamps.get(), absolute[kPulldownTable].get(), corner));
    const OwnedTable high(VI_Sum(clamps.get(), absolute[kPullupTable].get(), corner));
    if (!low.get() || !high.get())
        return 1;
    int clean = 1;
    for (WVFRM* waveform = model.risingWaveforms; waveform; waveform = waveform->next)
        clean &= CheckWaveformEnds(model, corner, *waveform, low.get(), high.get(), true);
    for (WVFRM* waveform = model.fallingWaveforms; waveform; waveform = waveform->next)
        clean &= CheckWaveformEnds(model, corner, *waveform, low.get(), high.get(), false);
    // A missing table still counts as usable: that state then consists of the clamps alone, as in
    // the high state of an open-drain model. Only a table that is present but lacks two points in
    // this corner rules its state out of the Vmeas check.
    const bool lowUsable = !(tables[kPulldownTable] && VI_LacksTwoPoints(tables[kPulldownTable]->rows, corner));
    const bool highUsable = !(tables[kPullupTable] && VI_LacksTwoPoints(tables[kPullupTable]->rows, corner));
    clean &= CheckVmeas(model, corner, lowUsable ? low.get() : nullptr, highUsable ? high.get() : nullptr);
    return clean;
}

int SEM_CheckModels(MODEL* models)
{
    int failing = 0;
    for (MODEL* model = models; model; model = model->next) {
        int clean = 1;
        // The curves are built only where there is something to compare them with, that is a
        // waveform or a measurement load.
        if (IsDriverType(model->modelType) &&
            (model->risingWaveforms || model->fallingWaveforms || HasVmeasLoad(*model)))
            for (int corner : kCornerOrder)
                clean &= SEM_CheckModelCorner(*model, corner);
        clean &= CheckClampCurrents(*model, model->tables[kGndClampTable], "GND_Clamp");
        clean &= CheckClampCurrents(*model, model->tables[kPowerClampTable], "POWER_Clamp");
        clean &= CheckOpenCurrents(*model);
        // A model counts once, however many corners or checks had findings.
        failing += clean ? 0 : 1;
    }
    return failing;
}

int SEM_CheckModelValues(const MODEL* models)
{
    int failing = 0;
    for (const MODEL* model = models; model; model = model->next)
        failing += CheckModelValues(*model) ? 0 : 1;
    return failing;
}

int SEM_CheckComponents(const CMPNT* components)
{
    int failing = 0;
    for (const CMPNT* component = components; component; component = component->next)
        if (component->package)
            failing += CheckComponent(*component) ? 0 : 1;
    return failing;
}

// The ramp is the only part of a submodel checked here; one without a ramp passes.
int SEM_CheckSubmodels(const SUBMDL* submodels)
{
    int failing = 0;
    for (const SUBMDL* submodel = submodels; submodel; submodel = submodel->next)
        failing += CheckRamps(submodel->ramp, submodel->name.c_str(), "Sub Model") ? 0 : 1;
    return failing;
}
