/*
 * Carries GaAs field effect transistors through a run: ExpandGaasfet turns a netlist element into
 * a device, SetupDevices reserves its matrix places, and LoadGaasfet linearises it for each Newton
 * iteration. The load leaves conduction currents, slopes and capacitances in the device, where the
 * AC stamp, the noise sources and the output functions read them, so a load has to come first.
 * Lead resistances put inner nodes between the terminals and the intrinsic transistor; an inner
 * node equal to its terminal means no resistor. Reserving and loading must go through the matrix
 * places in the same order.
 */
#include "models/gaasfet_devices.h"

#include "components/comp_kind_rows.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/jfet_devices.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "models/param_rows.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/integration.h"
#include "solver/junction_charge.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "solver/noise_sources.h"
#include "solver/nonconvergence_table.h"
#include "support/status_codes.h"
#include "expr/expr_symbols.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// CheckModels lowers a larger value to this cap without a message, so a model with 0.99 runs with
// 0.95 and the coefficient stays clear of 1.
constexpr double kMaxForwardCoefficient = 0.95;   // FC
constexpr double kSqrt2 = 1.4142135623730951;
// The load sets junction voltages smaller than this in magnitude to exactly 0.
constexpr double kNegligibleVoltage = 1e-90;

// The index is not checked: callers first make sure that the model holds at least kGfValueCount
// values.
double& Slot(CModel& model, int index)
{
    return model.values[static_cast<size_t>(index)];
}

// The three intrinsic nodes in stamp order.
enum : int { kGatePrime = 0, kDrainPrime = 1, kSourcePrime = 2 };

// Where the charge states of a GaAsFET lie after its first.
constexpr int kGdState = 1;
// These offsets count whole states, so they are multiplied by kStateLevels before they are added
// to stateIndex.
constexpr int kDsState = 2;

// The values of the last load; CGS, CGD and CDS also answer the capacitance functions.
constexpr COutputRow<CGaasfetDevice> kGaasfetOutputs[] = {
    {"VGD", "Gate-drain voltage", &CGaasfetDevice::outVgd},
    {"VGS", "Gate-source voltage", &CGaasfetDevice::outVgs},
    {"ID", "Drain current", &CGaasfetDevice::outId},
    {"IG", "Gate current", &CGaasfetDevice::outIg},
    {"IGS", "Gate-source current", &CGaasfetDevice::outIgs},
    {"IGD", "Gate-drain current", &CGaasfetDevice::outIgd},
    {"GGD", "Gate-drain conductance", &CGaasfetDevice::outGgd},
    {"GGS", "Gate-source conductance", &CGaasfetDevice::outGgs},
    {"GDS", "Output conductance", &CGaasfetDevice::outGds},
    {"GM", "Transconductance", &CGaasfetDevice::outGm},
    {"CGS", "Gate-source capacitance", &CGaasfetDevice::outCgs},
    {"CGD", "Gate-drain capacitance", &CGaasfetDevice::outCgd},
    {"CDS", "Drain-source capacitance", &CGaasfetDevice::outCds},
};

// LoadGaasfet fills the present part of these records and ACLoad the ac part; both count current
// into the device as positive.
constexpr CTerminalCurrentRow<CGaasfetDevice> kGaasfetCurrents[] = {
    {"IG", &CGaasfetDevice::gateRecord}, {"ID", &CGaasfetDevice::drainRecord}, {"IS", &CGaasfetDevice::sourceRecord},
};

} // namespace

// ---- Instance values ----

int CGaasfetDevice::TerminalNode(char pin) const
{
    // The cast matters because toupper is undefined for a negative char. The answer is the outer
    // terminal node, not the inner one behind a lead resistor, and -1 for an unknown pin.
    switch (std::toupper(static_cast<unsigned char>(pin))) {
    case 'G': return gate;
    case 'D': return drain;
    case 'S': return source;
    default: return -1;
    }
}

CCurrentRecord* CGaasfetDevice::TerminalCurrent(const char* name)
{
    return FindTerminalCurrent(*this, kGaasfetCurrents, name);
}

double* CGaasfetDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kGaasfetOutputs, name);
}

int32_t CGaasfetDevice::ExprFamily() const
{
    return kFamGaAsFet;
}

// Either order of the two letters finds the same stored charge, with no change of sign. The
// comparison is case sensitive, and a null or unknown name gives -1.
int CGaasfetDevice::ChargeStateIndex(const char* name) const
{
    if (!name)
        return -1;
    if (!std::strcmp(name, "QGS") || !std::strcmp(name, "QSG"))
        return stateIndex;
    if (!std::strcmp(name, "QGD") || !std::strcmp(name, "QDG"))
        return stateIndex + kGdState * kStateLevels;
    if (!std::strcmp(name, "QDS") || !std::strcmp(name, "QSD"))
        return stateIndex + kDsState * kStateLevels;
    return -1;
}

// ---- Family header ----

CGaasfetDevice* CGaasfetHeader::NewInstance()
{
    // A failed allocation comes back as null, which ExpandGaasfet turns into an out-of-memory
    // status.
    auto* device = new (std::nothrow) CGaasfetDevice;
    if (device)
        AddDevice(device);
    return device;
}

int CGaasfetHeader::AddNodePairs(CNodePairs& pairs)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CGaasfetDevice*>(item);
        // Without a lead resistance the inner node is the outer one, so the same node can appear
        // twice in this list.
        const int nodes[] = {d.gate, d.drain, d.source, d.gatePrime, d.drainPrime, d.sourcePrime};
        pairs.AddAll(nodes, std::size(nodes), &d);
    }
    return 0;
}

// The reservations form a sequence that LoadGaasfet replays: up to three lead conductances under
// the same node tests, then nine matrix elements. A reservation added, dropped or moved here needs
// the same change there, or later values land in the wrong places.
int CGaasfetHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CGaasfetDevice*>(item);
        if (d.gatePrime != d.gate)
            if (const int status = run.ReserveConductance(d.gate, d.gatePrime, d.gate, d.gatePrime))
                return status;
        if (d.drainPrime != d.drain)
            if (const int status = run.ReserveConductance(d.drain, d.drainPrime, d.drain, d.drainPrime))
                return status;
        if (d.sourcePrime != d.source)
            if (const int status = run.ReserveConductance(d.source, d.sourcePrime, d.source, d.sourcePrime))
                return status;
        // The nine elements are taken row by row in the order G', D', S', the layout of jac in
        // LoadGaasfet.
        const int nodes[3] = {d.gatePrime, d.drainPrime, d.sourcePrime};
        for (const int row : nodes)
            for (const int column : nodes)
                if (const int status = run.GetMatrixElement(row, column))
                    return status;
    }
    return 0;
}

void CGaasfetHeader::TakeInitialConditions(const double* solution)
{
    // IC=vds,vgs not given: the voltages at the terminals of the solution (0 without one).
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CGaasfetDevice*>(item);
        // One flag covers both voltages, so a device with IC given keeps both of its values,
        // whatever the solution says.
        if (d.icGiven)
            continue;
        // With D at 3 V, G at 0.5 V and S at 1 V this gives icVds = 2 and icVgs = -0.5. The outer
        // nodes are read, so drops across the lead resistors are included.
        const double vs = solution ? solution[d.source] : 0.0;
        d.icVds = solution ? solution[d.drain] - vs : 0.0;
        d.icVgs = solution ? solution[d.gate] - vs : 0.0;
    }
}

// The voltages of the last load, after limiting, become the base from which LoadGaasfet measures
// the charge increments of the next time step.
void CGaasfetHeader::ShiftHistory(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CGaasfetDevice*>(item);
        d.acceptedVgs = d.vgs;
        d.acceptedVgd = d.vgd;
    }
}

// The caller's array must hold kGaasfetStateRecord values per device. The records carry no device
// name, so TakeStateRecords relies on the same devices in the same list order.
void CGaasfetHeader::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* item = head; item; item = item->next, records += kGaasfetStateRecord) {
        const auto& d = *static_cast<const CGaasfetDevice*>(item);
        records[0] = d.acceptedVgs;
        records[1] = d.acceptedVgd;
    }
}

void CGaasfetHeader::TakeStateRecords(CThread&, const double* records)
{
    for (CDeviceInstance* item = head; item; item = item->next, records += kGaasfetStateRecord) {
        auto& d = *static_cast<CGaasfetDevice*>(item);
        // The present voltages are restored together with the accepted ones, so the next load
        // limits its step from the restored bias and its charge increments start there too.
        d.vgs = d.acceptedVgs = records[0];
        d.vgd = d.acceptedVgd = records[1];
    }
}

int CGaasfetHeader::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CGaasfetDevice>(run, "CGaasfetHeader::LoadDevices", *this,
                                          [&](CGaasfetDevice& device) { return LoadGaasfet(run, device); });
}

// Works in a fixed order: choose and limit the junction voltages, evaluate the currents, add the
// charge companions, test convergence, store the results, then stamp. The predictions need the
// previous load's voltages and currents, so nothing may overwrite these in the device before the
// predictions are formed.
int CGaasfetHeader::LoadGaasfet(CThread& run, CGaasfetDevice& d)
{
    const CLoadState& state = run.engine.setUp;
    if (!(d.atTemperature.vt > 0))   // a load before any temperature update
        UpdateGaasfetTemperature(run, d, run.temperature);
    const CGaasfetTemperatureValues& t = d.atTemperature;
    const CGaasfetParams& p = d.params;
    const int mode = run.iterationMode;
    const double* x = run.realSolution;

    // Junction voltages by iteration mode.
    double vgs = 0.0;
    double vgd = 0.0;
    int limited = 0;
    const JunctionStart start = JunctionStartOf(state, mode, d.off != 0);
    switch (start) {
    case JunctionStart::kInitialConditions:
        vgs = d.icVgs;
        // The given pair is vds and vgs, while the load works with vgs and vgd: vgs = -0.5 and vds
        // = 2 give vgd = -2.5.
        vgd = vgs - d.icVds;
        break;
    case JunctionStart::kZero:
        break;
    case JunctionStart::kJunctionInit:
        vgs = -1.0;   // both junctions start reverse biased, the channel at vds = 0
        vgd = -1.0;
        break;
    case JunctionStart::kLastLoad:
        // The stored voltages were already limited by the load that left them, so they are used as
        // they stand.
        vgs = d.vgs;
        vgd = d.vgd;
        break;
    case JunctionStart::kSolution:
        vgs = x[d.gatePrime] - x[d.sourcePrime];
        vgd = x[d.gatePrime] - x[d.drainPrime];
        break;
    }
    const bool fromSolution = start == JunctionStart::kSolution;

    // Predictions of the last linearisation, for the convergence test.
    const CGaasfetCurrents& old = d.currents;
    // The steps are taken from the voltages before limiting, so the predictions tell what the last
    // linearisation expects at the solution just found. The name old refers to d.currents itself,
    // not to a copy.
    const double dvgs = vgs - d.vgs;
    const double dvgd = vgd - d.vgd;
    const double dvds = dvgs - dvgd;
    const double predictedGate = old.igs + old.igd + old.ggs * dvgs + old.ggd * dvgd;
    // The current into D' is id − igd, and its change has three parts: the channel's answers to
    // vgs and vds, and the gate-drain junction's answer to vgd, which is subtracted as igd is.
    const double predictedDrain = old.id - old.igd + old.idVgs * dvgs + old.idVds * dvds - old.ggd * dvgd;

    // Only voltages read from the solution are limited; starting values from the other modes are
    // used unchanged.
    if (fromSolution) {
        const double vte = p.n * t.vt;
        // The FET limiter works around the threshold voltage, and the junction limiter then acts
        // on its result. Only the second reports a cut through the flags, so a step shortened by
        // the FET limiter alone still goes on to the current tests below.
        vgs = LimitFetVoltage(vgs, d.vgs, t.vto);
        vgd = LimitFetVoltage(vgd, d.vgd, t.vto);
        int limitedGs = 0;
        int limitedGd = 0;
        vgs = LimitJunctionVoltage(vgs, d.vgs, vte, d.criticalVoltage, &limitedGs);
        vgd = LimitJunctionVoltage(vgd, d.vgd, vte, d.criticalVoltage, &limitedGd);
        limited = limitedGs | limitedGd;
    }
    if (std::fabs(vgs) < kNegligibleVoltage)
        vgs = 0.0;
    if (std::fabs(vgd) < kNegligibleVoltage)
        vgd = 0.0;
    // Taking vds from the two limited voltages keeps all three consistent: vgs = -0.5 and vgd =
    // -2.5 give vds = 2.
    const double vds = vgs - vgd;

    CGaasfetCurrents c = GaasfetIntrinsicCurrents(p, t, d.area, vgs, vds, run.options.gmin);
    // This copy keeps the conduction part alone. Charging currents are added to c below for the
    // stamps, whereas convergence, stored slopes and dissipation must be free of them.
    const CGaasfetCurrents dc = c;

    // Gate and drain-source charges, capacitances and, in transient work, their companions.
    std::vector<double>& charges = run.engine.integration.charges;
    const size_t gsIndex = static_cast<size_t>(d.stateIndex);
    const size_t gdIndex = gsIndex + kGdState * kStateLevels;
    const size_t dsIndex = gsIndex + kDsState * kStateLevels;
    // The sign test comes first because a negative stateIndex wraps to a huge value in the
    // unsigned indices. The second test asks that the last level of the last state still lies
    // inside the vector.
    const bool haveStates = d.stateIndex >= 0 && dsIndex + kStateLevels - 1 < charges.size();
    const double cgs0 = t.cgs * d.area;
    const double cgd0 = t.cgd * d.area;
    d.capacitanceDs = p.cds * d.area;
    // Each level other than 1 that gets here uses the Statz capacitances, which depend on both
    // junction voltages.
    const bool statz = p.level != 1;
    if (statz) {
        // Evaluated on every load, even when no charges are wanted, because the AC stamp and the
        // output values read these capacitances.
        const CStatzCapacitances caps = StatzCapacitances(p, t, d.area, vgs, vgd);
        d.capacitanceGs = caps.cgs;
        d.capacitanceGd = caps.cgd;
    }
    if (EvaluatesCharges(state) && haveStates) {
        const bool integrates = IntegratesCharges(state);
        const bool initialPoint = mode == kIterateInitialTransient;
        if (statz) {
            // Incremental charges from the last accepted point; outside a time step (and at its
            // first point, and in the load that opens a fresh transient) the charge is that of the
            // present capacitance from zero bias.
            if (integrates && !initialPoint && !OpensFreshTransient(run)) {
                // The entry one above the present charge is the previous point's. With 0.5 pF and
                // vgs moving from -1.0 to -0.8 V, the new charge is the old one plus 0.1 pC.
                charges[gsIndex] = charges[gsIndex + 1] + d.capacitanceGs * (vgs - d.acceptedVgs);
                charges[gdIndex] = charges[gdIndex + 1] + d.capacitanceGd * (vgd - d.acceptedVgd);
            } else {
                charges[gsIndex] = d.capacitanceGs * vgs;
                charges[gdIndex] = d.capacitanceGd * vgd;
                // The voltage base is reset together with the charge, so the first increment of a
                // later step starts from the bias to which this charge belongs.
                d.acceptedVgs = vgs;
                d.acceptedVgd = vgd;
            }
        } else {
            // For level 1 each capacitance follows from its own junction voltage alone, so no
            // increments from the accepted point are needed.
            d.capacitanceGs = JunctionCharge(charges, t.charge, 0, 1, d.stateIndex, vgs, p.m, 0.0, 0.0, cgs0,
                                             0.0, nullptr);
            d.capacitanceGd = JunctionCharge(charges, t.charge, 0, 1, static_cast<int>(gdIndex), vgd, p.m,
                                             0.0, 0.0, cgd0, 0.0, nullptr);
        }
        charges[dsIndex] = d.capacitanceDs * vds;
        // Each charge is replaced by a current and a conductance of the integration rule. The
        // drain-source pair joins the channel terms id and idVds, since it lies between the same
        // two nodes.
        if (integrates) {
            CIntegrationState& integration = run.engine.integration;
            const CChargeCompanion gs = ChargeCompanion(integration, d.stateIndex, d.capacitanceGs, initialPoint);
            const CChargeCompanion gd =
                ChargeCompanion(integration, static_cast<int>(gdIndex), d.capacitanceGd, initialPoint);
            const CChargeCompanion ds =
                ChargeCompanion(integration, static_cast<int>(dsIndex), d.capacitanceDs, initialPoint);
            c.igs += gs.current;
            c.ggs += gs.conductance;
            c.igd += gd.current;
            c.ggd += gd.conductance;
            c.id += ds.current;
            c.idVds += ds.conductance;
            run.StampPSSCharge(d.capacitanceGs, d.gatePrime, d.sourcePrime);
            run.StampPSSCharge(d.capacitanceGd, d.gatePrime, d.drainPrime);
            run.StampPSSCharge(d.capacitanceDs, d.drainPrime, d.sourcePrime);
        }
    } else if (!statz) {
        // Without charge states a level 1 device still needs its capacitances at this bias, for
        // the AC stamp and the outputs.
        d.capacitanceGs = EvaluateJunctionCharge(t.charge, 0, 1, vgs, p.m, 0.0, 0.0, cgs0, 0.0).capacitance;
        d.capacitanceGd = EvaluateJunctionCharge(t.charge, 0, 1, vgd, p.m, 0.0, 0.0, cgd0, 0.0).capacitance;
    }

    // Convergence: a limited step, or gate or drain current off its linear prediction.
    if (fromSolution && state.loadFlag) {
        const double gateDc = dc.igs + dc.igd;
        const double drainDc = dc.id - dc.igd;
        // At most one cause is noted per device and load, in the order limiting, gate current,
        // drain current. A limited step is counted here directly, without any current comparison.
        if (limited) {
            ++run.newton.nonConvergenceCount;
            NoteNonConvergence(run, &d, kNcGaAsFetPnJunction, vgs);
        } else if (run.CurrentNotConverged(&predictedGate, &gateDc)) {
            NoteNonConvergence(run, &d, kNcGaAsFetGateCurrent, predictedGate);
        } else if (run.CurrentNotConverged(&predictedDrain, &drainDc)) {
            NoteNonConvergence(run, &d, kNcGaAsFetDrainCurrent, predictedDrain);
        }
    }

    // Currents into G', D' and S' and their derivatives by V(G'), V(D'), V(S')
    // (vgs = G' − S', vgd = G' − D', vds = D' − S').
    const double i0[3] = {c.igs + c.igd, c.id - c.igd, -c.id - c.igs};
    // Each row and each column sums to zero, because the currents depend only on voltage
    // differences and what enters the device also leaves it. As an example for i0, igs = 1, igd =
    // 2 and id = 10 give 3, 8 and -11. In the D' row, raising V(D') lowers vgd and so igd, which
    // is why ggd appears there with a plus sign.
    const double jac[3][3] = {
        {c.ggs + c.ggd, -c.ggd, -c.ggs},
        {c.idVgs - c.ggd, c.idVds + c.ggd, -c.idVgs - c.idVds},
        {-c.idVgs - c.ggs, -c.idVds, c.idVgs + c.idVds + c.ggs},
    };
    const double v[3] = {0.0, -vgd, -vgs};   // node voltages relative to G'

    // From here on the device holds this load: the next iteration limits and predicts from these
    // values.
    d.vgs = vgs;
    d.vgd = vgd;
    d.currents = dc;

    const double ig = i0[kGatePrime];
    const double id = i0[kDrainPrime];
    // The terminal currents include the charging currents of a transient step, as do outId and
    // outIg, while outIgs and outIgd hold conduction only. The source takes the negative sum, so
    // the three add up to zero.
    d.gateRecord.present = CComplex{ig, 0.0};
    d.drainRecord.present = CComplex{id, 0.0};
    d.sourceRecord.present = CComplex{-(ig + id), 0.0};
    d.outVgs = vgs;
    d.outVgd = vgd;
    d.outId = id;
    d.outIg = ig;
    d.outIgs = dc.igs;
    d.outIgd = dc.igd;
    d.outGgs = dc.ggs;
    d.outGgd = dc.ggd;
    d.outGm = dc.gm;
    d.outGds = dc.gds;
    d.outCgs = d.capacitanceGs;
    d.outCgd = d.capacitanceGd;
    d.outCds = d.capacitanceDs;
    // Only conduction currents count as heat, since charging currents store energy: 10 mA through
    // the channel at vds = 2 V adds 20 mW.
    double dissipated = dc.id * vds + dc.igs * vgs + dc.igd * vgd;
    const double gateDc = dc.igs + dc.igd;
    const double drainDc = dc.id - dc.igd;
    const double sourceDc = dc.id + dc.igs;
    if (d.gateConductance > 0)
        dissipated += gateDc * gateDc / d.gateConductance;
    // A conductance of 0 stands for a lead without resistance, which must be skipped to avoid a
    // division by zero. With 10 mA and 0.1 S the lead adds 1 mW.
    if (d.drainConductance > 0)
        dissipated += drainDc * drainDc / d.drainConductance;
    if (d.sourceConductance > 0)
        dissipated += sourceDc * sourceDc / d.sourceConductance;
    d.power->dissipated = dissipated;

    // Right-hand side and stamps, in the order SetupDevices reserved them. The linearisation is
    // taken about the node voltages relative to G' (the currents depend only on differences).
    std::vector<double>& rhs = run.engine.setUp.rhs;
    const int nodes[3] = {d.gatePrime, d.drainPrime, d.sourcePrime};
    for (int k = 0; k < 3; ++k) {
        // The right-hand side takes J·v − i0. If only the gate-source junction conducts, with igs
        // = 2 mA, ggs = 10 mS and vgs = 0.5 V, then linear is 5 mA in the G' row and its
        // right-hand side rises by 3 mA. Measuring voltages from G' changes nothing, because the
        // rows of jac sum to zero.
        double linear = 0.0;
        for (int j = 0; j < 3; ++j)
            linear += jac[k][j] * v[j];
        rhs[static_cast<size_t>(nodes[k])] -= i0[k] - linear;
    }
    // These tests must stay identical to those in SetupDevices, since each stamp takes the next
    // reserved place.
    if (d.gatePrime != d.gate)
        run.AddStamp(kStampConductance, d.gateConductance);
    if (d.drainPrime != d.drain)
        run.AddStamp(kStampConductance, d.drainConductance);
    if (d.sourcePrime != d.source)
        run.AddStamp(kStampConductance, d.sourceConductance);
    // Values are added, not assigned, because other devices on the same nodes share these
    // elements.
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            *run.NextElement() += jac[k][j];
    return 0;
}

namespace {

// The first parameter of a GASFET model outside the range its record's check class allows ('+'
// greater than zero, 'G' zero or more), as "NAME=value Value must be ..."; "" when all are in range.
// Both GASFET types are read through their own records (LEVEL 4 has its own table).
std::string GaasfetRangeProblem(const CModel& model)
{
    const ModelParamRecord* records = ModelTypeTable[model.modelType].params;
    // The smaller of the two counts keeps the loop inside both the parameter table and the model's
    // values.
    const int count = std::min(ModelTypeTable[model.modelType].paramCount, static_cast<int>(model.values.size()));
    for (int index = 1; index < count; ++index) {
        // Only parameters written in the model are checked; defaults pass without a test.
        if (!ParamGiven(model, index))
            continue;
        const double value = model.values[static_cast<size_t>(index)];
        const ModelParamRecord& record = records[index];
        const char* rule = nullptr;
        // The negated comparisons also reject a NaN. A value of 0 fails class '+' but passes class
        // 'G'.
        if (record.checkClass == '+' && !(value > 0.0))
            rule = "greater than zero";
        else if (record.checkClass == 'G' && !(value >= 0.0))
            rule = "greater than or equal to zero";
        if (rule) {
            char text[160];
            std::snprintf(text, sizeof text, "%s=%g Value must be %s.", record.name, value, rule);
            return text;
        }
    }
    return {};
}

} // namespace

// Models are reached through the devices, so one that no device uses is not checked. The first
// value out of range ends the check with an error.
int CGaasfetHeader::CheckModels(double /*celsius*/)
{
    // Many devices can share one model; this list makes sure that it is checked and prepared once.
    std::vector<CModel*> checked;
    for (CDeviceInstance* device = head; device; device = device->next) {
        CModel* model = device->model;
        // A model with too few values is passed over, because the slot accesses below do not check
        // their index.
        if (!model || model->values.size() < static_cast<size_t>(kGfValueCount) ||
            std::find(checked.begin(), checked.end(), model) != checked.end())
            continue;
        checked.push_back(model);
        if (const std::string problem = GaasfetRangeProblem(*model); !problem.empty())
            return ReportModelCheck(*owner, *model, true, problem);
        Slot(*model, kGfFc) = std::min(Slot(*model, kGfFc), kMaxForwardCoefficient);
        const double rg = Slot(*model, kGfRg);
        const double rd = Slot(*model, kGfRd);
        const double rs = Slot(*model, kGfRs);
        // A conductance of 0 marks a missing resistor: 2 ohms gives 0.5, and 0 ohms gives 0
        // instead of infinity.
        Slot(*model, kGfSlotGateConductance) = rg > 0 ? 1.0 / rg : 0.0;
        Slot(*model, kGfSlotDrainConductance) = rd > 0 ? 1.0 / rd : 0.0;
        Slot(*model, kGfSlotSourceConductance) = rs > 0 ? 1.0 / rs : 0.0;
    }
    return 0;
}

int CGaasfetHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* device = head; device; device = device->next)
        UpdateGaasfetTemperature(*owner, *static_cast<CGaasfetDevice*>(device), celsius);
    return 0;
}

void CGaasfetHeader::UpdateGaasfetTemperature(CThread& run, CGaasfetDevice& d, double celsius)
{
    CModel* model = d.model;
    // A missing or too short model falls back to default parameters, and its slots are then left
    // alone at the end.
    const bool usable = model && model->values.size() >= static_cast<size_t>(kGfValueCount);
    d.params = usable ? GaasfetParamsOf(*model) : CGaasfetParams{};
    const double deviceCelsius = ModelDeviceTemperature(run, usable ? model : nullptr, celsius);
    const double nominalCelsius = ModelNominalTemperature(run, usable ? model : nullptr);
    const CGaasfetTemperatureValues& t = d.atTemperature =
        GaasfetAtTemperature(d.params, deviceCelsius + kCelsiusToKelvin, nominalCelsius + kCelsiusToKelvin);
    // The gate resistance is not scaled by area, whereas drain and source behave like parallel
    // devices. With area 2 and 4 ohms each, the gate gets 0.25 S and the drain 0.5 S.
    d.gateConductance = t.rg > 0 ? 1.0 / t.rg : 0.0;
    d.drainConductance = t.rd > 0 ? d.area / t.rd : 0.0;
    d.sourceConductance = t.rs > 0 ? d.area / t.rs : 0.0;
    const double vte = d.params.n * t.vt;
    // This is the voltage above which the junction limiter starts to damp steps. With vte =
    // 0.02585 V, is = 1e-14 A and area 1 it is about 0.73 V; a larger area lowers it.
    d.criticalVoltage = vte * std::log(vte / (kSqrt2 * t.is * d.area));
    if (usable) {
        // The model is shared, so these slots keep the values of the device updated last.
        Slot(*model, kGfSlotCelsius) = deviceCelsius;
        Slot(*model, kGfSlotVto) = t.vto;
        Slot(*model, kGfSlotBeta) = t.beta;
    }
}

// Supplies the conduction current of the last load to set beside the prediction noted there. Other
// kinds and other device types leave the array untouched, so the caller must fill it beforehand.
void ReadGaasfetNonConvergence(const CDeviceInstance& device, int kind, double quantities[4])
{
    const auto* d = dynamic_cast<const CGaasfetDevice*>(&device);
    if (!d)
        return;
    if (kind == kNcGaAsFetGateCurrent)
        quantities[0] = d->currents.igs + d->currents.igd;
    else if (kind == kNcGaAsFetDrainCurrent)
        quantities[0] = d->currents.id - d->currents.igd;
}

// ---- Expansion ----

int ExpandGaasfet(CThread& run, CCirRecord& element)
{
    // The netlist order of the pins is drain, gate, source.
    const int drain = ElementPinNode(run, element, 0);
    const int gate = ElementPinNode(run, element, 1);
    const int source = ElementPinNode(run, element, 2);
    if (drain < 0 || gate < 0 || source < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), kModelGaAsFet, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, kModelGaAsFet, index, &status);
    if (!model)
        return status;
    // The Parker-Skellern type (LEVEL 4) has no load yet; a value out of its range is still named
    // first, as for the other levels.
    if (model->modelType != kModelGaAsFet) {
        if (const std::string problem = GaasfetRangeProblem(*model); !problem.empty())
            return ReportModelCheck(run, *model, true, problem);
        return RefuseUnsimulatedModel(run, element, *model);
    }
    const std::string value = ElementValueText(run, element);
    CDeviceValueItems items;
    if (const int rc = ReadFetValueItems(run, &element, value, items, false))
        return rc;
    const double area = items.area;
    // The negated test refuses a NaN as well as zero and negative areas.
    if (!(area > 0))
        return ReportElementError(&run, &element, kMsgAreaMustBePositive);

    // The device is created only after the element's nodes, model, values and area are accepted,
    // so an element refused for one of these leaves nothing in the family list.
    CGaasfetDevice* d = run.deviceFamilies.gaasfet.NewInstance();
    if (!d)
        return kStatusOutOfMemory;
    d->model = model;
    d->element = &element;
    BindDeviceToElement(*d, element);
    d->area = area;
    d->off = items.off;
    d->icGiven = items.icGiven ? 1 : 0;
    // The IC list gives vds first and vgs second.
    d->icVds = items.ic[0];
    d->icVgs = items.ic[1];
    // Each inner node starts as its terminal and is replaced below only where the model has a lead
    // resistance. Setup, load and AC code compare the two nodes to learn whether a resistor
    // exists.
    d->gate = d->gatePrime = gate;
    d->drain = d->drainPrime = drain;
    d->source = d->sourcePrime = source;
    if (ModelValueOrZero(*model, kGfRg) != 0.0) {
        const int node = NewInternalNode(run, &element, "_gate", &status);
        if (node < 0)
            return status;
        d->gatePrime = node;
    }
    if (ModelValueOrZero(*model, kGfRd) != 0.0) {
        const int node = NewInternalNode(run, &element, "_Drain", &status);
        if (node < 0)
            return status;
        d->drainPrime = node;
    }
    if (ModelValueOrZero(*model, kGfRs) != 0.0) {
        const int node = NewInternalNode(run, &element, "Source", &status);
        if (node < 0)
            return status;
        d->sourcePrime = node;
    }
    return kStatusOk;
}

void InstallGaasfetExpanders()
{
    SetComponentExpander(kCompGaAsFet, ExpandGaasfet);
}

// ---- small-signal stamps, powers and noise ----

namespace {

// The operating point's linearisation in the stamp's terms: ig = ggs·vgs + ggd·vgd and
// id' = gm·vgs + gds·vds − ggd·vgd, with gm and gds the partial derivatives of the channel current
// (in inverse mode too), the gate resistance not scaled by the area.
CFetAcValues GaasfetAcValues(const CGaasfetDevice& d, double omega)
{
    // These are the conduction slopes of the last load, without companion conductances, so
    // capacitances enter the AC stamp only through the susceptances below.
    const CGaasfetCurrents& c = d.currents;
    CFetAcValues v{};
    v.gg = d.gatePrime != d.gate ? d.gateConductance : 0.0;
    v.gdpr = d.drainConductance;
    v.gspr = d.sourceConductance;
    v.ggs = c.ggs;
    v.ggd = c.ggd;
    v.gm = c.idVgs;
    v.gds = c.idVds;
    // A susceptance is ωC: 0.5 pF at 1 GHz gives about 3.14 mS.
    v.xgs = omega * d.capacitanceGs;
    v.xgd = omega * d.capacitanceGd;
    v.xds = omega * d.capacitanceDs;
    v.xgm = 0.0;
    return v;
}

} // namespace

// With kAcStamp the devices are stamped; any other flag takes the solved point and works out
// powers and terminal currents instead.
int CGaasfetHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Conductances and capacitances: the whole stamp is the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CGaasfetDevice&>(*item);
        const CFetAcValues v = GaasfetAcValues(d, ac.omega);
        const int gp = d.gatePrime, dp = d.drainPrime, sp = d.sourcePrime;
        if (flag == kAcStamp) {
            if (const int status = FetACStamp(ac, gp, dp, sp, d.gate, d.source, d.drain, v))
                return status;
            continue;
        }
        // The AC powers are cleared first, so nothing from an earlier frequency point remains in
        // them.
        CPowerValues& power = *d.power;
        power.ClearAc();
        CComplex scratch, iGs, iGd, iDs, iGm, qGs, qGd, qDs;
        ACResistivePower(ac, power.dissipatedAC, scratch, v.gdpr, d.drain, dp);
        ACResistivePower(ac, power.dissipatedAC, scratch, v.gspr, d.source, sp);
        ACResistivePower(ac, power.dissipatedAC, scratch, v.gg, d.gate, gp);
        ACResistivePower(ac, power.dissipatedAC, iGs, v.ggs, gp, sp);
        ACResistivePower(ac, power.dissipatedAC, iGd, v.ggd, gp, dp);
        ACResistivePower(ac, power.dissipatedAC, iDs, v.gds, dp, sp);
        // The controlled source is driven by G'−S' and acts between D' and S'. Its power goes to
        // the generated sum, apart from the dissipation of the passive conductances.
        ACVoltageControlledPower(ac, power.generatedAC, iGm, {v.gm, 0.0}, gp, sp, dp, sp);
        ACCapacitivePower(ac, power.storedAC, qGs, v.xgs, gp, sp);
        ACCapacitivePower(ac, power.storedAC, qGd, v.xgd, gp, dp);
        ACCapacitivePower(ac, power.storedAC, qDs, v.xds, dp, sp);
        // Terminal currents into the device: the sums of the element currents at each node.
        const CComplex gate = ACNodeCurrent({iGs, iGd, qGs, qGd});
        // The gate-drain currents are counted from G' to D', so they arrive at the drain from
        // inside and are subtracted. The source then takes minus the sum of the other two.
        const CComplex drain = ACNodeCurrent({iDs, iGm, qDs}, {iGd, qGd});
        d.gateRecord.ac = gate;
        d.drainRecord.ac = drain;
        d.sourceRecord.ac = ACNodeCurrent({}, {gate, drain});
    }
    return kStatusOk;
}

// Amplitudes rest on the operating point left by the last load: the channel's thermal noise on its
// gm, the flicker noise on its drain current. At zero absolute temperature the thermal entries
// drop out, while the flicker entry is still added.
int CGaasfetHeader::StampNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    CNoiseSources& table = ac.noise;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CGaasfetDevice&>(*item);
        // The mechanisms are listed under the device in the noise report, by these labels.
        table.Owner(item);
        const double kelvin = d.atTemperature.kelvin;
        const double a = ThermalNoiseFactor(kelvin);
        if (a > 0.0) {
            table.Add(d.drain, d.drainPrime, ThermalAmplitude(a, d.drainConductance), "RD");
            table.Add(d.source, d.sourcePrime, ThermalAmplitude(a, d.sourceConductance), "RS");
            table.Add(d.gate, d.gatePrime, ThermalAmplitude(a, d.gatePrime != d.gate ? d.gateConductance : 0.0),
                      "RG");
        }
        // The channel amplitude is the root of 8/3·k·T·|gm|: at 300 K and gm = 10 mS about 10.5
        // pA/√Hz. The absolute value keeps the root real when gm is negative.
        const double b = kEightThirdsBoltzmann * kelvin;
        if (b > 0.0)
            table.Add(d.sourcePrime, d.drainPrime, std::sqrt(b * std::fabs(d.currents.gm)), "ID");
        table.Add(d.sourcePrime, d.drainPrime,
                  FlickerAmplitude(d.params.kf, d.params.af, d.currents.id, ac.frequency), "FN");
    }
    return kStatusOk;
}
