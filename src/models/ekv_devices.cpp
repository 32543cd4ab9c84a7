#include "models/ekv_devices.h"

#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "models/mos_element_line.h"
#include "models/instance_params.h"
#include "run/element_messages.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "solver/nonconvergence_table.h"
#include "support/safe_math.h"
#include "support/status_codes.h"
#include "expr/expr_symbols.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kMsgEffectiveLength = 29934;   // "%E%s: effective channel length less than zero"
constexpr int kMsgEffectiveWidth = 29935;    // "%E%s: effective channel width less than zero"

// The values of the last load; the capacitances answer the capacitance functions (CGS(M1)). CBD
// and CBS name the junction currents first; the zero-bias bottom capacitances of the same names
// follow them for the menus, and a look-up by name finds the currents.
constexpr COutputRow<CEKVDevice> kEkvOutputs[] = {
    {"VON", "Threshold voltage", &CEKVDevice::von}, {"VDSAT", "Saturation voltage", &CEKVDevice::vdsat},
    {"BETA", "Transconductance factor", &CEKVDevice::beta},
    {"CD", "Drain current", &CEKVDevice::cd}, {"CBS", "Bulk-source junction current", &CEKVDevice::cbs},
    {"CBD", "Bulk-drain junction current", &CEKVDevice::cbd},
    {"GMBS", "Bulk transconductance", &CEKVDevice::gmbs}, {"GM", "Gate transconductance", &CEKVDevice::gm},
    {"GMS", "Source transconductance", &CEKVDevice::gms}, {"GDS", "Output conductance", &CEKVDevice::gds},
    {"GBD", "Bulk-drain junction conductance", &CEKVDevice::gbd}, {"GBS", "Bulk-source junction conductance", &CEKVDevice::gbs},
    {"CAPBD", "Bulk-drain capacitance", &CEKVDevice::capbd}, {"CAPBS", "Bulk-source capacitance", &CEKVDevice::capbs},
    {"CBD", "Bulk-drain bottom junction capacitance", &CEKVDevice::czbd},
    {"CBDSW", "Bulk-drain sidewall junction capacitance", &CEKVDevice::czbdsw},
    {"CBS", "Bulk-source bottom junction capacitance", &CEKVDevice::czbs},
    {"CBSSW", "Bulk-source sidewall junction capacitance", &CEKVDevice::czbssw},
    {"CGS", nullptr, &CEKVDevice::capgs}, {"CGD", nullptr, &CEKVDevice::capgd},
    {"CGB", nullptr, &CEKVDevice::capgb},
};

constexpr auto kEkvListed = ListedOutputs<ListedOutputCount(kEkvOutputs)>(kEkvOutputs, kFamilyEkv);

// The run's values the preparation of a device reads.
CEkvRunDefaults RunDefaults(const CThread& run)
{
    const CRunOptions& o = run.options;
    return {o.tnom, o.defl, o.defw, o.defad, o.defas, o.defpd, o.defps, o.defnrd, o.defnrs};
}

// ---- the load's steps ----

// The voltages of one load (device polarity) and what the convergence test needs of them.
struct CEkvBias {
    CMosTerminalVoltages v;
    bool fromSolution = false;   // taken from the solution: the convergence test applies
    bool bypassed = false;       // the operating point of the last load stands
    int limited = 1;             // a limiter changed the step (or no solution was read): not converged
    double predictedDrain = 0;   // the last load's linearisation at the new voltages
    double predictedBulk = 0;
};

// The current into D' that the last load's linearisation predicts at the new voltages.
double PredictedDrainCurrent(const CEKVDevice& d, const CMosTerminalVoltages& v)
{
    const CEkvStatic& c = d.channel;
    const CEkvOperatingPoint& op = d;
    const double dvgs = v.vgs - op.vgs, dvds = v.vds - op.vds, dvbs = v.vbs - op.vbs;
    const double dvbd = dvbs - dvds;
    if (op.mode >= 0)
        return op.cd + (c.idsVgs + c.iibVgs) * dvgs + (c.idsVds + c.iibVds) * dvds + (c.idsVbs + c.iibVbs) * dvbs -
               op.gbd * dvbd;
    // Reversed: the channel current leaves D' (the source of its orientation) as −ids(vgd, −vds, vbd).
    return op.cd - c.idsVgs * (dvgs - dvds) + c.idsVds * dvds - (c.idsVbs + op.gbd) * dvbd;
}

// Within the bypass tolerance (RELTOL/1000 relative) of the last load.
bool Near(const CThread& run, double now, double before, double absolute)
{
    const double relative = run.engine.setUp.tolerances.bypass;
    return std::fabs(now - before) < relative * std::max(std::fabs(now), std::fabs(before)) + absolute;
}

// The voltages by iteration mode: the stored ones for the small-signal capture, the last accepted
// ones at the first time point, the start values (OFF, IC=, the threshold) at a junction
// initialisation, 0 for an OFF device in a fixed pass, else from the solution (extrapolated by the
// predictor), tested for bypass and limited against the last load.
CEkvBias Bias(CThread& run, CEKVDevice& d)
{
    const CLoadState& state = run.engine.setUp;
    const int iteration = run.iterationMode;
    const double type = d.type;
    CEkvOperatingPoint& op = d;
    CEkvBias b;
    if (iteration == kIterateSmallSignal) {
        b.v = {op.vgs, op.vds, op.vbs};
        return b;
    }
    if (iteration == kIterateInitialTransient && !state.uic) {
        b.v = d.last;
        return b;
    }
    if (!state.flags.solutionVoltages) {
        if (d.off)
            return b;
        b.v = {type * d.line.icVgs, type * d.line.icVds, type * d.line.icVbs};
        const bool noInitialValues = b.v.vgs == 0 && b.v.vds == 0 && b.v.vbs == 0;
        if (noInitialValues && !(iteration == kIterateInitialTransient && state.uic) && !state.flags.transientOpWithUic)
            b.v = {type * d.values.vto, 0.0, -1.0};
        return b;
    }
    if (iteration == kIterateFixed && d.off)
        return b;
    if (iteration == kIteratePredictor) {
        const CIntegrationState& integration = run.engine.integration;
        const double x = PredictorStepRatio(integration);
        b.v = {(1 + x) * d.last.vgs - x * d.back.vgs, (1 + x) * d.last.vds - x * d.back.vds,
               (1 + x) * d.last.vbs - x * d.back.vbs};
        op.vgs = d.last.vgs;
        op.vds = d.last.vds;
        op.vbs = d.last.vbs;
        op.vbd = d.last.vbs - d.last.vds;
    } else {
        const double* x = run.realSolution;
        const double source = x[d.sourcePrime];
        b.v = {type * (x[d.gatePrime] - source), type * (x[d.drainPrime] - source), type * (x[d.bulkPrime] - source)};
        b.fromSolution = true;
    }
    b.predictedDrain = PredictedDrainCurrent(d, b.v);
    const double vbd = b.v.vbs - b.v.vds;
    b.predictedBulk = op.cbs + op.cbd + op.gbd * (vbd - op.vbd) + op.gbs * (b.v.vbs - op.vbs);
    const double vntol = run.options.vntol, abstol = run.options.abstol;
    const double bulk = op.cbs + op.cbd;
    if (run.newton.bypass && iteration != kIteratePredictor && Near(run, b.v.vbs, op.vbs, vntol) &&
        Near(run, vbd, op.vbd, vntol) && Near(run, b.v.vgs, op.vgs, vntol) && Near(run, b.v.vds, op.vds, vntol) &&
        Near(run, b.predictedDrain, op.cd, abstol) &&
        std::fabs(b.predictedBulk - bulk) <
            state.tolerances.bypass * (std::max(std::fabs(b.predictedBulk), std::fabs(bulk)) + abstol)) {
        b.bypassed = true;
        b.limited = 0;
        b.v = {op.vgs, op.vds, op.vbs};
        return b;
    }
    LimitMosfetStep(b.v, {op.vgs, op.vds, op.vbs}, type * d.von, d.values.nvt, d.values.source.vcrit,
                    d.values.drain.vcrit, &b.limited);
    return b;
}

// A bulk junction's current (GMIN not included) and conductance (GMIN included): linear in reverse
// bias, exponential forward with the exponent held at 300.
struct CJunctionCurrent {
    double current = 0;
    double conductance = 0;
};
CJunctionCurrent JunctionCurrent(double v, double saturation, double nvt, double gmin)
{
    if (v <= 0) {
        const double g = saturation / nvt;
        return {g * v, g + gmin};
    }
    const double e = SafeExp(std::min(300.0, v / nvt));
    return {saturation * (e - 1.0), saturation * e / nvt + gmin};
}

// The depletion charge of a junction and its capacitance at v (the transit-time part is the
// caller's): the bottom and sidewall parts with the grading MJ, MJSW up to FC·PB(T), their
// continuation beyond.
struct CJunctionCharge {
    double charge = 0;
    double capacitance = 0;
};
double Grading(double arg, double m)
{
    return m == 0.5 ? 1.0 / std::sqrt(arg) : std::exp(-m * std::log(arg));
}
CJunctionCharge DepletionCharge(const CEkvValues& p, const CEkvJunction& j, double v)
{
    if (j.bottom == 0 && j.sidewall == 0)
        return {};
    if (v >= p.depletionLimit)
        return {j.f4 + v * (j.f2 + v * j.f3 / 2.0), j.f2 + j.f3 * v};
    const double arg = 1.0 - v / p.pb;
    const double sarg = Grading(arg, p.mj);
    const double sargsw = p.mjsw == p.mj ? sarg : Grading(arg, p.mjsw);
    return {p.pb * (j.bottom * (1.0 - arg * sarg) / (1.0 - p.mj) + j.sidewall * (1.0 - arg * sargsw) / (1.0 - p.mjsw)),
            j.bottom * sarg + j.sidewall * sargsw};
}

// The companion of a charge: its conductance, its integrated current and, for a gate charge, the
// equivalent current of the stamp (current − conductance·v).
struct CCompanion {
    double conductance = 0;
    double current = 0;
    double equivalent = 0;
};

// The charges of one load and their companions (transient work) or capacitances only.
struct CEkvCharges {
    CCompanion bd, bs, gs, gd, gb;
    double capbd = 0, capbs = 0;
};

CEkvCharges LoadCharges(CThread& run, CEKVDevice& d, const CEkvBias& bias, const CJunctionCurrent& bs,
                        const CJunctionCurrent& bd, const CMosTerminalVoltages& evaluated)
{
    const CLoadState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const CEkvValues& p = d.values;
    const bool transient = state.analysisMode == kAnalysisModeTransient;
    const bool initialPoint = run.iterationMode == kIterateInitialTransient;
    const CMosTerminalVoltages& v = bias.v;
    CEkvCharges charges;
    const size_t base = static_cast<size_t>(d.stateIndex);
    if (!state.flags.capacitanceComputation || base + kEkvStateCount * kStateLevels > integration.charges.size()) {
        charges.capbd = bias.bypassed ? d.capbd : 0.0;
        charges.capbs = bias.bypassed ? d.capbs : 0.0;
        return charges;
    }
    std::vector<double>& q = integration.charges;
    auto state0 = [&](int which) { return base + static_cast<size_t>(which) * kStateLevels; };
    if (bias.bypassed) {
        charges.capbd = d.capbd;
        charges.capbs = d.capbs;
    } else {
        const double vbd = v.vbs - v.vds;
        const CJunctionCharge jd = DepletionCharge(p, p.drain, vbd);
        const CJunctionCharge js = DepletionCharge(p, p.source, v.vbs);
        q[state0(kEkvQbd)] = jd.charge + p.tt * bd.current;
        q[state0(kEkvQbs)] = js.charge + p.tt * bs.current;
        charges.capbd = jd.capacitance + p.tt * bd.conductance;
        charges.capbs = js.capacitance + p.tt * bs.conductance;
        // The intrinsic capacitances as the terminals stand (source and drain exchanged back).
        const CEkvCapacitances e = EkvCapacitances(p, evaluated.vds, evaluated.vbs, evaluated.vgs);
        d.intrinsic = d.mode > 0 ? e : CEkvCapacitances{e.cgd, e.cgs, e.cgb};
    }
    // A bypassed device keeps the companions its last load of this solve integrated.
    const bool kept = bias.bypassed && !initialPoint;
    auto companion = [&](int which, double capacitance) {
        const int s = static_cast<int>(state0(which));
        const CChargeCompanion c = kept ? KeptChargeCompanion(integration, s, capacitance)
                                        : ChargeCompanion(integration, s, capacitance, initialPoint);
        return CCompanion{c.conductance, c.current, 0.0};
    };
    if (transient) {
        charges.bd = companion(kEkvQbd, charges.capbd);
        charges.bs = companion(kEkvQbs, charges.capbs);
    }
    // Gate capacitances: the intrinsic ones averaged over this load and the last accepted point in
    // transient work (this load's alone otherwise), with the overlaps; the charges follow them from
    // the last accepted point.
    const CEkvCapacitances& lastCaps = transient ? d.lastIntrinsic : d.intrinsic;
    d.capgs = (d.intrinsic.cgs + lastCaps.cgs) / 2.0 + p.cgso;
    d.capgd = (d.intrinsic.cgd + lastCaps.cgd) / 2.0 + p.cgdo;
    d.capgb = (d.intrinsic.cgb + lastCaps.cgb) / 2.0 + p.cgbo;
    const struct {
        int state;
        double capacitance, now, before;
        CCompanion* out;
    } gates[3] = {
        {kEkvQgs, d.capgs, v.vgs, d.last.vgs, &charges.gs},
        {kEkvQgd, d.capgd, v.vgs - v.vds, d.last.vgs - d.last.vds, &charges.gd},
        {kEkvQgb, d.capgb, v.vgs - v.vbs, d.last.vgs - d.last.vbs, &charges.gb},
    };
    std::vector<double>& iq = integration.currents;
    const bool freshStart = OpensFreshTransient(run);
    for (const auto& gate : gates) {
        const size_t s = state0(gate.state);
        if (!bias.bypassed) {
            if (!transient || freshStart) {
                q[s] = gate.now * gate.capacitance;
            } else if (initialPoint) {
                q[s + 1] = q[s];
                iq[s] = 0;
            } else {
                q[s] = (gate.now - gate.before) * gate.capacitance + q[s + 1];
            }
        }
        if (!transient || initialPoint)
            continue;
        if (gate.capacitance == 0) {
            iq[s] = 0;
            continue;
        }
        if (kept) {
            *gate.out = companion(gate.state, gate.capacitance);
        } else {
            integration.IntegrateStateCurrent(&gate.out->conductance, gate.capacitance, static_cast<int>(s));
            gate.out->current = iq[s];
        }
        gate.out->equivalent = gate.out->current - gate.out->conductance * gate.now;
    }
    return charges;
}

} // namespace

// ---- instance ----

std::span<const DeviceOutputName> EkvOutputNames()
{
    return kEkvListed;
}

double* CEKVDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kEkvOutputs, name, NameMatch::kIgnoreCase);
}

int32_t CEKVDevice::ExprFamily() const
{
    return kFamEkv;
}

bool IsEkvModelType(int modelType)
{
    return modelType == kModelEkvN || modelType == kModelEkvP;
}

void ReadEkvNonConvergence(const CDeviceInstance& device, int kind, double quantities[4])
{
    const auto* d = dynamic_cast<const CEKVDevice*>(&device);
    if (!d || kind != kNcEkvPnCheck)
        return;
    quantities[0] = d->vbs;
    quantities[1] = d->vbd;
    quantities[2] = d->values.source.vcrit;
    quantities[3] = d->values.drain.vcrit;
}

// ---- family header ----

CEKVDevice* CEKVDeviceHeader::NewInstance()
{
    checkedModels_.clear();
    auto* device = new (std::nothrow) CEKVDevice;
    if (device) {
        AddDevice(device);
        device->ordinal = count;
    }
    return device;
}

int CEKVDeviceHeader::AddNodePairs(CNodePairs& pairs)
{
    // The channel and both junctions conduct at DC; the gate reaches only its own node.
    return AddMosNodePairs(*this, pairs);
}

int CEKVDeviceHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CEKVDevice&>(*item);
        const int g = d.gate, dr = d.drain, s = d.source, b = d.bulk;
        const int gp = d.gatePrime, dp = d.drainPrime, sp = d.sourcePrime, bp = d.bulkPrime;
        const int elements[28][2] = {
            {g, g},   {g, gp},  {gp, g},  {b, b},   {b, bp},  {bp, b},  {dr, dr}, {gp, gp}, {s, s},   {bp, bp},
            {dp, dp}, {sp, sp}, {dr, dp}, {gp, bp}, {gp, dp}, {gp, sp}, {s, sp},  {bp, dp}, {bp, sp}, {dp, sp},
            {dp, dr}, {bp, gp}, {dp, gp}, {sp, gp}, {sp, s},  {dp, bp}, {sp, bp}, {sp, dp},
        };
        for (const auto& element : elements)
            if (const int status = run.GetMatrixElement(element[0], element[1]))
                return status;
    }
    return 0;
}

void CEKVDeviceHeader::Prepare(CThread& run, CEKVDevice& d, double celsius, std::vector<CEkvFinding>* findings)
{
    const CModel* model = d.model;
    const CEkvParameters p = model ? EkvParametersOf(*model) : CEkvParameters{};
    d.values = EkvValuesOf(p, d.line, RunDefaults(run), ModelDeviceTemperature(run, model, celsius), findings);
    d.type = d.values.type;
    d.czbd = d.values.drain.bottom;
    d.czbdsw = d.values.drain.sidewall;
    d.czbs = d.values.source.bottom;
    d.czbssw = d.values.source.sidewall;
    d.valuesReady = true;
    // The history of another temperature does not carry over.
    d.last = d.back = {};
}

int CEKVDeviceHeader::CheckSize(CThread& run, CEKVDevice& d)
{
    const char* name = d.model ? d.model->name.c_str() : "";
    if (!d.values.lengthPositive)
        return ReportElementError(&run, d.element, kMsgEffectiveLength, name);
    if (!d.values.widthPositive)
        return ReportElementError(&run, d.element, kMsgEffectiveWidth, name);
    return kStatusOk;
}

int CEKVDeviceHeader::CheckModels(double celsius)
{
    CThread& run = *owner;
    int result = kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CEKVDevice&>(*item);
        auto known = std::find_if(checkedModels_.begin(), checkedModels_.end(),
                                  [&](const CCheckedModel& c) { return c.model == d.model; });
        std::vector<CEkvFinding> findings;
        Prepare(run, d, celsius, known == checkedModels_.end() ? &findings : nullptr);
        if (known == checkedModels_.end()) {
            bool fatal = false;
            for (const CEkvFinding& finding : findings)
                if (d.model && ReportModelCheck(run, *d.model, finding.fatal, finding.text) != kStatusOk)
                    fatal = true;
            checkedModels_.push_back({d.model, fatal});
            known = checkedModels_.end() - 1;
        }
        if (known->fatal)
            result = kStatusAlreadyReported;
        else if (const int status = CheckSize(run, d))
            result = status;
    }
    return result;
}

int CEKVDeviceHeader::UpdateTemperature(double celsius)
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CEKVDevice&>(*item);
        Prepare(run, d, celsius, nullptr);
        if (const int status = CheckSize(run, d))
            return status;
    }
    return kStatusOk;
}

void CEKVDeviceHeader::ShiftHistory(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CEKVDevice&>(*item);
        d.back = d.last;
        d.last = {d.vgs, d.vds, d.vbs};
        d.lastIntrinsic = d.intrinsic;
    }
}

void CEKVDeviceHeader::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* item = head; item; item = item->next, records += kEkvStateRecord) {
        const auto& d = static_cast<const CEKVDevice&>(*item);
        const double record[kEkvStateRecord] = {
            d.last.vgs,          d.last.vds,          d.last.vbs,          d.back.vgs, d.back.vds, d.back.vbs,
            d.lastIntrinsic.cgs, d.lastIntrinsic.cgd, d.lastIntrinsic.cgb, d.von,
        };
        std::copy(std::begin(record), std::end(record), records);
    }
}

void CEKVDeviceHeader::TakeStateRecords(CThread&, const double* records)
{
    for (CDeviceInstance* item = head; item; item = item->next, records += kEkvStateRecord) {
        auto& d = static_cast<CEKVDevice&>(*item);
        d.last = {records[0], records[1], records[2]};
        d.back = {records[3], records[4], records[5]};
        d.lastIntrinsic = {records[6], records[7], records[8]};
        d.intrinsic = d.lastIntrinsic;
        d.von = records[9];
        CEkvOperatingPoint& op = d;
        op.vgs = d.last.vgs;
        op.vds = d.last.vds;
        op.vbs = d.last.vbs;
        op.vbd = d.last.vbs - d.last.vds;
        op.mode = d.last.vds >= 0 ? 1.0 : -1.0;
    }
}

int CEKVDeviceHeader::LoadEkv(CThread& run, CEKVDevice& d)
{
    CLoadState& state = run.engine.setUp;
    if (!d.valuesReady)
        Prepare(run, d, run.temperature, nullptr);
    const CEkvValues& p = d.values;
    const double type = d.type;
    const double gmin = run.options.gmin;
    const int iteration = run.iterationMode;

    const CEkvBias bias = Bias(run, d);
    const bool bypassed = bias.bypassed;
    const double vgs = bias.v.vgs, vds = bias.v.vds, vbs = bias.v.vbs;
    const double vbd = vbs - vds, vgd = vgs - vds, vgb = vgs - vbs;

    // Bulk junctions and the channel (evaluated with drain and source exchanged for vds < 0).
    const double mode = bypassed ? d.mode : vds >= 0 ? 1.0 : -1.0;
    CJunctionCurrent bs{d.cbs, d.gbs}, bd{d.cbd, d.gbd};
    const CMosTerminalVoltages evaluated = mode > 0 ? bias.v : CMosTerminalVoltages{vgd, -vds, vbd};
    if (!bypassed) {
        bs = JunctionCurrent(vbs, p.source.saturation, p.nvt, gmin);
        bd = JunctionCurrent(vbd, p.drain.saturation, p.nvt, gmin);
        d.channel = EkvStatic(p, evaluated.vds, evaluated.vbs, evaluated.vgs);
    }
    const CEkvStatic& c = d.channel;
    d.mode = mode;
    const CEkvCharges charges = LoadCharges(run, d, bias, bs, bd, evaluated);

    // The current into D' and the convergence test: a limited step (or voltages not taken from a
    // solution) is not converged; otherwise the drain and bulk currents must agree with the last
    // load's linear prediction within RELTOL and ABSTOL.
    const double channelIntoDrain = mode > 0 ? c.ids + c.iib : -c.ids;
    const double cd = channelIntoDrain - bd.current;
    if (state.loadFlag && !bypassed && !(d.off && iteration == kIterateFixed) && iteration != kIterateSmallSignal) {
        const double reltol = run.options.reltol, abstol = run.options.abstol;
        auto off = [&](double predicted, double now) {
            return std::fabs(predicted - now) >= reltol * std::max(std::fabs(predicted), std::fabs(now)) + abstol;
        };
        if (bias.limited ||
            (bias.fromSolution && (off(bias.predictedDrain, cd) || off(bias.predictedBulk, bs.current + bd.current)))) {
            ++run.newton.nonConvergenceCount;
            NoteNonConvergence(run, &d, kNcEkvPnCheck, 0.0);
        }
    }
    static_cast<CEkvOperatingPoint&>(d) = {vgs, vds, vbs, vbd, mode, cd, bs.current, bd.current,
                                           bs.conductance, bd.conductance, charges.capbd, charges.capbs};
    static_cast<CEkvReported&>(d) = {type * c.von, type * c.vdsat, c.beta, c.gm, c.gds, c.gms, c.gmbs};

    // Right-hand side: the junctions (GMIN as a plain conductance), the channel, the impact
    // ionisation from the drain side of the evaluated orientation into the bulk, the gate charges.
    const double gbsTotal = bs.conductance + charges.bs.conductance, gbdTotal = bd.conductance + charges.bd.conductance;
    const double ceqbs = type * (bs.current + charges.bs.current - (gbsTotal - gmin) * vbs);
    const double ceqbd = type * (bd.current + charges.bd.current - (gbdTotal - gmin) * vbd);
    const double gm = c.idsVgs, gds = c.idsVds, gmbs = c.idsVbs;
    const double cdreq = mode > 0 ? type * (c.ids - gds * vds - gm * vgs - gmbs * vbs)
                                  : -type * (c.ids + gds * vds - gm * vgd - gmbs * vbd);
    const double ceqii = type * (c.iib - c.iibVgs * evaluated.vgs - c.iibVds * evaluated.vds - c.iibVbs * evaluated.vbs);
    const double xnrm = mode > 0 ? 1.0 : 0.0, xrev = 1.0 - xnrm;
    const CCompanion &gs = charges.gs, &gd = charges.gd, &gb = charges.gb;
    // A shooting period: the charge derivatives whose a0 parts the companions carry.
    if (state.analysisMode == kAnalysisModeTransient) {
        run.StampPSSCharge(charges.capbd, d.bulkPrime, d.drainPrime);
        run.StampPSSCharge(charges.capbs, d.bulkPrime, d.sourcePrime);
        if (iteration != kIterateInitialTransient) {
            run.StampPSSCharge(d.capgs, d.gatePrime, d.sourcePrime);
            run.StampPSSCharge(d.capgd, d.gatePrime, d.drainPrime);
            run.StampPSSCharge(d.capgb, d.gatePrime, d.bulkPrime);
        }
    }
    std::vector<double>& rhs = state.rhs;
    const auto at = [](int node) { return static_cast<size_t>(node); };
    rhs[at(d.gatePrime)] -= type * (gs.equivalent + gd.equivalent + gb.equivalent);
    rhs[at(d.bulkPrime)] -= ceqbs + ceqbd - type * gb.equivalent - ceqii;
    rhs[at(d.drainPrime)] += ceqbd - cdreq + type * gd.equivalent - xnrm * ceqii;
    rhs[at(d.sourcePrime)] += cdreq + ceqbs + type * gs.equivalent - xrev * ceqii;

    // The 28 stamps in the order SetupDevices reserved them; the impact ionisation's derivatives
    // (gig, gid, gib by the evaluated orientation's vgs, vds, vbs) enter the drain side's and the
    // bulk's rows.
    const double ggpr = p.gateConductance, gbpr = p.bulkConductance, gdpr = p.drainConductance,
                 gspr = p.sourceConductance;
    const double gcgs = gs.conductance, gcgd = gd.conductance, gcgb = gb.conductance;
    const double sign = xnrm - xrev;
    const double gig = c.iibVgs, gid = c.iibVds, gib = c.iibVbs, gii = gig + gid + gib;
    const double stamps[28] = {
        ggpr, -ggpr, -ggpr, gbpr, -gbpr, -gbpr, gdpr,
        ggpr + gcgd + gcgs + gcgb,
        gspr,
        gbdTotal + gbpr + gbsTotal + gcgb - gib,
        gdpr + gds + gbdTotal + xrev * (gm + gmbs) + gcgd + xnrm * gid,
        gspr + gds + gbsTotal + xnrm * (gm + gmbs) + gcgs + xrev * gid,
        -gdpr, -gcgb, -gcgd, -gcgs, -gspr,
        -gbdTotal - xnrm * gid + xrev * gii,
        -gbsTotal + xnrm * gii - xrev * gid,
        -gds - xnrm * (gm + gmbs) - xnrm * gii,
        -gdpr,
        -gcgb - gig,
        sign * gm - gcgd + xnrm * gig,
        -sign * gm - gcgs + xrev * gig,
        -gspr,
        -gbdTotal + sign * gmbs + xnrm * gib,
        -gbsTotal - sign * gmbs + xrev * gib,
        -gds - xrev * (gm + gmbs) - xrev * gii,
    };
    for (const double value : stamps)
        *run.NextElement() += value;

    // Terminal currents into the device (circuit polarity) and the powers.
    const double junctionD = bd.current + gmin * vbd + charges.bd.current;   // from B' to D'
    const double junctionS = bs.current + gmin * vbs + charges.bs.current;   // from B' to S'
    const double gate = gs.current + gd.current + gb.current;
    const double drain = channelIntoDrain - junctionD - gd.current;
    const double source = (mode > 0 ? -c.ids : c.ids + c.iib) - junctionS - gs.current;
    const double bulkCurrent = junctionD + junctionS - gb.current - c.iib;
    const double currents[4] = {gate, drain, source, bulkCurrent};
    for (int k = 0; k < 4; ++k)
        d.terminalCurrents[k].present = CComplex{type * currents[k], 0.0};
    double dissipated = std::fabs(c.ids * evaluated.vds) + std::fabs(c.iib * (evaluated.vds - evaluated.vbs)) +
                        std::fabs(bs.current * vbs) + std::fabs(bd.current * vbd);
    const double series[4][2] = {{gate, ggpr}, {drain, gdpr}, {source, gspr}, {bulkCurrent, gbpr}};
    for (const auto& r : series)
        if (r[1] != 0)
            dissipated += r[0] * r[0] / r[1];
    d.power->dissipated = dissipated;
    d.power->stored = gd.current * vgd + charges.bd.current * vbd + gs.current * vgs + charges.bs.current * vbs +
                      gb.current * vgb;
    return kStatusOk;
}

// Every device in list order, under the family's exception guard.
void CEKVDeviceHeader::TakeInitialConditions(const double* solution)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CEKVDevice*>(item);
        TakeTerminalInitialConditions(d, d.line.Given(kEkvLineIc), d.line, solution);
    }
}

int CEKVDeviceHeader::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CEKVDevice, std::exception>(run, "CEKVDeviceHeader::LoadDevices", *this,
                                                      [&](CEKVDevice& d) { return LoadEkv(run, d); });
}

// ---- expansion ----

namespace {

struct CEkvItem {
    const char* name;
    EkvLineItem item;
    double CEkvElementValues::*field;
};
// NP and M name one value, NS and N another.
constexpr CEkvItem kEkvItems[] = {
    {"L", kEkvLineL, &CEkvElementValues::l},         {"W", kEkvLineW, &CEkvElementValues::w},
    {"AD", kEkvLineAd, &CEkvElementValues::ad},      {"AS", kEkvLineAs, &CEkvElementValues::as},
    {"PD", kEkvLinePd, &CEkvElementValues::pd},      {"PS", kEkvLinePs, &CEkvElementValues::ps},
    {"NRD", kEkvLineNrd, &CEkvElementValues::nrd},   {"NRS", kEkvLineNrs, &CEkvElementValues::nrs},
    {"NRB", kEkvLineNrb, &CEkvElementValues::nrb},   {"NRG", kEkvLineNrg, &CEkvElementValues::nrg},
    {"NP", kEkvLineNp, &CEkvElementValues::np},      {"M", kEkvLineNp, &CEkvElementValues::np},
    {"NS", kEkvLineNs, &CEkvElementValues::ns},      {"N", kEkvLineNs, &CEkvElementValues::ns},
    {"SCALE", kEkvLineScale, &CEkvElementValues::scale}, {"GEO", kEkvLineGeo, &CEkvElementValues::geo},
    {"TEMP", kEkvLineTemp, &CEkvElementValues::celsius},
};

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

// Evaluates the item text after "keyword=" at p into *value. 0, or 15055 after the reported error.
int ReadValue(CThread& run, CCirRecord* element, const char* keyword, const char*& p, double* value)
{
    const std::string item = ReadItemText(p, true);
    if (item.empty())
        return ReportElementError(&run, element, kMsgBadOptionValue, keyword);
    return EvaluateElementItem(run, element, keyword, item, value);
}

// IC=vds[,vgs[,vbs]] after its '='.
int ReadInitialConditions(CThread& run, CCirRecord* element, const char*& p, CEkvElementValues& line)
{
    for (double* target : {&line.icVds, &line.icVgs, &line.icVbs}) {
        if (const int status = ReadValue(run, element, "IC", p, target))
            return status;
        if (*p != ',' || !p[1] || IsSeparator(p[1]))
            break;
        ++p;
    }
    line.given |= 1u << kEkvLineIc;
    return kStatusOk;
}

// Reads "[keyword=value ...] [IC=vds[,vgs[,vbs]]] [OFF]" into line and off. 0, or 15055 after the
// reported error: a word that is no keyword of the line, a keyword without its value, a value that
// does not evaluate.
int ReadEkvLine(CThread& run, CCirRecord* element, const std::string& text, CEkvElementValues& line, int32_t& off)
{
    for (const char* p = text.c_str();;) {
        while (IsSeparator(*p))
            ++p;
        if (!*p)
            break;
        const char* word = p;
        const std::string keyword = ReadKeyword(p);
        const char* equals = SkipBlanks(p);
        if (keyword == "OFF" && (!*p || IsSeparator(*p)) && *equals != '=') {
            off = 1;
            continue;
        }
        const auto found = std::find_if(std::begin(kEkvItems), std::end(kEkvItems),
                                        [&](const CEkvItem& item) { return keyword == item.name; });
        if (*equals != '=' || (keyword != "IC" && found == std::end(kEkvItems)))
            return ReportElementError(&run, element, kMsgExtraText, word);
        p = SkipBlanks(equals + 1);
        if (keyword == "IC") {
            if (const int status = ReadInitialConditions(run, element, p, line))
                return status;
            continue;
        }
        if (const int status = ReadValue(run, element, found->name, p, &(line.*(found->field))))
            return status;
        line.given |= 1u << found->item;
    }
    const CLineGeometry geometry[] = {{kEkvLineL, &line.l, 1},   {kEkvLineW, &line.w, 1}, {kEkvLineAd, &line.ad, 2},
                                      {kEkvLineAs, &line.as, 2}, {kEkvLinePd, &line.pd, 1}, {kEkvLinePs, &line.ps, 1}};
    ApplyLineScale(run, line.given, geometry);
    return kStatusOk;
}

} // namespace

int ExpandEkv(CThread& run, CCirRecord& element, CModel& model, const int pins[4])
{
    CEKVDevice* d = run.deviceFamilies.ekv.NewInstance();
    if (!d)
        return kStatusOutOfMemory;
    d->model = &model;
    d->element = &element;
    BindDeviceToElement(*d, element);
    d->drain = pins[0];
    d->gate = pins[1];
    d->source = pins[2];
    d->bulk = pins[3];
    const std::string value = WithoutEnclosingParentheses(ElementValueText(run, element));
    if (const int status = ReadEkvLine(run, &element, value, d->line, d->off))
        return status;
    ApplySteppedInstanceValues(run, &element, *d);
    // GEO, the stacked-device selector of ACM 3: a whole number from 0 to 3.
    d->line.geo = std::clamp(std::round(d->line.geo), 0.0, 3.0);
    // Internal nodes where the series resistances at 27 degrees are not 0.
    const CEkvValues v = EkvValuesOf(EkvParametersOf(model), d->line, RunDefaults(run), 27.0, nullptr);
    const CMosSeriesResistances resistances{v.gateResistance, v.drainResistance, v.sourceResistance, v.bulkResistance, 0.0};
    return MakeMosInternalNodes(run, element, resistances, CMosElementValues{}, *d);
}
