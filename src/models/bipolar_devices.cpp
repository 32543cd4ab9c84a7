#include "models/bipolar_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "solver/junction_charge.h"
#include "solver/limiting.h"
#include "solver/stamping.h"
#include "solver/load_helpers.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/kit_devices.h"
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
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace {

double& Slot(CModel& model, int index)
{
    return model.values[static_cast<size_t>(index)];
}

// The conductances and right-hand side of one load in local slots: a branch current leaves the
// node of its first slot, enters the device and leaves it at its second slot.
struct CLocalSystem {
    double current[kBipolarSlots];                    // into the device at each slot (if tracked)
    double g[kBipolarSlots][kBipolarSlots];
    double rhs[kBipolarSlots] = {};
    bool tracksCurrents = true;

    // Every conductance 0.
    CLocalSystem()
    {
        std::fill(std::begin(current), std::end(current), 0.0);
        std::fill(&g[0][0], &g[0][0] + kBipolarSlots * kBipolarSlots, 0.0);
    }
    // Only the conductances at the offsets of a transistor's stamp pattern 0: the load's branches
    // write no others (StampPattern reserves every pair they reach) and its stamps read no others.
    // Clearing the whole matrix took a sixth of the load's time. Without tracked currents the
    // branches leave current unset (a load whose terminal currents nothing reads).
    CLocalSystem(std::span<const uint8_t> offsets, bool currents) : tracksCurrents(currents)
    {
        if (currents)
            std::fill(std::begin(current), std::end(current), 0.0);
        double* const flat = &g[0][0];
#pragma GCC unroll 4
        for (const uint8_t offset : offsets)
            flat[offset] = 0.0;
    }

    // A controlling voltage of a branch: the pair (plus, minus), the conductance by it, and the
    // voltage the current was evaluated at (as the pair sees it).
    struct Control {
        int plus, minus;
        double conductance;
        double voltage;
    };

    void Branch(int from, int to, double value, std::initializer_list<Control> controls)
    {
        double equivalent = value;
        for (const Control& c : controls) {
            g[from][c.plus] += c.conductance;
            g[from][c.minus] -= c.conductance;
            g[to][c.plus] -= c.conductance;
            g[to][c.minus] += c.conductance;
            equivalent -= c.conductance * c.voltage;
        }
        if (tracksCurrents) {
            current[from] += value;
            current[to] -= value;
        }
        rhs[from] -= equivalent;
        rhs[to] += equivalent;
    }
};

// The external terminal whose current each slot's current belongs to: an internal slot on its
// terminal's node (no resistance between) belongs to that terminal.
std::array<int, kBipolarSlots> TerminalRoots(const CBipolarDevice& q)
{
    std::array<int, kBipolarSlots> root{};
    for (int slot = 0; slot < kBipolarSlots; ++slot)
        root[slot] = slot;
    root[kQCp] = q.nodes[kQCp] == q.nodes[kQC] ? kQC : kQCp;
    root[kQCi] = q.nodes[kQCi] == q.nodes[kQCp] ? root[kQCp] : kQCi;
    root[kQBp] = q.nodes[kQBp] == q.nodes[kQB] ? kQB : kQBp;
    root[kQEp] = q.nodes[kQEp] == q.nodes[kQE] ? kQE : kQEp;
    return root;
}

} // namespace

// ---- Expression seams ----

int CBipolarDevice::TerminalNode(char pin) const
{
    switch (std::toupper(static_cast<unsigned char>(pin))) {
    case 'C': return nodes[kQC];
    case 'B': return nodes[kQB];
    case 'E': return nodes[kQE];
    case 'S': return nodes[kQS];
    default: return -1;
    }
}

namespace {

// The values of the last load. GM, GO and GX are the small-signal names of GMO, GMOUT and GB that
// the expression lists never offered; CBE, CBC and CCS answer the capacitance functions (CBE(Q1)),
// CPI, CMU, CBX, CJS and GSUB the family's own callers.
constexpr COutputRow<CBipolarDevice> kBipolarOutputs[] = {
    {"GPI", "Base-emitter input conductance", &CBipolarDevice::gpi},
    {"GMU", "Base-collector feedback conductance", &CBipolarDevice::gmu},
    {"GMO", "Transconductance", &CBipolarDevice::gm},
    {"GMOUT", "Output conductance", &CBipolarDevice::go},
    {"GB", "Base conductance", &CBipolarDevice::gx},
    {"GEQCB", "Base charge conductance from the base-collector voltage", &CBipolarDevice::geqcb},
    {"GECCS", "Collector-substrate conductance", &CBipolarDevice::gccs},
    {"GEQBX", "Extrinsic base-collector conductance", &CBipolarDevice::geqbx},
    {"IBS", "Substrate junction current", &CBipolarDevice::isub},
    {"QBS", "Substrate junction charge", &CBipolarDevice::qbs},
    {"GE", "Emitter conductance", &CBipolarDevice::ge},
    {"GC", "Collector conductance", &CBipolarDevice::gc},
    {"BETA_DC", "DC current gain", &CBipolarDevice::betaDc},
    {"BETA_AC", "AC current gain", &CBipolarDevice::betaAc},
    {"RPI", "Base-emitter input resistance", &CBipolarDevice::rpi},
    {"RX", "Base resistance", &CBipolarDevice::rx},
    {"RO", "Output resistance", &CBipolarDevice::ro},
    {"FT", "Transition frequency", &CBipolarDevice::ft},
    {"GM", nullptr, &CBipolarDevice::gm},
    {"GO", nullptr, &CBipolarDevice::go},
    {"GX", nullptr, &CBipolarDevice::gx},
    {"CBE", nullptr, &CBipolarDevice::cbe},
    {"CPI", nullptr, &CBipolarDevice::cbe},
    {"CBC", nullptr, &CBipolarDevice::cbc},
    {"CMU", nullptr, &CBipolarDevice::cbc},
    {"CBX", nullptr, &CBipolarDevice::cbx},
    {"CCS", nullptr, &CBipolarDevice::ccs},
    {"CJS", nullptr, &CBipolarDevice::ccs},
    {"GSUB", nullptr, &CBipolarDevice::gsub},
};

constexpr CTerminalCurrentRow<CBipolarDevice> kBipolarCurrents[] = {
    {"IB", &CBipolarDevice::ib}, {"IC", &CBipolarDevice::ic}, {"IE", &CBipolarDevice::ie}, {"IS", &CBipolarDevice::is},
};

constexpr auto kBipolarListed = ListedOutputs<ListedOutputCount(kBipolarOutputs)>(kBipolarOutputs, kFamilyBipolar);

} // namespace

std::span<const DeviceOutputName> BipolarOutputNames()
{
    return kBipolarListed;
}

CCurrentRecord* CBipolarDevice::TerminalCurrent(const char* name)
{
    return FindTerminalCurrent(*this, kBipolarCurrents, name);
}

double* CBipolarDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kBipolarOutputs, name);
}

int32_t CBipolarDevice::ExprFamily() const
{
    return kFamBipolar;
}

int CBipolarDevice::ChargeStateIndex(const char* name) const
{
    if (!name)
        return -1;
    int state = -1;
    if (std::strcmp(name, "QBE") == 0 || std::strcmp(name, "QEB") == 0)
        state = kStateQbe;
    else if (std::strcmp(name, "QBC") == 0 || std::strcmp(name, "QCB") == 0)
        state = kStateQbc;
    else if (std::strcmp(name, "QCS") == 0 || std::strcmp(name, "QSC") == 0)
        state = kStateQcs;
    return state < 0 ? -1 : stateIndex + state * kStateLevels;
}

// ---- Family header ----

CBipolarDevice* CBipolarHeader::NewInstance()
{
    auto* device = new (std::nothrow) CBipolarDevice;
    if (device)
        AddDevice(device);
    return device;
}

namespace {

// The slot pairs a transistor may write, in a fixed order: the blocks of its resistances, the
// intrinsic transistor, the external base-collector charge, the substrate junction and the
// epitaxial region; blocks the model leaves empty are not reserved.
std::vector<std::pair<uint8_t, uint8_t>> StampPattern(const CBipolarDevice& q)
{
    bool used[kBipolarSlots][kBipolarSlots] = {};
    auto block = [&used](std::initializer_list<int> slots) {
        for (const int r : slots)
            for (const int c : slots)
                used[r][c] = true;
    };
    const CBipolarParams& p = q.params;
    if (q.nodes[kQCp] != q.nodes[kQC])
        block({kQC, kQCp});
    if (q.nodes[kQEp] != q.nodes[kQE])
        block({kQE, kQEp});
    if (q.nodes[kQBp] != q.nodes[kQB])
        block({kQB, kQBp, kQCi, kQEp});   // the base resistance's slopes by vbe and vbc reach B
    block({kQBp, kQCi, kQEp});
    if (p.cjc * (1.0 - p.xcjc) != 0.0)
        block({kQB, kQCp});
    if (p.cjs != 0.0 || p.iss != 0.0)
        block({kQS, q.substrateSlot});
    if (q.quasiSaturation)
        block({kQBp, kQCp, kQCi});
    std::vector<std::pair<uint8_t, uint8_t>> pattern;
    for (int r = 0; r < kBipolarSlots; ++r)
        for (int c = 0; c < kBipolarSlots; ++c)
            if (used[r][c])
                pattern.emplace_back(static_cast<uint8_t>(r), static_cast<uint8_t>(c));
    return pattern;
}

// Whether the last evaluation of a transistor stands at the solution's voltages (device polarity,
// before limiting): every voltage the load uses lies within the bypass tolerance (RELTOL/1000
// relative, VNTOL) of the one evaluated at, and the collector and base currents that evaluation
// predicts lie within that tolerance (relative, ABSTOL) of the currents it found.
bool LastEvaluationStands(const CThread& run, const CBipolarDevice& q, double vbe, double vbc,
                          double vbx, double vsub, double vbn, double vx)
{
    const double tolerance = run.engine.setUp.tolerances.bypass;
    const double vntol = run.options.vntol, abstol = run.options.abstol;
    auto near = [&](double now, double before, double absolute) {
        const double larger = std::max(std::fabs(now), std::fabs(before));
        return std::fabs(now - before) < tolerance * larger + absolute;
    };
    if (!near(vbe, q.vbe, vntol) || !near(vbc, q.vbc, vntol))
        return false;
    if (q.scaled.cjcOuter > 0 && !near(vbx, q.vbx, vntol))
        return false;
    if ((q.atTemperature.iss > 0 || q.scaled.cjs > 0) && !near(vsub, q.vsub, vntol))
        return false;
    if (q.quasiSaturation && !near(vbn, q.vbn, vntol))
        return false;
    if (q.nodes[kQB] != q.nodes[kQBp] && !near(vx, q.vx, vntol))
        return false;
    const double dvbe = vbe - q.vbe, dvbc = vbc - q.vbc;
    const double predictedCc = q.cc + q.dccdvbe * dvbe + q.dccdvbc * dvbc;
    const double predictedCb = q.cb + q.dcbdvbe * dvbe + q.dcbdvbc * dvbc;
    return near(predictedCc, q.cc, abstol) && near(predictedCb, q.cb, abstol);
}

// A shooting period: the charge derivatives of the load's charge branches (their a0 parts are in
// the stamps), from the capacitances of the last evaluation.
int AddChargeDerivatives(CPSSChargeList* list, const CBipolarDevice& q)
{
    using C = CLocalSystem::Control;
    const int subSlot = q.substrateSlot;
    CLocalSystem d;
    d.Branch(kQBp, kQEp, 0.0, {C{kQBp, kQEp, q.cbe, 0.0}, C{kQBp, kQCi, q.geqcb, 0.0}});
    d.Branch(kQBp, kQCi, 0.0, {C{kQBp, kQCi, q.cbc, 0.0}});
    d.Branch(kQB, kQCp, 0.0, {C{kQB, kQCp, q.cbx, 0.0}});
    d.Branch(kQS, subSlot, 0.0, {C{kQS, subSlot, q.ccs, 0.0}});
    if (q.quasiSaturation) {
        d.Branch(kQBp, kQCi, 0.0, {C{kQBp, kQCi, q.dqo, 0.0}});
        d.Branch(kQBp, kQCp, 0.0, {C{kQBp, kQCp, q.dqw, 0.0}});
    }
    for (const auto& [r, col] : q.pattern) {
        const double value = d.g[r][col];
        if (value != 0.0)
            if (const int status = PSSChargeListAdd(list, q.nodes[r] - 1, q.nodes[col] - 1, value))
                return status;
    }
    return 0;
}

} // namespace

int CBipolarHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* device = head; device; device = device->next) {
        auto* q = static_cast<CBipolarDevice*>(device);
        if (q->model && q->model->values.size() >= static_cast<size_t>(kBjtParamCount))
            q->params = BipolarParamsOf(*q->model);
        q->pattern = StampPattern(*q);
        q->systemKept = false;
        for (size_t i = 0; i < q->pattern.size(); ++i)
            q->patternOffsets[i] = static_cast<uint8_t>(q->pattern[i].first * kBipolarSlots + q->pattern[i].second);
        for (const auto& [r, c] : q->pattern)
            if (const int status = run.GetMatrixElement(q->nodes[r], q->nodes[c]))
                return status;
    }
    return 0;
}

void CBipolarHeader::TakeInitialConditions(const double* solution)
{
    // IC=vbe,vce not given: the voltages at the terminals of the solution (0 without one).
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& q = *static_cast<CBipolarDevice*>(item);
        if (q.icGiven)
            continue;
        const double ve = solution ? solution[q.nodes[kQE]] : 0.0;
        q.icVbe = solution ? solution[q.nodes[kQB]] - ve : 0.0;
        q.icVce = solution ? solution[q.nodes[kQC]] - ve : 0.0;
    }
}

int CBipolarHeader::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CBipolarDevice>(run, "CBipolarHeader::LoadDevices", *this,
                                          [&](CBipolarDevice& q) { return LoadBipolar(run, q); });
}

int CBipolarHeader::LoadBipolar(CThread& run, CBipolarDevice& q)
{
    const CLoadState& state = run.engine.setUp;
    if (!(q.atTemperature.vt > 0))
        UpdateBipolarTemperature(run, q, run.temperature);
    const CBipolarParams& p = q.params;
    const CBipolarTemperatureValues& t = q.atTemperature;
    const CBipolarScaled& scaled = q.scaled;
    const int mode = run.iterationMode;
    q.accepted.Follow(acceptedPoints_, mode == kIterateInitialTransient, {q.vbe, q.vbc});
    const double pol = q.polarity;
    const double sub = q.substrateSign;
    const double* solution = run.realSolution;
    auto v = [&](int slot) { return solution[q.nodes[slot]]; };
    const int subSlot = q.substrateSlot;

    // Junction voltages by iteration mode (device polarity).
    double vbe = 0, vbc = 0, vbx = 0, vsub = 0, vbn = 0;
    const double vx = v(kQB) - v(kQBp);   // across the base resistance
    int limited = 0;
    const JunctionStart start = JunctionStartOf(state, mode, q.off != 0);
    switch (start) {
    case JunctionStart::kInitialConditions:
        // IC= and the solution give the voltages as they are; the junctions are in device polarity.
        vbe = pol * q.icVbe;
        vbc = pol * (q.icVbe - q.icVce);
        vbx = vbc;
        vbn = vbc;
        break;
    case JunctionStart::kZero:
        break;
    case JunctionStart::kJunctionInit:
        vbe = q.criticalVoltage;
        break;
    case JunctionStart::kLastLoad:
        vbe = q.vbe;
        vbc = q.vbc;
        vbx = q.vbx;
        vsub = q.vsub;
        vbn = q.vbn;
        break;
    case JunctionStart::kSolution: {
        vbe = pol * (v(kQBp) - v(kQEp));
        vbc = pol * (v(kQBp) - v(kQCi));
        // A new time point or DC sweep point starts from the junction voltages extrapolated from the
        // last two accepted points; the limiting and the convergence test measure from the last one.
        if (std::array<double, 2> predicted; mode == kIteratePredictor &&
                                 q.accepted.Predict(PredictorStepRatio(run.engine.integration), predicted)) {
            q.vbe = q.accepted.last[0];
            q.vbc = q.accepted.last[1];
            vbe = predicted[0];
            vbc = predicted[1];
        }
        vbx = pol * (v(kQB) - v(kQCp));
        vsub = sub * (v(kQS) - v(subSlot));
        vbn = pol * (v(kQBp) - v(kQCp));
        // Bypass: the last evaluation stands and its local system is stamped again. Not for a
        // device whose terminal currents or power are read: those follow the present voltages.
        if (run.newton.bypass && mode != kIteratePredictor && mode != kIterateInitialTransient &&
            q.systemKept && !(q.markA & (kMarkTerminalCurrents | kMarkCapture)) && !q.ownsPowers &&
            LastEvaluationStands(run, q, vbe, vbc, vbx, vsub, vbn, vx))
            return RestampBipolar(run, q, {vbe, vbc, vbx, vsub, vbn});
        vbe = LimitJunctionVoltage(vbe, q.vbe, t.vt, q.criticalVoltage, &limited);
        int limitedBc = 0;
        vbc = LimitJunctionVoltage(vbc, q.vbc, t.vt, q.criticalVoltage, &limitedBc);
        limited |= limitedBc;
        if (q.quasiSaturation) {
            int limitedBn = 0;
            vbn = LimitJunctionVoltage(vbn, q.vbn, t.vt, q.criticalVoltage, &limitedBn);
            limited |= limitedBn;
        }
        if (t.iss > 0) {
            int limitedSub = 0;
            vsub = LimitJunctionVoltage(vsub, q.vsub, scaled.vts, q.substrateCriticalVoltage, &limitedSub);
            limited |= limitedSub;
        }
        break;
    }
    }
    const bool fromSolution = start == JunctionStart::kSolution;
    if (!q.quasiSaturation)
        vbn = vbc;

    const double gmin = run.options.gmin;
    const CBipolarCurrents c = BipolarCurrents(p, t, scaled, vbe, vbc, gmin);

    // Forward and reverse transport through the base charge.
    const double invQb = c.invQb;
    const double invQb2 = invQb * invQb;
    double forward = c.ibf * invQb;
    double forwardDvbe = c.gbf * invQb - c.ibf * c.dqbdve * invQb2;
    double forwardDvbc = -c.ibf * c.dqbdvc * invQb2;
    const double reverse = c.ibr * invQb;
    const double reverseDvbe = -c.ibr * c.dqbdve * invQb2;
    const double reverseDvbc = c.gbr * invQb - c.ibr * c.dqbdvc * invQb2;

    std::vector<double>& charges = run.engine.integration.charges;
    const size_t lastLevel = static_cast<size_t>(q.stateIndex) + kBipolarStates * kStateLevels - 1;
    const bool statesLaidOut = lastLevel < charges.size();
    const bool transient = IntegratesCharges(state);
    const bool initialPoint = mode == kIterateInitialTransient;
    auto stateOf = [&q](int s) { return q.stateIndex + s * kStateLevels; };

    // Excess phase: the forward transport current through a second-order delay of TD.
    if (statesLaidOut) {
        const size_t at = static_cast<size_t>(stateOf(kStateExcessPhase));
        const CIntegrationState& integration = run.engine.integration;
        if (transient && t.td != 0.0 && integration.delta > 0) {
            const double delta = integration.delta;
            const double previous = integration.previousSteps[1] > 0 ? integration.previousSteps[1] : delta;
            const double a = delta / t.td;
            const double b = 3.0 * a;
            const double aa = b * a;
            const double denominator = 1.0 + aa + b;
            const double weight = aa / denominator;
            if (initialPoint)
                charges[at + 1] = charges[at + 2] = forward;
            const double history =
                (charges[at + 1] * (1.0 + delta / previous + b) - charges[at + 2] * delta / previous) / denominator;
            forward = history + weight * forward;
            forwardDvbe *= weight;
            forwardDvbc *= weight;
        }
        charges[at] = forward;
    }

    const double ibe = c.ibf * scaled.invBf + c.ibeLeak;
    const double gbe = c.gbf * scaled.invBf + c.gbeLeak;
    const double ibcBase = c.ibr * scaled.invBr + c.ibcLeak;
    const double gbcBase = c.gbr * scaled.invBr + c.gbcLeak;
    const double transport = forward - reverse;
    const double transportDvbe = forwardDvbe - reverseDvbe;
    const double transportDvbc = forwardDvbc - reverseDvbc;
    const double cc = transport - ibcBase;
    const double cb = ibe + ibcBase;

    // Substrate junction.
    double isub = 0.0;
    double gsub = 0.0;
    if (t.iss > 0) {
        const double e = std::exp(std::min(vsub * scaled.invNsVt, 700.0));
        isub = scaled.iss * (e - 1.0) + gmin * vsub;
        gsub = scaled.iss * e * scaled.invNsVt + gmin;
    }

    // Quasi-saturation.
    CEpiRegion epi;
    if (q.quasiSaturation)
        epi = EpiRegion(p, t, q.area, vbc, vbn);

    // Charges and capacitances; their companion currents in transient work.
    CChargeCompanion qbeI, qbcI, qbxI, qcsI, qoI, qwI;
    double capbe = 0, capbc = 0, capbx = 0, capcs = 0, geqcb = 0;
    if (EvaluatesCharges(state) && statesLaidOut) {
        const CTransitCharge transit = ForwardTransitCharge(p, scaled, c, vbe, vbc);
        capbe = JunctionCharge(charges, t.beCharge, 0, 1, stateOf(kStateQbe), vbe, p.mje, 0.0, 0.0,
                               scaled.cje, 0.0, nullptr);
        charges[static_cast<size_t>(stateOf(kStateQbe))] += transit.charge;
        capbe += transit.dvbe;
        geqcb = transit.dvbc;
        capbc = JunctionCharge(charges, t.bcCharge, 0, 1, stateOf(kStateQbc), vbc, p.mjc, p.tr, c.ibr,
                               scaled.cjcInner, c.gbr, nullptr);
        capbx = JunctionCharge(charges, t.bcCharge, 0, 1, stateOf(kStateQbx), vbx, p.mjc, 0.0, 0.0,
                               scaled.cjcOuter, 0.0, nullptr);
        capcs = JunctionCharge(charges, t.csCharge, 0, 1, stateOf(kStateQcs), vsub, p.mjs, 0.0, 0.0,
                               scaled.cjs, 0.0, nullptr);
        if (q.quasiSaturation) {
            charges[static_cast<size_t>(stateOf(kStateQo))] = epi.qo;
            charges[static_cast<size_t>(stateOf(kStateQw))] = epi.qw;
        }
        if (transient) {
            qbeI = ChargeCompanion(run.engine.integration, stateOf(kStateQbe), capbe, initialPoint);
            qbcI = ChargeCompanion(run.engine.integration, stateOf(kStateQbc), capbc, initialPoint);
            // A junction without capacitance holds no charge at any level: its companion stays 0.
            if (scaled.cjcOuter > 0)
                qbxI = ChargeCompanion(run.engine.integration, stateOf(kStateQbx), capbx, initialPoint);
            if (scaled.cjs > 0)
                qcsI = ChargeCompanion(run.engine.integration, stateOf(kStateQcs), capcs, initialPoint);
            if (q.quasiSaturation) {
                qoI = ChargeCompanion(run.engine.integration, stateOf(kStateQo), epi.dqo, initialPoint);
                qwI = ChargeCompanion(run.engine.integration, stateOf(kStateQw), epi.dqw, initialPoint);
            }
        }
    }
    const double a0 = transient ? run.engine.integration.a0 : 0.0;

    // Convergence: a limited step, or currents off their linear prediction.
    if (fromSolution && state.loadFlag) {
        const double dvbe = vbe - q.vbe;
        const double dvbc = vbc - q.vbc;
        const double predictedCc = q.cc + q.dccdvbe * dvbe + q.dccdvbc * dvbc;
        const double predictedCb = q.cb + q.dcbdvbe * dvbe + q.dcbdvbc * dvbc;
        if (limited) {
            ++run.newton.nonConvergenceCount;
            NoteNonConvergence(run, &q, kNcBjtPnJunction, 0.0);
        } else if (run.CurrentNotConverged(&predictedCc, &cc)) {
            NoteNonConvergence(run, &q, kNcBjtCollectorCurrent, predictedCc);
        } else if (run.CurrentNotConverged(&predictedCb, &cb)) {
            NoteNonConvergence(run, &q, kNcBjtBaseCurrent, predictedCb);
        } else if (q.quasiSaturation || t.iss > 0) {
            // (Predicted only where the device has them.) The epitaxial current decides the
            // intrinsic collector node, which the collector current hardly sees in forward
            // operation.
            const double predictedEpi = q.iepi + q.diepidvbc * dvbc + q.diepidvbn * (vbn - q.vbn);
            const double predictedSub = q.isub + q.gsub * (vsub - q.vsub);
            if (q.quasiSaturation && run.CurrentNotConverged(&predictedEpi, &epi.current))
                NoteNonConvergence(run, &q, kNcBjtCollectorCurrent, predictedEpi);
            else if (t.iss > 0 && run.CurrentNotConverged(&predictedSub, &isub))
                NoteNonConvergence(run, &q, kNcBjtSubstrateCurrent, predictedSub);
        }
    }

    // Base resistance at this bias.
    const double gx = c.rbb > 0 ? 1.0 / c.rbb : 0.0;

    // Every branch into the local system (actual polarity: currents and voltages times pol).
    const int32_t stamps = static_cast<int32_t>(q.pattern.size());
    // The terminal currents are gathered at the end only for what reads them (see there).
    const bool terminalCurrents = (q.markA & (kMarkTerminalCurrents | kMarkCapture)) ||
                                  mode == kIterateSmallSignal || q.ownsPowers;
    CLocalSystem s(std::span<const uint8_t>(q.patternOffsets.data(), static_cast<size_t>(stamps)),
                   terminalCurrents);
    using C = CLocalSystem::Control;
    s.Branch(kQCi, kQEp, pol * transport,
             {C{kQBp, kQEp, transportDvbe, pol * vbe}, C{kQBp, kQCi, transportDvbc, pol * vbc}});
    s.Branch(kQBp, kQEp, pol * (ibe + qbeI.current),
             {C{kQBp, kQEp, gbe + qbeI.conductance, pol * vbe}, C{kQBp, kQCi, a0 * geqcb, pol * vbc}});
    s.Branch(kQBp, kQCi, pol * (ibcBase + qbcI.current), {C{kQBp, kQCi, gbcBase + qbcI.conductance, pol * vbc}});
    if (capbx != 0.0 || qbxI.current != 0.0)
        s.Branch(kQB, kQCp, pol * qbxI.current, {C{kQB, kQCp, qbxI.conductance, pol * vbx}});
    if (t.iss > 0 || capcs != 0.0)
        s.Branch(kQS, subSlot, sub * (isub + qcsI.current), {C{kQS, subSlot, gsub + qcsI.conductance, sub * vsub}});
    if (q.quasiSaturation) {
        s.Branch(kQCp, kQCi, pol * epi.current,
                 {C{kQBp, kQCi, epi.dvbc, pol * vbc}, C{kQBp, kQCp, epi.dvbn, pol * vbn}});
        s.Branch(kQBp, kQCi, pol * qoI.current, {C{kQBp, kQCi, qoI.conductance, pol * vbc}});
        s.Branch(kQBp, kQCp, pol * qwI.current, {C{kQBp, kQCp, qwI.conductance, pol * vbn}});
    }
    auto resistor = [&](int outer, int inner, double g) {
        if (q.nodes[outer] != q.nodes[inner])
            s.Branch(outer, inner, g * (v(outer) - v(inner)), {C{outer, inner, g, v(outer) - v(inner)}});
    };
    resistor(kQC, kQCp, q.gc);
    resistor(kQE, kQEp, q.ge);
    if (q.nodes[kQB] != q.nodes[kQBp]) {
        // The base resistance varies with vbe and vbc: its current (vB − vB')/rbb has slopes by both.
        const double byVbe = gx > 0 ? -vx * gx * gx * c.drbbdve : 0.0;
        const double byVbc = gx > 0 ? -vx * gx * gx * c.drbbdvc : 0.0;
        s.Branch(kQB, kQBp, gx * vx,
                 {C{kQB, kQBp, gx, vx}, C{kQBp, kQEp, pol * byVbe, pol * vbe}, C{kQBp, kQCi, pol * byVbc, pol * vbc}});
    }

    // Stamps in the order SetupDevices reserved them, then the right-hand side. From the second
    // load of a solve on, the next load may be bypassed: the system is kept for it.
    bool keep = state.lastIterationCount >= 1;
    double* const kept = q.keptStamps.data();
    const double* g = &s.g[0][0];
    double* const* e = TakeElements(run.engine.setUp, stamps);
    keep = keep && e;
    if (e) {
        // (Unrolled, as the clear above: the loop's own steps were a third of its instructions.)
        if (keep) {
#pragma GCC unroll 4
            for (int32_t i = 0; i < stamps; ++i) {
                const double value = g[q.patternOffsets[static_cast<size_t>(i)]];
                kept[i] = value;
                *e[i] += value;
            }
        } else {
#pragma GCC unroll 4
            for (int32_t i = 0; i < stamps; ++i)
                *e[i] += g[q.patternOffsets[static_cast<size_t>(i)]];
        }
    }
    if (keep) {
        std::copy(std::begin(s.rhs), std::end(s.rhs), q.keptRhs.begin());
        q.vx = vx;
        q.chargesAt = {vbe, vbc, vbx, vsub, vbn};
    }
    q.systemKept = keep;
    std::vector<double>& rhs = run.engine.setUp.rhs;
    for (int slot = 0; slot < kBipolarSlots; ++slot)
        rhs[static_cast<size_t>(q.nodes[slot])] += s.rhs[slot];

    // What the next load predicts from, and the small-signal values.
    q.vbe = vbe;
    q.vbc = vbc;
    q.vbx = vbx;
    q.vsub = vsub;
    q.vbn = vbn;
    q.cc = cc;
    q.cb = cb;
    q.isub = isub;
    q.gsub = gsub;
    q.iepi = epi.current;
    q.diepidvbc = epi.dvbc;
    q.diepidvbn = epi.dvbn;
    q.dccdvbe = transportDvbe;
    q.dccdvbc = transportDvbc - gbcBase;
    q.dcbdvbe = gbe;
    q.dcbdvbc = gbcBase;
    q.gpi = gbe;
    q.gmu = gbcBase;
    q.go = -q.dccdvbc - q.gmu;
    q.gm = q.dccdvbe - q.go;
    q.gx = gx;
    q.cbe = capbe;
    q.cbc = capbc;
    q.cbx = capbx;
    q.ccs = capcs;
    q.geqcb = geqcb;
    q.gccs = qcsI.conductance;
    q.geqbx = qbxI.conductance;
    q.qbs = statesLaidOut ? charges[static_cast<size_t>(stateOf(kStateQcs))] : 0.0;
    q.forwardDvbe = forwardDvbe;
    q.forwardDvbc = forwardDvbc;
    q.dqo = epi.dqo;
    q.dqw = epi.dqw;
    q.betaDc = cb != 0.0 ? cc / cb : 0.0;
    q.betaAc = q.gpi != 0.0 ? q.gm / q.gpi : 0.0;
    q.rpi = q.gpi != 0.0 ? 1.0 / q.gpi : 0.0;
    q.rx = c.rbb;
    q.ro = q.go != 0.0 ? 1.0 / q.go : 0.0;
    q.ft = capbe + capbc > 0 ? q.gm / (2.0 * std::numbers::pi * (capbe + capbc)) : 0.0;
    // A shooting period: the charge derivatives of the same branches (their a0 parts above).
    if (CPSSChargeList* list = transient ? run.PSSChargeList() : nullptr)
        if (const int status = AddChargeDerivatives(list, q))
            return status;

    // Terminal currents from the voltages loaded with, for what reads them: an expression (the
    // device's mark), the capture load after an operating point and a small-signal load (the
    // operating-point report) and the device's own power record. Each external terminal gathers
    // the currents of the slots that share its node without a resistance between them.
    if (!terminalCurrents)
        return 0;
    const std::array<int, kBipolarSlots> root = TerminalRoots(q);
    double terminal[kBipolarSlots] = {};
    for (int slot = 0; slot < kBipolarSlots; ++slot)
        terminal[root[slot]] += s.current[slot];
    const double iC = terminal[kQC];
    const double iB = terminal[kQB];
    const double iS = terminal[kQS];
    const double iE = -(iB + iC + iS);
    q.ic.present = CComplex{iC, 0.0};
    q.ib.present = CComplex{iB, 0.0};
    q.ie.present = CComplex{iE, 0.0};
    q.is.present = CComplex{iS, 0.0};
    q.power->dissipated = v(kQC) * iC + v(kQB) * iB + v(kQE) * iE + v(kQS) * iS;
    return 0;
}

int CBipolarHeader::RestampBipolar(CThread& run, CBipolarDevice& q,
                                   const std::array<double, 5>& voltages)
{
    CLoadState& state = run.engine.setUp;
    // The charges along the last evaluation's capacitances, and the currents of the integration
    // for them: each companion current moves by its conductance times the voltage step, so the
    // equivalent current stamped (companion current less conductance times voltage) stays.
    CIntegrationState& integration = run.engine.integration;
    std::vector<double>& charges = integration.charges;
    const size_t first = static_cast<size_t>(q.stateIndex);
    if (EvaluatesCharges(state) && first + kBipolarStates * kStateLevels <= charges.size()) {
        const double dvbe = voltages[0] - q.chargesAt[0], dvbc = voltages[1] - q.chargesAt[1];
        const double dvbx = voltages[2] - q.chargesAt[2], dvsub = voltages[3] - q.chargesAt[3];
        const double dvbn = voltages[4] - q.chargesAt[4];
        auto at = [first](int s) { return first + static_cast<size_t>(s * kStateLevels); };
        charges[at(kStateQbe)] += q.cbe * dvbe + q.geqcb * dvbc;
        charges[at(kStateQbc)] += q.cbc * dvbc;
        charges[at(kStateQbx)] += q.cbx * dvbx;
        charges[at(kStateQcs)] += q.ccs * dvsub;
        charges[at(kStateExcessPhase)] += q.forwardDvbe * dvbe + q.forwardDvbc * dvbc;
        if (q.quasiSaturation) {
            charges[at(kStateQo)] += q.dqo * dvbc;
            charges[at(kStateQw)] += q.dqw * dvbn;
        }
        if (IntegratesCharges(state)) {
            // The states the evaluation integrates (see LoadBipolar); the conductances stay.
            double conductance = 0.0;
            auto integrate = [&](int s) {
                integration.IntegrateStateCurrent(&conductance, 0.0, static_cast<int>(at(s)));
            };
            integrate(kStateQbe);
            integrate(kStateQbc);
            if (q.scaled.cjcOuter > 0)
                integrate(kStateQbx);
            if (q.scaled.cjs > 0)
                integrate(kStateQcs);
            if (q.quasiSaturation) {
                integrate(kStateQo);
                integrate(kStateQw);
            }
        }
        q.chargesAt = voltages;
    }
    const auto stamps = static_cast<int32_t>(q.pattern.size());
    if (double* const* e = TakeElements(state, stamps))
        for (int32_t i = 0; i < stamps; ++i)
            *e[i] += q.keptStamps[static_cast<size_t>(i)];
    if (CPSSChargeList* list = IntegratesCharges(state) ? run.PSSChargeList() : nullptr)
        if (const int status = AddChargeDerivatives(list, q))
            return status;
    std::vector<double>& rhs = state.rhs;
    for (int slot = 0; slot < kBipolarSlots; ++slot)
        rhs[static_cast<size_t>(q.nodes[slot])] += q.keptRhs[static_cast<size_t>(slot)];
    return 0;
}

void CBipolarHeader::ShiftHistory(CThread&)
{
    ++acceptedPoints_;
}

int CBipolarHeader::CheckModels(double /*celsius*/)
{
    std::vector<CModel*> checked;
    for (CDeviceInstance* device = head; device; device = device->next) {
        CModel* model = device->model;
        if (!model || model->values.size() < static_cast<size_t>(kBjtValueCount) ||
            std::find(checked.begin(), checked.end(), model) != checked.end())
            continue;
        checked.push_back(model);
        const CBipolarParams defaults;
        const bool rbmGiven = static_cast<size_t>(kBjtRbm) < model->given.size() ? model->given[kBjtRbm] != 0
                                                                                 : Slot(*model, kBjtRbm) != 0.0;
        if (!rbmGiven)
            Slot(*model, kBjtRbm) = Slot(*model, kBjtRb);
        Slot(*model, kBjtFc) = std::min(Slot(*model, kBjtFc), 0.9999);
        for (const int m : {kBjtMje, kBjtMjc, kBjtMjs})
            Slot(*model, m) = std::clamp(Slot(*model, m), 0.0, 0.9);
        for (const int vj : {kBjtVje, kBjtVjc, kBjtVjs})
            Slot(*model, vj) = std::max(Slot(*model, vj), 0.1);
        Slot(*model, kBjtXcjc) = std::clamp(Slot(*model, kBjtXcjc), 0.0, 1.0);
        Slot(*model, kBjtEg) = std::max(Slot(*model, kBjtEg), 0.1);
        for (const int r : {kBjtRe, kBjtRb, kBjtRbm, kBjtRc, kBjtRco})
            Slot(*model, r) = std::max(Slot(*model, r), 0.0);
        const struct {
            int index;
            double fallback;
        } positive[] = {{kBjtIs, defaults.is}, {kBjtBf, defaults.bf}, {kBjtNf, defaults.nf},
                        {kBjtNe, defaults.ne}, {kBjtBr, defaults.br}, {kBjtNr, defaults.nr},
                        {kBjtNc, defaults.nc}, {kBjtNk, defaults.nk}, {kBjtNs, defaults.ns},
                        {kBjtVo, defaults.vo}, {kBjtGamma, defaults.gamma}};
        for (const auto& entry : positive)
            if (!(Slot(*model, entry.index) > 0))
                Slot(*model, entry.index) = entry.fallback;
    }
    return 0;
}

int CBipolarHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* device = head; device; device = device->next)
        UpdateBipolarTemperature(*owner, *static_cast<CBipolarDevice*>(device), celsius);
    return 0;
}

void CBipolarHeader::UpdateBipolarTemperature(CThread& run, CBipolarDevice& q, double celsius)
{
    CModel* model = q.model;
    const bool usable = model && model->values.size() >= static_cast<size_t>(kBjtValueCount);
    q.params = usable ? BipolarParamsOf(*model) : CBipolarParams{};
    const double deviceCelsius = ModelDeviceTemperature(run, usable ? model : nullptr, celsius);
    const double nominalCelsius = ModelNominalTemperature(run, usable ? model : nullptr);
    const CBipolarTemperatureValues& t = q.atTemperature =
        BipolarAtTemperature(q.params, deviceCelsius + kCelsiusToKelvin, nominalCelsius + kCelsiusToKelvin);
    q.scaled = BipolarScaled(q.params, t, q.area);
    q.gc = t.rc > 0 ? q.area / t.rc : 0.0;
    q.ge = t.re > 0 ? q.area / t.re : 0.0;
    q.criticalVoltage = BipolarCriticalVoltage(t.vt, q.scaled.is);
    q.substrateCriticalVoltage = t.iss > 0 ? BipolarCriticalVoltage(q.scaled.vts, q.scaled.iss) : 0.0;
    if (usable) {
        Slot(*model, kBjtSlotCelsius) = deviceCelsius;
        Slot(*model, kBjtSlotIs) = t.is;
        Slot(*model, kBjtSlotBf) = t.bf;
        Slot(*model, kBjtSlotBr) = t.br;
        Slot(*model, kBjtSlotIse) = t.ise;
        Slot(*model, kBjtSlotIsc) = t.isc;
        Slot(*model, kBjtSlotVje) = t.vje;
        Slot(*model, kBjtSlotVjc) = t.vjc;
        Slot(*model, kBjtSlotVjs) = t.vjs;
        Slot(*model, kBjtSlotGc) = t.rc > 0 ? 1.0 / t.rc : 0.0;
        Slot(*model, kBjtSlotGe) = t.re > 0 ? 1.0 / t.re : 0.0;
        Slot(*model, kBjtSlotTd) = t.td;
    }
}

void ReadBipolarNonConvergence(const CDeviceInstance& device, int kind, double quantities[4])
{
    const auto* q = dynamic_cast<const CBipolarDevice*>(&device);
    if (!q)
        return;
    if (kind == kNcBjtCollectorCurrent)
        quantities[0] = q->cc;
    else if (kind == kNcBjtBaseCurrent)
        quantities[0] = q->cb;
    else if (kind == kNcBjtSubstrateCurrent)
        quantities[0] = q->isub;
}

// ---- Expansion ----

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// Evaluates one value text; false after the reported error.
bool EvaluateItem(CThread& run, CCirRecord* element, const std::string& text, const char* what, double* value,
                  int* status)
{
    *status = EvaluateElementItem(run, element, what, text, value);
    return *status == 0;
}

// Reads "[area] [AREA=a] [M=m] [OFF] [IC=vbe[,vce]] [TEMP=t]"; 0, or 15055 after the reported error.
int ReadBipolarValue(CThread& run, CCirRecord* element, const std::string& source, CDeviceValueItems& items)
{
    // "IC = a, b" and "AREA = 2" with blanks around the signs read as one word each.
    std::string text;
    for (size_t i = 0; i < source.size(); ++i) {
        const char ch = source[i];
        if (IsSeparator(ch)) {
            size_t next = source.find_first_not_of(" \t", i);
            const bool beforeJoin = next != std::string::npos && (source[next] == '=' || source[next] == ',');
            const bool afterJoin = !text.empty() && (text.back() == '=' || text.back() == ',');
            if (beforeJoin || afterJoin)
                continue;
        }
        text += ch;
    }
    const char* p = text.c_str();
    bool first = true;
    int status = kStatusOk;
    while (true) {
        while (IsSeparator(*p))
            ++p;
        if (!*p)
            return kStatusOk;
        const std::string word = ReadItemText(p, false);
        std::string upper;
        for (const char ch : word)
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const size_t equals = upper.find('=');
        const std::string key = equals == std::string::npos ? "" : upper.substr(0, equals);
        const std::string value = equals == std::string::npos ? word : word.substr(equals + 1);
        double number = 0.0;
        if (upper == "OFF") {
            items.off = 1;
        } else if (key == "AREA" || (key.empty() && first)) {
            if (!EvaluateItem(run, element, value, "AREA", &number, &status))
                return status;
            items.area = number;
        } else if (key == "M") {
            if (!EvaluateItem(run, element, value, "M", &number, &status))
                return status;
            items.multiplier = number;
        } else if (key == "IC") {
            const size_t comma = value.find(',');
            if (!EvaluateItem(run, element, value.substr(0, comma), "IC", &number, &status))
                return status;
            items.ic[0] = number;
            if (comma != std::string::npos) {
                if (!EvaluateItem(run, element, value.substr(comma + 1), "IC", &number, &status))
                    return status;
                items.ic[1] = number;
            }
            items.icGiven = true;
        } else if (key == "TEMP") {
            // The device temperature comes from the model.
        } else {
            return ReportElementError(&run, element, kMsgExtraText, word.c_str());
        }
        first = false;
    }
}

} // namespace

int ExpandBipolar(CThread& run, CCirRecord& element)
{
    const int kind = element.compKind;
    const bool thermal = kind == kCompNpnT || kind == kCompNpn4T || kind == kCompPnpT || kind == kCompPnp4T;
    // Collector, base, emitter, then the substrate of the four-pin rows and the thermal pin.
    const int pinCount = kind == kCompNpn4 || kind == kCompPnp4 || kind == kCompNpnT || kind == kCompPnpT ? 4
                         : kind == kCompNpn4T || kind == kCompPnp4T                                     ? 5
                                                                                                        : 3;
    int pins[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < pinCount; ++i) {
        pins[i] = ElementPinNode(run, element, i);
        if (pins[i] < 0)
            return ReportElementError(&run, &element, kMsgMissingNodes);
    }
    const bool pnpKind = kind == kCompPnp || kind == kCompPnp4 || kind == kCompPnpT || kind == kCompPnp4T;
    int status = kStatusOk;
    const int index =
        run.FindComponentModel(&element, CirAttr(kAttrModel), pnpKind ? kModelPnp : kModelNpn, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, pnpKind ? kModelPnp : kModelNpn, index, &status);
    if (!model)
        return status;
    const int type = model->modelType;
    // The compact-model kit's transistors are the kit adapter's devices.
    if (type != kModelNpn && type != kModelPnp && type != kModelLpnp)
        return ExpandKitDevice(run, element, *model, std::span<const int>(pins, static_cast<size_t>(pinCount)));
    // A thermal pin needs a thermal model, which only the kit has.
    if (thermal)
        return ReportElementError(&run, &element, kMsgThermalBipolarModel);

    const std::string value = ElementValueText(run, element);
    CDeviceValueItems items;
    if (const int rc = ReadBipolarValue(run, &element, value, items))
        return rc;

    CBipolarDevice* q = run.deviceFamilies.bipolar.NewInstance();
    if (!q)
        return kStatusOutOfMemory;
    q->model = model;
    q->element = &element;
    q->component = &element;
    element.device = q;
    q->multiplier = items.multiplier;
    q->area = items.multiplier * items.area;
    q->off = items.off;
    q->icGiven = items.icGiven ? 1 : 0;
    q->icVbe = items.ic[0];
    q->icVce = items.ic[1];
    q->polarity = type == kModelNpn ? 1 : -1;
    q->substrateSign = type == kModelPnp ? -1 : 1;
    q->substrateSlot = type == kModelLpnp ? kQBp : kQCp;
    q->nodes[kQC] = pins[0];
    q->nodes[kQB] = pins[1];
    q->nodes[kQE] = pins[2];
    q->nodes[kQS] = pins[3];
    if (!(q->area > 0))
        return ReportElementError(&run, &element, kMsgAreaMustBePositive);

    // The internal nodes behind the series resistances, in the order base, emitter, collector. With
    // quasi-saturation the epitaxial collector node "_collector" lies behind RC's node "_collector2".
    q->nodes[kQCp] = q->nodes[kQC];
    q->nodes[kQBp] = q->nodes[kQB];
    q->nodes[kQEp] = q->nodes[kQE];
    q->quasiSaturation = ModelValueOrZero(*model, kBjtRco) > 0;
    if (ModelValueOrZero(*model, kBjtRb) > 0 && (q->nodes[kQBp] = NewInternalNode(run, &element, "_base", &status)) < 0)
        return status;
    if (ModelValueOrZero(*model, kBjtRe) > 0 && (q->nodes[kQEp] = NewInternalNode(run, &element, "_emitter", &status)) < 0)
        return status;
    if (ModelValueOrZero(*model, kBjtRc) > 0 &&
        (q->nodes[kQCp] = NewInternalNode(run, &element, q->quasiSaturation ? "_collector2" : "_collector", &status)) < 0)
        return status;
    q->nodes[kQCi] = q->nodes[kQCp];
    if (q->quasiSaturation && (q->nodes[kQCi] = NewInternalNode(run, &element, "_collector", &status)) < 0)
        return status;
    q->params = BipolarParamsOf(*model);
    return kStatusOk;
}

void InstallBipolarExpanders()
{
    for (const int kind : {kCompNpn, kCompPnp, kCompNpn4, kCompPnp4, kCompNpnT, kCompNpn4T, kCompPnpT, kCompPnp4T})
        SetComponentExpander(kind, ExpandBipolar);
}

// ---- small-signal stamps and powers ----

namespace {

// The small-signal values of the stamp at ω: the operating point's conductances and ω times its
// capacitances; with an excess-phase delay TD the transconductance gm + go turns by −ω·TD, its
// imaginary part xgm.
struct CBipolarAcValues {
    double gcpr = 0, gepr = 0, gx = 0, gpi = 0, gmu = 0, gm = 0, go = 0, gsub = 0;
    double xcpi = 0, xcmu = 0, xcbx = 0, xcsub = 0, xcmcb = 0, xgm = 0;
};

CBipolarAcValues BipolarAcValues(const CBipolarDevice& q, double omega)
{
    CBipolarAcValues v;
    v.gcpr = q.gc;
    v.gepr = q.ge;
    v.gx = q.nodes[kQB] != q.nodes[kQBp] ? q.gx : 0.0;
    v.gpi = q.gpi;
    v.gmu = q.gmu;
    v.gm = q.gm;
    v.go = q.go;
    v.gsub = q.gsub;
    v.xcpi = omega * q.cbe;
    v.xcmu = omega * q.cbc;
    v.xcbx = omega * q.cbx;
    v.xcsub = omega * q.ccs;
    v.xcmcb = omega * q.geqcb;
    if (const double td = q.atTemperature.td; td != 0.0) {
        const double arg = td * omega;
        const double transconductance = q.gm + q.go;
        v.gm = transconductance * std::cos(arg) - q.go;
        v.xgm = -transconductance * std::sin(arg);
    }
    return v;
}

// One add of the stamp at slots (row, col): its real part, then its imaginary part, each only where
// the entry has it.
struct CBipolarAcEntry {
    int row, col;
    double re, im;
    bool real, imaginary;
};

// The adds of the stamp in their order. The intrinsic transistor's collector (C' of gmu, go, gm,
// Cbc and geqcb) is the slot behind the epitaxial region; RC, Cbx and the substrate junction meet
// the collector node behind RC. The two are one node without quasi-saturation; with it the
// epitaxial region's conductances and capacitances (among B' and the two collector nodes) follow.
std::vector<CBipolarAcEntry> BipolarAcEntries(const CBipolarDevice& q, const CBipolarAcValues& v)
{
    const int L = q.substrateSlot;
    const int Cp = kQCp, Ci = kQCi;
    auto re = [](int r, int c, double value) { return CBipolarAcEntry{r, c, value, 0.0, true, false}; };
    auto im = [](int r, int c, double value) { return CBipolarAcEntry{r, c, 0.0, value, false, true}; };
    auto both = [](int r, int c, double a, double b) { return CBipolarAcEntry{r, c, a, b, true, true}; };
    std::vector<CBipolarAcEntry> e = {
        re(L, kQS, -v.gsub), re(kQS, L, -v.gsub),
        re(kQS, kQS, v.gsub), re(L, L, v.gsub),
        re(kQC, kQC, v.gcpr),
        both(kQB, kQB, v.gx, v.xcbx),
        re(kQE, kQE, v.gepr),
    };
    if (q.quasiSaturation)
        e.insert(e.end(), {re(Ci, Ci, v.go + v.gmu), re(Cp, Cp, v.gcpr)});
    else
        e.push_back(re(Cp, Cp, v.go + v.gmu + v.gcpr));
    e.push_back(im(L, L, v.xcsub));
    if (q.quasiSaturation)
        e.insert(e.end(), {im(Cp, Cp, v.xcbx), im(Ci, Ci, v.xcmu)});
    else
        e.push_back(im(Cp, Cp, v.xcbx + v.xcmu));
    e.insert(e.end(), {
        both(kQBp, kQBp, v.gx + v.gpi + v.gmu, v.xcmu + v.xcpi + v.xcmcb),
        both(kQEp, kQEp, v.gpi + v.gepr + v.gm + v.go, v.xcpi + v.xgm),
        re(kQC, Cp, -v.gcpr),
        re(kQB, kQBp, -v.gx),
        re(kQE, kQEp, -v.gepr),
        re(Cp, kQC, -v.gcpr),
        both(Ci, kQBp, v.gm - v.gmu, v.xgm - v.xcmu),
        both(Ci, kQEp, -(v.gm + v.go), -v.xgm),
        re(kQBp, kQB, -v.gx),
        both(kQBp, Ci, -v.gmu, -(v.xcmu + v.xcmcb)),
        both(kQBp, kQEp, -v.gpi, -v.xcpi),
        re(kQEp, kQE, -v.gepr),
        both(kQEp, Ci, -v.go, v.xcmcb),
        both(kQEp, kQBp, -(v.gpi + v.gm), -(v.xcpi + v.xgm + v.xcmcb)),
        im(kQS, kQS, v.xcsub),
        im(L, kQS, -v.xcsub), im(kQS, L, -v.xcsub),
        im(kQB, Cp, -v.xcbx), im(Cp, kQB, -v.xcbx),
    });
    return e;
}

// The epitaxial region of a quasi-saturated transistor: the current from C' to the intrinsic
// collector by vbc and vbn, and the charges Qo (B' to the intrinsic collector) and Qw (B' to C').
void AddEpitaxialEntries(std::vector<CBipolarAcEntry>& e, const CBipolarDevice& q, double omega)
{
    using C = CLocalSystem::Control;
    CLocalSystem conductive, capacitive;
    conductive.Branch(kQCp, kQCi, 0.0, {C{kQBp, kQCi, q.diepidvbc, 0.0}, C{kQBp, kQCp, q.diepidvbn, 0.0}});
    capacitive.Branch(kQBp, kQCi, 0.0, {C{kQBp, kQCi, omega * q.dqo, 0.0}});
    capacitive.Branch(kQBp, kQCp, 0.0, {C{kQBp, kQCp, omega * q.dqw, 0.0}});
    for (const int r : {kQBp, kQCp, kQCi})
        for (const int c : {kQBp, kQCp, kQCi})
            e.push_back(CBipolarAcEntry{r, c, conductive.g[r][c], capacitive.g[r][c], true, true});
}

std::vector<CBipolarAcEntry> BipolarAcStamp(const CBipolarDevice& q, const CBipolarAcValues& v, double omega)
{
    std::vector<CBipolarAcEntry> e = BipolarAcEntries(q, v);
    if (q.quasiSaturation)
        AddEpitaxialEntries(e, q, omega);
    return e;
}

// The currents into the device at its slots under the whole stamp, gathered at the external
// terminals as the load gathers them: each terminal takes the slots that share its node without a
// resistance between them.
std::array<CComplex, kBipolarSlots> TerminalAcCurrents(const CAcLoadState& ac, const CBipolarDevice& q,
                                                      const std::vector<CBipolarAcEntry>& stamp)
{
    const std::array<int, kBipolarSlots> root = TerminalRoots(q);
    std::array<CComplex, kBipolarSlots> terminal{};
    for (const CBipolarAcEntry& entry : stamp) {
        const CComplex v = ac.Value(q.nodes[entry.col]);
        CComplex& sum = terminal[root[entry.row]];
        sum.re += entry.re * v.re - entry.im * v.im;
        sum.im += entry.re * v.im + entry.im * v.re;
    }
    return terminal;
}

// The powers by element: PD of the series, junction and output conductances (the base resistance's
// at area/min(RB, RBM)), PG of the transconductance gm, PS of the capacitances.
void BipolarAcPowers(CAcLoadState& ac, CBipolarDevice& q, const CBipolarAcValues& v)
{
    const auto n = [&q](int slot) { return q.nodes[slot]; };
    CComplex& pd = q.power->dissipatedAC;
    CComplex& ps = q.power->storedAC;
    CComplex current;
    const double rbMin = std::min(q.atTemperature.rb, q.atTemperature.rbm);
    const double gbase = rbMin > 0.0 ? q.area / rbMin : 0.0;
    // The substrate pair: (S, B') lateral, (S, C') NPN, (C', S) PNP.
    const int subA = q.substrateSign > 0 ? n(kQS) : n(kQCp);
    const int subB = q.substrateSign > 0 ? n(q.substrateSlot) : n(kQS);
    ACResistivePower(ac, pd, current, v.gcpr, n(kQC), n(kQCp));
    ACResistivePower(ac, pd, current, v.gepr, n(kQE), n(kQEp));
    ACResistivePower(ac, pd, current, gbase, n(kQB), n(kQBp));
    ACResistivePower(ac, pd, current, v.gpi, n(kQBp), n(kQEp));
    ACResistivePower(ac, pd, current, v.gmu, n(kQBp), n(kQCi));
    ACResistivePower(ac, pd, current, v.go, n(kQCi), n(kQEp));
    ACResistivePower(ac, pd, current, v.gsub, subA, subB);
    ACVoltageControlledPower(ac, q.power->generatedAC, current, CComplex{v.gm, 0.0}, n(kQBp), n(kQEp), n(kQCi),
                             n(kQEp));
    ACCapacitivePower(ac, ps, current, v.xcpi, n(kQBp), n(kQEp));
    ACCapacitivePower(ac, ps, current, v.xcmu, n(kQBp), n(kQCi));
    ACCapacitivePower(ac, ps, current, v.xcbx, n(kQB), n(kQCp));
    ACCapacitivePower(ac, ps, current, v.xcsub, subA, subB);
}

} // namespace

int CBipolarHeader::StampNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    CNoiseSources& table = ac.noise;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& q = static_cast<const CBipolarDevice&>(*item);
        table.Owner(item);
        const auto node = [&q](int slot) { return q.nodes[slot]; };
        const double a = ThermalNoiseFactor(q.atTemperature.kelvin);
        if (a > 0.0) {
            const double rb = q.atTemperature.rb;
            table.Add(node(kQB), node(kQBp), rb > 0.0 ? a * std::sqrt(q.area / rb) : 0.0, "RB");
            table.Add(node(kQC), node(kQCp), ThermalAmplitude(a, q.gc), "RC");
            table.Add(node(kQE), node(kQEp), ThermalAmplitude(a, q.ge), "RE");
        }
        table.Add(node(kQCp), node(kQEp), std::sqrt(kTwoCharge * std::fabs(q.cc)), "IC");
        table.Add(node(kQBp), node(kQEp), std::sqrt(kTwoCharge * std::fabs(q.cb)), "IBSN");
        table.Add(node(kQBp), node(kQEp), FlickerAmplitude(q.params.kf, q.params.af, q.cb, ac.frequency), "IBFN");
    }
    return kStatusOk;
}

int CBipolarHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& q = static_cast<CBipolarDevice&>(*item);
        // Without an excess-phase delay the stamp is G + jω·C, the fixed part; the delay turns the
        // transconductance with ω, and the device stamps in the frequency pass.
        if (flag == kAcStamp && (q.atTemperature.td == 0.0) != (ac.terms == kAcFixedTerms))
            continue;
        const CBipolarAcValues values = BipolarAcValues(q, ac.omega);
        const std::vector<CBipolarAcEntry> stamp = BipolarAcStamp(q, values, ac.omega);
        if (flag == kAcStamp) {
            for (const CBipolarAcEntry& entry : stamp) {
                const int r = q.nodes[entry.row], c = q.nodes[entry.col];
                if (entry.real)
                    if (const int status = ACAddReal(ac, r, c, entry.re))
                        return status;
                if (entry.imaginary)
                    if (const int status = ACAddImag(ac, r, c, entry.im))
                        return status;
            }
            continue;
        }
        q.power->ClearAc();
        BipolarAcPowers(ac, q, values);
        const std::array<CComplex, kBipolarSlots> terminal = TerminalAcCurrents(ac, q, stamp);
        q.ic.ac = terminal[kQC];
        q.ib.ac = terminal[kQB];
        q.is.ac = terminal[kQS];
        q.ie.ac = ACNodeCurrent({}, {terminal[kQC], terminal[kQB], terminal[kQS]});
    }
    return kStatusOk;
}
