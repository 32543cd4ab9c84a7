/*
 * Simulates junction FETs from the netlist element to the matrix stamps. ExpandJfet turns an
 * element into a device on the family's list, and the family's methods walk that list for set-up,
 * model checks, temperature, load, small-signal and noise work. LoadJfet leaves voltages, DC
 * currents with their derivatives and capacitances in the device; the small-signal and noise
 * passes read them back instead of evaluating the equations again, so they need a load first. The
 * model checks must precede the temperature update, which copies the model's values into each
 * device. Set-up and load have to visit the matrix places in the same order.
 */
#include "models/jfet_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "solver/integration.h"
#include "solver/junction_charge.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "solver/nonconvergence_table.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "run/value_eval.h"
#include "expr/expr_symbols.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr double kMaxForwardCoefficient = 0.95;   // FC
constexpr double kMinJunctionPotential = 0.1;      // PB
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kNegligibleVoltage = 1e-90;

// The index is not checked here: callers first make sure that the model holds at least
// kJfetValueCount values.
double& Slot(CModel& model, int index)
{
    return model.values[static_cast<size_t>(index)];
}

// The three intrinsic nodes in stamp order.
enum : int { kGate = 0, kDrainPrime = 1, kSourcePrime = 2 };

} // namespace

// ---- Instance values ----

int CJfetDevice::TerminalNode(char pin) const
{
    // Accepts either letter case and answers with the external pins, not with drain' and source';
    // -1 means that a JFET has no such pin.
    switch (std::toupper(static_cast<unsigned char>(pin))) {
    case 'G': return gate;
    case 'D': return drain;
    case 'S': return source;
    default: return -1;
    }
}

namespace {

// The values of the last load, in the circuit's polarity; CGS and CGD also answer the capacitance
// functions (CGS(J1)).
constexpr COutputRow<CJfetDevice> kJfetOutputs[] = {
    {"VGD", "Gate-drain voltage", &CJfetDevice::outVgd},
    {"VGS", "Gate-source voltage", &CJfetDevice::outVgs},
    {"ID", "Drain current", &CJfetDevice::outId},
    {"IG", "Gate current", &CJfetDevice::outIg},
    {"IGS", "Gate-source current", &CJfetDevice::outIgs},
    {"IGD", "Gate-drain current", &CJfetDevice::outIgd},
    {"GGD", "Gate-drain conductance", &CJfetDevice::outGgd},
    {"GGS", "Gate-source conductance", &CJfetDevice::outGgs},
    {"GDS", "Output conductance", &CJfetDevice::outGds},
    {"GM", "Transconductance", &CJfetDevice::outGm},
    {"CGS", "Gate-source capacitance", &CJfetDevice::outCgs},
    {"CGD", "Gate-drain capacitance", &CJfetDevice::outCgd},
};

constexpr CTerminalCurrentRow<CJfetDevice> kJfetCurrents[] = {
    {"IG", &CJfetDevice::gateRecord}, {"ID", &CJfetDevice::drainRecord}, {"IS", &CJfetDevice::sourceRecord},
};

constexpr auto kJfetListed = ListedOutputs<ListedOutputCount(kJfetOutputs)>(kJfetOutputs, kFamilyJfet);

} // namespace

std::span<const DeviceOutputName> JfetOutputNames()
{
    // The table has static storage, so the returned span stays valid for the whole run.
    return kJfetListed;
}

CCurrentRecord* CJfetDevice::TerminalCurrent(const char* name)
{
    return FindTerminalCurrent(*this, kJfetCurrents, name);
}

double* CJfetDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kJfetOutputs, name);
}

int32_t CJfetDevice::ExprFamily() const
{
    return kFamJfet;
}

int CJfetDevice::ChargeStateIndex(const char* name) const
{
    if (!name)
        return -1;
    // Both spellings name the same stored charge, without a change of sign for the reversed one.
    // Names must match in upper case. The gate-drain charge lies kStateLevels entries after the
    // gate-source charge, the same spacing LoadJfet uses.
    if (!std::strcmp(name, "QGS") || !std::strcmp(name, "QSG"))
        return stateIndex;
    if (!std::strcmp(name, "QGD") || !std::strcmp(name, "QDG"))
        return stateIndex + kStateLevels;
    return -1;
}

// ---- Family header ----

CJfetDevice* CJfetHeader::NewInstance()
{
    // The non-throwing new turns exhausted memory into a null result, which ExpandJfet reports as
    // a status. A new device is on the family's list at once, before its fields are filled.
    auto* jfet = new (std::nothrow) CJfetDevice;
    if (jfet)
        AddDevice(jfet);
    return jfet;
}

int CJfetHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto* jfet = static_cast<CJfetDevice*>(device);
        // A series resistance exists for the matrix only if its internal node differs from the
        // pin. LoadJfet repeats exactly this test before it stamps, so the two conditions must
        // change together.
        if (jfet->drainPrime != jfet->drain)
            if (const int status =
                    run.ReserveConductance(jfet->drain, jfet->drainPrime, jfet->drain, jfet->drainPrime))
                return status;
        if (jfet->sourcePrime != jfet->source)
            if (const int status =
                    run.ReserveConductance(jfet->source, jfet->sourcePrime, jfet->source, jfet->sourcePrime))
                return status;
        // Reserves nine places row by row: gate, drain', source', each with columns in that same
        // order. Equal nodes are not skipped, so the count stays nine even if two terminals share
        // a node.
        const int nodes[3] = {jfet->gate, jfet->drainPrime, jfet->sourcePrime};
        for (const int row : nodes)
            for (const int column : nodes)
                if (const int status = run.GetMatrixElement(row, column))
                    return status;
    }
    return 0;
}

void CJfetHeader::TakeInitialConditions(const double* solution)
{
    // IC=vds,vgs not given: the voltages at the terminals of the solution (0 without one).
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CJfetDevice*>(item);
        if (d.icGiven)
            continue;
        // These are pin voltages in the circuit's polarity; LoadJfet applies the type sign when it
        // uses them. With pins at D = 5, G = 1 and S = 2 the result is vds = 3 and vgs = -1.
        const double vs = solution ? solution[d.source] : 0.0;
        d.icVds = solution ? solution[d.drain] - vs : 0.0;
        d.icVgs = solution ? solution[d.gate] - vs : 0.0;
    }
}

int CJfetHeader::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CJfetDevice>(run, "CJfetHeader::LoadDevices", *this,
                                       [&](CJfetDevice& jfet) { return LoadJfet(run, jfet); });
}

void CJfetHeader::ShiftHistory(CThread&)
{
    // Only a counter moves here. Each device compares it in its next load, so accepting a point
    // costs no walk over the list.
    ++acceptedPoints_;
}

int CJfetHeader::LoadJfet(CThread& run, CJfetDevice& jfet)
{
    const CLoadState& state = run.engine.setUp;
    if (!(jfet.atTemperature.vt > 0))   // a load before any temperature update
        UpdateJfetTemperature(run, jfet, run.temperature);
    const CJfetTemperatureValues& t = jfet.atTemperature;
    const CJfetParams& p = jfet.params;
    const double type = jfet.type;
    const int mode = run.iterationMode;
    const double* x = run.realSolution;
    // Must run while jfet.vgs and jfet.vgd still hold the voltages of the previous load, which are
    // those of the accepted point. Both the predictor branch and the end of this function
    // overwrite them.
    jfet.accepted.Follow(acceptedPoints_, mode == kIterateInitialTransient, {jfet.vgs, jfet.vgd});

    // Terminal voltages by iteration mode (device polarity).
    double vgs = 0.0;
    double vgd = 0.0;
    int limited = 0;
    const JunctionStart start = JunctionStartOf(state, mode, jfet.off != 0);
    switch (start) {
    case JunctionStart::kInitialConditions:
        // The type sign turns circuit voltages into device polarity. A P channel device with vds =
        // -5 and vgs = 1 gets vgs = -1 and vgd = -1 - 5 = -6, hence vds = 5 below.
        vgs = type * jfet.icVgs;
        vgd = vgs - type * jfet.icVds;
        break;
    case JunctionStart::kZero:
        break;
    case JunctionStart::kJunctionInit:
        vgs = -1.0;   // both junctions start reverse biased, the channel at vds = 0
        vgd = -1.0;
        break;
    case JunctionStart::kLastLoad:
        vgs = jfet.vgs;
        vgd = jfet.vgd;
        break;
    case JunctionStart::kSolution:
        vgs = type * (x[jfet.gate] - x[jfet.sourcePrime]);
        vgd = type * (x[jfet.gate] - x[jfet.drainPrime]);
        // A new time point or DC sweep point starts from the voltages extrapolated from the last two
        // accepted points; the limiting and the convergence test measure from the last one.
        if (std::array<double, 2> next; mode == kIteratePredictor &&
                            jfet.accepted.Predict(PredictorStepRatio(run.engine.integration), next)) {
            // Moves the reference point as well as the trial point: dvgs, the limiters and the
            // predictions below all measure from jfet.vgs and jfet.vgd.
            jfet.vgs = jfet.accepted.last[0];
            jfet.vgd = jfet.accepted.last[1];
            vgs = next[0];
            vgd = next[1];
        }
        break;
    }
    // The other starts impose their voltages, so there is no Newton step to limit or to test for
    // convergence.
    const bool fromSolution = start == JunctionStart::kSolution;

    // Predictions of the last linearisation, for the convergence test.
    const CJfetCurrents& old = jfet.currents;
    // These steps are taken before limiting, so the predictions belong to the voltages the solver
    // asked for. They also have to be formed before jfet.currents is replaced, because old is a
    // reference to it. Example: with id - igd = 1 mA, a slope of 2 mS by vgs, dvgs = 0.1 and dvds
    // = 0, the predicted drain current is 1.2 mA.
    const double dvgs = vgs - jfet.vgs;
    const double dvds = (vgs - vgd) - (jfet.vgs - jfet.vgd);
    const double predictedGate = old.igs + old.igd + (old.igsVgs + old.igdVgs) * dvgs + (old.igsVds + old.igdVds) * dvds;
    const double predictedDrain = old.id - old.igd + (old.idVgs - old.igdVgs) * dvgs + (old.idVds - old.igdVds) * dvds;

    if (fromSolution) {
        const double vte = p.n * t.vt;
        // The channel limiter works around the threshold VTO and runs first; the junction limiter
        // then bounds its result against the exponential growth of the gate diodes. Both measure
        // from the last load's voltages. Only the junction limiter sets a flag, so a step
        // shortened by the channel limiter alone does not count as limited.
        vgs = LimitFetVoltage(vgs, jfet.vgs, t.vto);
        vgd = LimitFetVoltage(vgd, jfet.vgd, t.vto);
        int limitedGs = 0;
        int limitedGd = 0;
        vgs = LimitJunctionVoltage(vgs, jfet.vgs, vte, jfet.criticalVoltage, &limitedGs);
        vgd = LimitJunctionVoltage(vgd, jfet.vgd, vte, jfet.criticalVoltage, &limitedGd);
        limited = limitedGs | limitedGd;
    }
    // Voltages that are zero but for rounding would only make the products below underflow.
    if (std::fabs(vgs) < kNegligibleVoltage)
        vgs = 0.0;
    if (std::fabs(vgd) < kNegligibleVoltage)
        vgd = 0.0;
    // Derived again after limiting, since vgs and vgd are limited separately and their difference
    // may no longer be the solver's vds.
    const double vds = vgs - vgd;

    CJfetCurrents c = JfetIntrinsicCurrents(p, t, jfet.area, vgs, vds, run.options.gmin);
    // Keeps a copy without charge currents. From here on c feeds the matrix and the terminal
    // currents, while dc feeds the convergence test, the stored operating point, the conductance
    // outputs and the dissipated power.
    const CJfetCurrents dc = c;

    // Gate charges, capacitances and, in transient work, their companion currents.
    std::vector<double>& charges = run.engine.integration.charges;
    const size_t gsIndex = static_cast<size_t>(jfet.stateIndex);
    const size_t gdIndex = gsIndex + kStateLevels;
    // Both charges need their full set of levels inside the vector, so the test looks at the last
    // entry used. With stateIndex 0 and, for illustration, 8 levels, that entry is 2 · 8 - 1 = 15
    // and the vector needs at least 16 entries.
    const bool haveStates = gsIndex + kJfetTraits.statesPerInstance * kStateLevels - 1 < charges.size();
    // The zero-bias capacitances scale with the area, like the junction currents; the temperature
    // values are per unit area.
    const double cgs0 = t.cgs * jfet.area;
    const double cgd0 = t.cgd * jfet.area;
    if (EvaluatesCharges(state) && haveStates) {
        jfet.capacitanceGs = JunctionCharge(charges, t.charge, 0, 1, jfet.stateIndex, vgs, p.m, 0.0, 0.0, cgs0,
                                            0.0, nullptr);
        jfet.capacitanceGd = JunctionCharge(charges, t.charge, 0, 1, static_cast<int>(gdIndex), vgd, p.m, 0.0,
                                            0.0, cgd0, 0.0, nullptr);
        if (IntegratesCharges(state)) {
            CIntegrationState& integration = run.engine.integration;
            const bool initialPoint = mode == kIterateInitialTransient;
            const CChargeCompanion gs = ChargeCompanion(integration, jfet.stateIndex, jfet.capacitanceGs, initialPoint);
            const CChargeCompanion gd =
                ChargeCompanion(integration, static_cast<int>(gdIndex), jfet.capacitanceGd, initialPoint);
            // The gate-source charge depends on vgs alone. The gate-drain charge depends on vgd =
            // vgs - vds, so its conductance enters with a plus sign by vgs and a minus sign by
            // vds. Example: 1 mS adds 1 mS to igdVgs and takes 1 mS from igdVds.
            c.igs += gs.current;
            c.igsVgs += gs.conductance;
            c.igd += gd.current;
            c.igdVgs += gd.conductance;
            c.igdVds -= gd.conductance;
            run.StampPSSCharge(jfet.capacitanceGs, jfet.gate, jfet.sourcePrime);
            run.StampPSSCharge(jfet.capacitanceGd, jfet.gate, jfet.drainPrime);
        }
    } else {
        // Without charge states to fill, only the capacitances are computed, so CGS, CGD and the
        // small-signal pass still find values for this operating point.
        jfet.capacitanceGs = EvaluateJunctionCharge(t.charge, 0, 1, vgs, p.m, 0.0, 0.0, cgs0, 0.0).capacitance;
        jfet.capacitanceGd = EvaluateJunctionCharge(t.charge, 0, 1, vgd, p.m, 0.0, 0.0, cgd0, 0.0).capacitance;
    }

    // Convergence: a limited step, or gate or drain current off its linear prediction.
    if (fromSolution && state.loadFlag) {
        // Compares the DC currents at the limited voltages with the predictions made at the
        // unlimited ones. The causes are tried in order, so at most one is noted per load, and a
        // limited junction hides a current mismatch.
        const double gateDc = dc.igs + dc.igd;
        const double drainDc = dc.id - dc.igd;
        if (limited) {
            ++run.newton.nonConvergenceCount;
            NoteNonConvergence(run, &jfet, kNcJfetPnJunction, vgs);
        } else if (run.CurrentNotConverged(&predictedGate, &gateDc)) {
            NoteNonConvergence(run, &jfet, kNcJfetGateCurrent, predictedGate);
        } else if (run.CurrentNotConverged(&predictedDrain, &drainDc)) {
            NoteNonConvergence(run, &jfet, kNcJfetDrainCurrent, predictedDrain);
        }
    }

    // Terminal currents into the device (device polarity), as a 3×3 linearisation over gate,
    // drain' and source': i_k ≈ i0_k + a_k·(vgs − vgs0) + b_k·(vds − vds0).
    const double i0[3] = {c.igs + c.igd, c.id - c.igd, -c.id - c.igs};
    const double a[3] = {c.igsVgs + c.igdVgs, c.idVgs - c.igdVgs, -c.idVgs - c.igsVgs};
    const double b[3] = {c.igsVds + c.igdVds, c.idVds - c.igdVds, -c.idVds - c.igsVds};

    // Stores the limited voltages with the currents that belong to them; the next iteration
    // predicts and limits from this pair, so the two must be updated together.
    jfet.vgs = vgs;
    jfet.vgd = vgd;
    jfet.currents = dc;
    jfet.gateCurrent = i0[kGate];
    jfet.drainCurrent = i0[kDrainPrime];

    // Values for expressions and reports, in the circuit's polarity. The source current is the
    // negative sum of the other two, so the three close exactly.
    const double ig = type * i0[kGate];
    const double id = type * i0[kDrainPrime];
    jfet.gateRecord.present = CComplex{ig, 0.0};
    jfet.drainRecord.present = CComplex{id, 0.0};
    jfet.sourceRecord.present = CComplex{-(ig + id), 0.0};
    jfet.outVgs = type * vgs;
    jfet.outVgd = type * vgd;
    jfet.outId = id;
    jfet.outIg = ig;
    // IGS and IGD are the DC junction currents, whereas IG above includes the charge currents, so
    // in transient work IG need not equal IGS + IGD.
    jfet.outIgs = type * dc.igs;
    jfet.outIgd = type * dc.igd;
    // Conductances take no type sign: for a P channel device voltage and current both change sign,
    // and their ratio keeps its value.
    jfet.outGgs = dc.ggs;
    jfet.outGgd = dc.ggd;
    jfet.outGm = dc.gm;
    jfet.outGds = dc.gds;
    jfet.outCgs = jfet.capacitanceGs;
    jfet.outCgd = jfet.capacitanceGd;
    // Uses DC currents only, so current that charges the gate capacitances is not counted as heat.
    // Each product is the same in either polarity. The series resistances add I²/G: 10 mA through
    // 0.1 S gives 1 mW. The tests for a positive conductance avoid a division by zero when there
    // is no resistance.
    double dissipated = dc.id * vds + dc.igs * vgs + dc.igd * vgd;
    const double drainDc = dc.id - dc.igd;
    const double sourceDc = dc.id + dc.igs;
    if (jfet.drainConductance > 0)
        dissipated += drainDc * drainDc / jfet.drainConductance;
    if (jfet.sourceConductance > 0)
        dissipated += sourceDc * sourceDc / jfet.sourceConductance;
    jfet.power->dissipated = dissipated;

    // Right-hand side and stamps, in the order SetupDevices reserved them.
    std::vector<double>& rhs = run.engine.setUp.rhs;
    const int nodes[3] = {jfet.gate, jfet.drainPrime, jfet.sourcePrime};
    // Moves the constant part of the linearisation to the right-hand side. For an N channel row
    // with i0 = 2 mA, a = 4 mS, vgs = 0.25 and b = 0, that part is 2 - 1 = 1 mA, and the entry
    // falls by 1 mA. The type sign appears here but not in the matrix entries, where it would
    // occur twice, once for the current and once for the voltage, and cancel.
    for (int k = 0; k < 3; ++k)
        rhs[static_cast<size_t>(nodes[k])] -= type * (i0[k] - a[k] * vgs - b[k] * vds);
    // The stamps follow the reserved places by position, not by node number. Skipping or adding
    // one here without the same change in SetupDevices would send the later stamps to wrong
    // places.
    if (jfet.drainPrime != jfet.drain)
        run.AddStamp(kStampConductance, jfet.drainConductance);
    if (jfet.sourcePrime != jfet.source)
        run.AddStamp(kStampConductance, jfet.sourceConductance);
    for (int k = 0; k < 3; ++k) {
        // Columns gate, drain', source': ∂/∂V(G) = a, ∂/∂V(D') = b, ∂/∂V(S') = −(a + b).
        *run.NextElement() += a[k];
        *run.NextElement() += b[k];
        *run.NextElement() -= a[k] + b[k];
    }
    return 0;
}

int CJfetHeader::CheckModels(double /*celsius*/)
{
    // Several devices may share a model, so models already handled are remembered and each is
    // processed once. Null models and those with too few values are passed over because Slot does
    // not check its index.
    std::vector<CModel*> checked;
    for (CDeviceInstance* device = head; device; device = device->next) {
        CModel* model = device->model;
        if (!model || model->values.size() < static_cast<size_t>(kJfetValueCount) ||
            std::find(checked.begin(), checked.end(), model) != checked.end())
            continue;
        checked.push_back(model);
        const CJfetParams defaults;
        // The limits are written back into the model itself, so devices that copy their parameters
        // afterwards see the corrected values. FC = 1.2 becomes 0.95, and PB = 0 becomes 0.1.
        Slot(*model, kJfetFc) = std::min(Slot(*model, kJfetFc), kMaxForwardCoefficient);
        Slot(*model, kJfetPb) = std::max(Slot(*model, kJfetPb), kMinJunctionPotential);
        Slot(*model, kJfetRd) = std::max(Slot(*model, kJfetRd), 0.0);
        Slot(*model, kJfetRs) = std::max(Slot(*model, kJfetRs), 0.0);
        // Written as a negated comparison so that a value that is not a number is replaced by the
        // default as well as zero and negative ones. A positive N and IS are needed for the
        // critical voltage, which divides by IS and takes a logarithm.
        if (!(Slot(*model, kJfetN) > 0))
            Slot(*model, kJfetN) = defaults.n;
        if (!(Slot(*model, kJfetNr) > 0))
            Slot(*model, kJfetNr) = defaults.nr;
        if (!(Slot(*model, kJfetIs) > 0))
            Slot(*model, kJfetIs) = defaults.is;
        Slot(*model, kJfetSlotType) = model->modelType == kModelPjf ? -1.0 : 1.0;
        const double rd = Slot(*model, kJfetRd);
        const double rs = Slot(*model, kJfetRs);
        // These slots hold the conductances per unit area; the device's own ones include its area.
        // With RD = 50 the slot gets 0.02 S, and a device of area 2 works with 0.04 S. Zero stands
        // for no resistance.
        Slot(*model, kJfetSlotDrainConductance) = rd > 0 ? 1.0 / rd : 0.0;
        Slot(*model, kJfetSlotSourceConductance) = rs > 0 ? 1.0 / rs : 0.0;
    }
    return 0;
}

int CJfetHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* device = head; device; device = device->next)
        UpdateJfetTemperature(*owner, *static_cast<CJfetDevice*>(device), celsius);
    return 0;
}

void CJfetHeader::UpdateJfetTemperature(CThread& run, CJfetDevice& jfet, double celsius)
{
    CModel* model = jfet.model;
    const bool usable = model && model->values.size() >= static_cast<size_t>(kJfetValueCount);
    // The parameters are a copy, so a later change to the model's values reaches the device only
    // at the next temperature update. A device without a usable model runs on the default
    // parameters as an N channel type.
    jfet.params = usable ? JfetParamsOf(*model) : CJfetParams{};
    jfet.type = usable && model->modelType == kModelPjf ? -1.0 : 1.0;
    const double deviceCelsius = ModelDeviceTemperature(run, usable ? model : nullptr, celsius);
    const double nominalCelsius = ModelNominalTemperature(run, usable ? model : nullptr);
    const CJfetTemperatureValues& t = jfet.atTemperature =
        JfetAtTemperature(jfet.params, deviceCelsius + kCelsiusToKelvin, nominalCelsius + kCelsiusToKelvin);
    const CJfetParams& p = jfet.params;
    jfet.drainConductance = p.rd > 0 ? jfet.area / p.rd : 0.0;
    jfet.sourceConductance = p.rs > 0 ? jfet.area / p.rs : 0.0;
    const double vte = p.n * t.vt;
    // The voltage at which the junction limiter starts to act, the point of strongest curvature of
    // the diode characteristic. With vte = 0.02585 V, IS = 1e-14 A and area 1 it is about 0.73 V;
    // a larger area lowers it.
    jfet.criticalVoltage = vte * std::log(vte / (kSqrt2 * t.is * jfet.area));
    if (usable) {
        // These results do not depend on the area, so devices that share a model write the same
        // values and their order on the list does not matter.
        Slot(*model, kJfetSlotCelsius) = deviceCelsius;
        Slot(*model, kJfetSlotType) = jfet.type;
        Slot(*model, kJfetSlotVto) = t.vto;
        Slot(*model, kJfetSlotBeta) = t.beta;
    }
}

void ReadJfetNonConvergence(const CDeviceInstance& device, int kind, double quantities[4])
{
    const auto* jfet = dynamic_cast<const CJfetDevice*>(&device);
    if (!jfet)
        return;
    // Gives the current computed in the last load, to stand beside the predicted one noted by
    // LoadJfet. For a junction entry, or a device of another family, the array is left as it was.
    if (kind == kNcJfetGateCurrent)
        quantities[0] = jfet->currents.igs + jfet->currents.igd;
    else if (kind == kNcJfetDrainCurrent)
        quantities[0] = jfet->currents.id - jfet->currents.igd;
}

// ---- Expansion ----

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t';
}

void SkipBlanks(const char*& p)
{
    while (IsSeparator(*p))
        ++p;
}

// Evaluates one item text; 0, or 15055 after reporting the keyword's value as bad (an empty text
// is a bad value too).
int Evaluate(CThread& run, CCirRecord* element, const char* keyword, const std::string& text, double& value)
{
    if (const int rc = EvaluateElementItem(run, element, keyword, text, &value))
        return rc;
    return text.empty() ? ReportElementError(&run, element, kMsgBadOptionValue, keyword) : 0;
}

} // namespace

int ReadFetValueItems(CThread& run, CCirRecord* element, const std::string& source, CDeviceValueItems& items,
                      bool multiplier)
{
    // Each pass of the loop reads one item, with blanks and one comma allowed before it. Example:
    // "2 M=3 OFF" gives area 2, multiplier 3 and the off flag, from which ExpandJfet makes an area
    // of 6. If the area is given twice, the later value wins.
    const std::string text = WithoutEnclosingParentheses(source);
    const char* p = text.c_str();
    bool firstItem = true;
    for (;;) {
        SkipBlanks(p);
        if (*p == ',')
            ++p;
        SkipBlanks(p);
        if (!*p)
            return 0;
        const char* start = p;
        std::string name;
        while (std::isalpha(static_cast<unsigned char>(*p)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
        // Remembered before the blanks are skipped, because OFF counts only if a blank, a comma or
        // the end follows it directly.
        const char* afterName = p;
        SkipBlanks(p);
        // Where the multiplier is not allowed, "M=2" fails this test and, having an equals sign,
        // cannot be an area either, so it ends as extra text.
        if (!name.empty() && *p == '=' && (name == "AREA" || (multiplier && name == "M") || name == "IC" || name == "TEMP")) {
            ++p;
            SkipBlanks(p);
            double value = 0.0;
            if (const int rc = Evaluate(run, element, name.c_str(), ReadItemText(p, true), value))
                return rc;
            if (name == "AREA") {
                items.area = value;
            } else if (name == "M") {
                items.multiplier = value;
            } else if (name == "IC") {
                // A comma after vds announces vgs. With "IC=5" alone the initial conditions still
                // count as given, vgs keeps the default of items, and TakeInitialConditions leaves
                // the device alone.
                items.icGiven = true;
                items.ic[0] = value;
                SkipBlanks(p);
                if (*p == ',') {
                    ++p;
                    SkipBlanks(p);
                    if (const int rc = Evaluate(run, element, "IC", ReadItemText(p, true), items.ic[1]))
                        return rc;
                }
            }
            // TEMP: the device temperature comes from the model.
        } else if (name == "OFF" && (IsSeparator(*afterName) || !*afterName || *afterName == ',')) {
            p = afterName;
            items.off = 1;
        } else if (firstItem && (name.empty() || *p != '=')) {
            // The leading value is the area; a keyword the line does not know is extra text.
            p = start;
            // Reading restarts at the beginning of the item, so letters already consumed as a
            // possible keyword become part of the area expression.
            if (const int rc = Evaluate(run, element, "AREA", ReadItemText(p, true), items.area))
                return rc;
        } else {
            return ReportElementError(&run, element, kMsgExtraText, start);
        }
        // Cleared after every item, keywords included: an unnamed value is an area only in first
        // place, so "OFF 2" is refused as extra text.
        firstItem = false;
    }
}


int ExpandJfet(CThread& run, CCirRecord& element)
{
    const int drain = ElementPinNode(run, element, 0);
    const int gate = ElementPinNode(run, element, 1);
    const int source = ElementPinNode(run, element, 2);
    if (drain < 0 || gate < 0 || source < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    int status = kStatusOk;
    const int modelType = element.compKind == kCompPjfet ? kModelPjf : kModelNjf;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), modelType, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, modelType, index, &status);
    if (!model)
        return status;
    // Either polarity is accepted for either component kind. The type sign is later taken from the
    // model, so the model and not the element's kind decides between N and P channel.
    if (model->modelType != kModelNjf && model->modelType != kModelPjf)
        return RefuseUnsimulatedModel(run, element, *model);
    const std::string value = ElementValueText(run, element);
    CDeviceValueItems items;
    if (const int rc = ReadFetValueItems(run, &element, value, items, true))
        return rc;
    const double area = items.area * items.multiplier;
    // The negated test also refuses a value that is not a number. The area must be positive
    // because it divides RD and RS below and stands inside the logarithm of the critical voltage.
    if (!(area > 0))
        return ReportElementError(&run, &element, kMsgAreaMustBePositive);

    CJfetDevice* jfet = run.deviceFamilies.jfet.NewInstance();
    if (!jfet)
        return kStatusOutOfMemory;
    jfet->model = model;
    jfet->element = &element;
    jfet->component = &element;
    element.device = jfet;
    jfet->area = area;
    jfet->off = items.off;
    jfet->icGiven = items.icGiven ? 1 : 0;
    jfet->icVds = items.ic[0];
    jfet->icVgs = items.ic[1];
    jfet->gate = gate;
    // The internal nodes start out equal to the pins, and that equality is what marks a missing
    // resistance in SetupDevices and LoadJfet. Only a nonzero resistance replaces it with a node
    // of its own.
    jfet->drain = jfet->drainPrime = drain;
    jfet->source = jfet->sourcePrime = source;
    if (ModelValueOrZero(*model, kJfetRd) / area != 0.0) {
        const int node = NewInternalNode(run, &element, "_Drain", &status);
        if (node < 0)
            return status;
        jfet->drainPrime = node;
    }
    if (ModelValueOrZero(*model, kJfetRs) / area != 0.0) {
        const int node = NewInternalNode(run, &element, "_Source", &status);
        if (node < 0)
            return status;
        jfet->sourcePrime = node;
    }
    return kStatusOk;
}

void InstallJfetExpanders()
{
    // One function serves both kinds, since ExpandJfet reads the kind from the element to choose
    // the model type it looks up.
    SetComponentExpander(kCompNjfet, ExpandJfet);
    SetComponentExpander(kCompPjfet, ExpandJfet);
}

// ---- small-signal stamps and powers ----

int FetACStamp(CAcLoadState& ac, int a, int b, int c, int d, int e, int f, const CFetAcValues& v)
{
    struct Add {
        int row, col;
        double re, im;
        bool hasImaginary;
    };
    // The real parts of each row and each column sum to zero, so no current is lost and a shift
    // common to all nodes changes nothing; a new term has to keep this. If two nodes coincide, the
    // series terms between them cancel: with b = f the four gdpr entries add up to zero.
    const Add adds[] = {
        {d, d, v.gg, 0, false},
        {d, a, -v.gg, 0, false},
        {a, d, -v.gg, 0, false},
        {f, f, v.gdpr, 0, false},
        {a, a, v.ggd + v.gg + v.ggs, v.xgs + v.xgd, true},
        {e, e, v.gspr, 0, false},
        {b, b, v.gdpr + v.gds + v.ggd, v.xgd + v.xds, true},
        {c, c, v.gspr + v.gds + v.gm + v.ggs, v.xgs + v.xds + v.xgm, true},
        {f, b, -v.gdpr, 0, false},
        {a, b, -v.ggd, -v.xgd, true},
        {a, c, -v.ggs, -v.xgs, true},
        {e, c, -v.gspr, 0, false},
        {b, f, -v.gdpr, 0, false},
        {b, a, v.gm - v.ggd, v.xgm - v.xgd, true},
        {b, c, -(v.gds + v.gm), 0, false},
        {c, a, -(v.ggs + v.gm), -(v.xgs + v.xgm), true},
        {c, e, -v.gspr, 0, false},
        {c, b, -v.gds, -v.xds, true},
    };
    for (const Add& add : adds) {
        if (const int status = ACAddReal(ac, add.row, add.col, add.re))
            return status;
        if (add.hasImaginary)
            if (const int status = ACAddImag(ac, add.row, add.col, add.im))
                return status;
    }
    // The imaginary part of entry (b, c), whose real part is in the table. It completes row b:
    // (xgm - xgd) + (xgd + xds) - (xds + xgm) = 0.
    return ACAddImag(ac, b, c, -(v.xds + v.xgm));
}

namespace {

// The operating point's linearisation in the stamp's terms. The load keeps the exact derivatives
// of the gate currents and the drain' current by vgs and vds (impact ionisation makes the gate
// current depend on vds too); the stamp's four real values reproduce them exactly:
// ig = ggs·vgs + ggd·vgd and id' = gm·vgs + gds·vds − ggd·vgd.
CFetAcValues JfetAcValues(const CJfetDevice& jfet, double omega)
{
    const CJfetCurrents& c = jfet.currents;
    // Zero initialisation matters: a JFET leaves gg, xds and xgm at 0, and FetACStamp reads them.
    CFetAcValues v{};
    v.gdpr = jfet.drainConductance;
    v.gspr = jfet.sourceConductance;
    // Follows from vgd = vgs - vds, which makes the slope of ig by vds equal to -ggd. The order
    // counts, as the next three values use ggd. Example: slopes of 3 by vgs and -1 by vds give ggd
    // = 1 and ggs = 2.
    v.ggd = -(c.igsVds + c.igdVds);
    v.ggs = c.igsVgs + c.igdVgs - v.ggd;
    v.gm = c.idVgs - c.igdVgs + v.ggd;
    v.gds = c.idVds - c.igdVds - v.ggd;
    v.xgs = omega * jfet.capacitanceGs;
    v.xgd = omega * jfet.capacitanceGd;
    return v;
}

} // namespace

int CJfetHeader::StampNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    CNoiseSources& table = ac.noise;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& jfet = static_cast<const CJfetDevice&>(*item);
        table.Owner(item);
        const double kelvin = jfet.atTemperature.kelvin;
        const double a = ThermalNoiseFactor(kelvin);
        if (a > 0.0) {
            // Entries are added even if a series resistance is absent and its conductance is 0, so
            // the number of entries does not depend on RD and RS. It has to agree with
            // noiseEntries in the family's traits.
            table.Add(jfet.drain, jfet.drainPrime, ThermalAmplitude(a, jfet.drainConductance), "RD");
            table.Add(jfet.source, jfet.sourcePrime, ThermalAmplitude(a, jfet.sourceConductance), "RS");
        }
        // The amplitude is the root of the spectral density, so gm enters by magnitude. At 300 K a
        // gm of 3 mS gives about 5.8e-12 A per root hertz.
        const double b = kEightThirdsBoltzmann * kelvin;
        if (b > 0.0)
            table.Add(jfet.sourcePrime, jfet.drainPrime, std::sqrt(b * std::fabs(jfet.currents.gm)), "ID");
        // Flicker noise follows the channel current alone, without the gate-drain current, and
        // acts between the same two nodes as the channel's thermal noise.
        table.Add(jfet.sourcePrime, jfet.drainPrime,
                  FlickerAmplitude(jfet.params.kf, jfet.params.af, jfet.currents.id, ac.frequency), "FN");
    }
    return kStatusOk;
}

int CJfetHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Conductances and capacitances: the whole stamp is the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& jfet = static_cast<CJfetDevice&>(*item);
        const CFetAcValues v = JfetAcValues(jfet, ac.omega);
        const int g = jfet.gate, dp = jfet.drainPrime, sp = jfet.sourcePrime;
        if (flag == kAcStamp) {
            // The gate is passed as both internal and external gate, and source comes before drain
            // in the last pair of nodes.
            if (const int status = FetACStamp(ac, g, dp, sp, g, jfet.source, jfet.drain, v))
                return status;
            continue;
        }
        CPowerValues& power = *jfet.power;
        // The helpers below add to the totals, so the values of the previous frequency must be
        // cleared first.
        power.ClearAc();
        CComplex scratch, iGs, iGd, iDs, iGm, qGs, qGd;
        ACResistivePower(ac, power.dissipatedAC, scratch, v.gdpr, jfet.drain, dp);
        ACResistivePower(ac, power.dissipatedAC, scratch, v.gspr, jfet.source, sp);
        ACResistivePower(ac, power.dissipatedAC, iGs, v.ggs, g, sp);
        ACResistivePower(ac, power.dissipatedAC, iGd, v.ggd, g, dp);
        ACResistivePower(ac, power.dissipatedAC, iDs, v.gds, dp, sp);
        ACVoltageControlledPower(ac, power.generatedAC, iGm, {v.gm, 0.0}, g, sp, dp, sp);
        ACCapacitivePower(ac, power.storedAC, qGs, v.xgs, g, sp);
        ACCapacitivePower(ac, power.storedAC, qGd, v.xgd, g, dp);
        // Terminal currents into the device: the sums of the element currents at each node.
        const CComplex gate = ACNodeCurrent({iGs, iGd, qGs, qGd});
        // Output and transconductance currents flow from drain' to source' and count as entering
        // the drain; the gate-drain currents arrive from the gate and are subtracted. The source
        // then takes the negative sum of gate and drain, as in LoadJfet, so the three close.
        const CComplex drain = ACNodeCurrent({iDs, iGm}, {iGd, qGd});
        jfet.gateRecord.ac = gate;
        jfet.drainRecord.ac = drain;
        jfet.sourceRecord.ac = ACNodeCurrent({}, {gate, drain});
    }
    return kStatusOk;
}
