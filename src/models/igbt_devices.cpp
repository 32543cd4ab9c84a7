#include "models/igbt_devices.h"

#include "components/comp_kind_rows.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/model_param_tables.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/integration.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "support/status_codes.h"
#include "expr/expr_symbols.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

// The 1e15-ohm resistance from the internal base to the emitter pin.
constexpr double kBaseLeakConductance = 1e-15;

// How many ulps of its larger node voltage a controlling voltage of a solved point may be off.
constexpr double kResolvedUlps = 32;

// Instance values of the element line, in the bit order of CIgbtDevice::given.
enum : uint32_t {
    kGivenArea = 1u << 0,
    kGivenWb = 1u << 1,
    kGivenAgd = 1u << 2,
    kGivenKp = 1u << 3,
    kGivenTau = 1u << 4,
};

constexpr COutputRow<CIgbtDevice> kIgbtOutputs[] = {
    // The device.variable list: the conductances of the model's currents and of its charges.
    {"GIMGS", "Conductance dImos/dVgs", &CIgbtDevice::g1},
    {"GIMDS", "Conductance dImos/dVds", &CIgbtDevice::g2},
    {"GIBEB", "Conductance dIbase/dVeb", &CIgbtDevice::g3},
    {"GIBBC", "Conductance dIbase/dVbc", &CIgbtDevice::g4},
    {"GICEB", "Conductance dIcollector/dVeb", &CIgbtDevice::g5},
    {"GICBC", "Conductance dIcollector/dVbc", &CIgbtDevice::g6},
    {"GICAE", "Conductance dIcollector/dVae", &CIgbtDevice::g7},
    {"GIIGS", "Conductance dImult/dVgs", &CIgbtDevice::g8},
    {"GIIDS", "Conductance dImult/dVds", &CIgbtDevice::g9},
    {"GIIAE", "Conductance dImult/dVae", &CIgbtDevice::g10},
    {"GIIEB", "Conductance dImult/dVeb", &CIgbtDevice::g11},
    {"GITEB", "Conductance dItotal/dVeb", &CIgbtDevice::g12},
    {"GITBC", "Conductance dItotal/dVbc", &CIgbtDevice::g13},
    {"GITAE", "Conductance dItotal/dVae", &CIgbtDevice::g14},
    {"GCGS", "Gate-source capacitance conductance", &CIgbtDevice::outGcgs},
    {"GCDS", "Drain-source capacitance conductance", &CIgbtDevice::outGcds},
    {"GCDG", "Drain-gate capacitance conductance", &CIgbtDevice::outGcdg},
    {"GCEB", "Emitter-base capacitance conductance", &CIgbtDevice::outGceb},
    {"GCCEBC", "Collector-emitter capacitance conductance", &CIgbtDevice::outGccer},
    {"GCIBC", "Multiplication capacitance conductance", &CIgbtDevice::outGcmult},
    // Read by the voltage, capacitance and charge functions (VAE(Z1), CGS(Z1) ...).
    {"VGS", nullptr, &CIgbtDevice::outVgs},
    {"VDS", nullptr, &CIgbtDevice::outVds},
    {"VEB", nullptr, &CIgbtDevice::outVeb},
    {"VBC", nullptr, &CIgbtDevice::outVbc},
    {"VDG", nullptr, &CIgbtDevice::outVdg},
    {"VAE", nullptr, &CIgbtDevice::outVae},
    {"VES", nullptr, &CIgbtDevice::outVes},
    {"CGS", nullptr, &CIgbtDevice::outCgs},
    {"CDS", nullptr, &CIgbtDevice::outCds},
    {"CDG", nullptr, &CIgbtDevice::outCdg},
    {"CEB", nullptr, &CIgbtDevice::outCeb},
    {"CCER", nullptr, &CIgbtDevice::outCcer},
    {"CMULT", nullptr, &CIgbtDevice::outCmult},
    {"QGS", nullptr, &CIgbtDevice::outQgs},
    {"QDS", nullptr, &CIgbtDevice::outQds},
    {"QDG", nullptr, &CIgbtDevice::outQdg},
    {"QEB", nullptr, &CIgbtDevice::outQeb},
    {"QCER", nullptr, &CIgbtDevice::outQcer},
    {"QMULT", nullptr, &CIgbtDevice::outQmult},
};

constexpr CTerminalCurrentRow<CIgbtDevice> kIgbtCurrents[] = {
    {"IC", &CIgbtDevice::collectorRecord}, {"IG", &CIgbtDevice::gateRecord}, {"IE", &CIgbtDevice::emitterRecord},
    {"IQGS", &CIgbtDevice::iqgs},          {"IQDS", &CIgbtDevice::iqds},     {"IQDG", &CIgbtDevice::iqdg},
    {"IQEB", &CIgbtDevice::iqeb},          {"IQCER", &CIgbtDevice::iqcer},   {"IQMULT", &CIgbtDevice::iqmult},
    {"IBSS", &CIgbtDevice::ibss},          {"ICSS", &CIgbtDevice::icss},     {"IMULT", &CIgbtDevice::imult},
    {"IMOS", &CIgbtDevice::imos},          {"IT", &CIgbtDevice::it},
};

constexpr auto kIgbtListed = ListedOutputs<ListedOutputCount(kIgbtOutputs)>(kIgbtOutputs, kFamilyIgbt);

// The voltages of the controlling pairs as combinations of the five nodes (collector, gate, base,
// emitter, internal emitter): vgs, vds, veb, vae.
constexpr double kControl[4][5] = {
    {0, 1, 0, -1, 0},    // vgs = V(G) − V(K)
    {0, 0, 1, -1, 0},    // vds = V(B) − V(K)
    {0, 0, -1, 0, 1},    // veb = V(E) − V(B)
    {1, 0, 0, 0, -1},    // vae = V(A) − V(E)
};

// The linearised block of one load: for every node, the current into the device there and its
// derivatives by the four controlling voltages.
struct CIgbtBlock {
    double current[5] = {};
    double slope[5][4] = {};

    // A current from node `from` to node `to` through the device.
    void Add(int from, int to, const CIgbtValue& i)
    {
        current[from] += i.v;
        current[to] -= i.v;
        for (int k = 0; k < 4; ++k) {
            slope[from][k] += i.d[k];
            slope[to][k] -= i.d[k];
        }
    }
};

} // namespace

std::span<const DeviceOutputName> IgbtOutputNames()
{
    return kIgbtListed;
}

// ---- Instance values ----

int CIgbtDevice::TerminalNode(char pin) const
{
    switch (std::toupper(static_cast<unsigned char>(pin))) {
    case 'C': return collector;
    case 'G': return gate;
    case 'E': return emitter;
    default: return -1;
    }
}

CCurrentRecord* CIgbtDevice::TerminalCurrent(const char* name)
{
    return FindTerminalCurrent(*this, kIgbtCurrents, name);
}

double* CIgbtDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kIgbtOutputs, name);
}

int32_t CIgbtDevice::ExprFamily() const
{
    return kFamIgbt;
}

int CIgbtDevice::ChargeStateIndex(const char* name) const
{
    if (!name)
        return -1;
    const char* names[kIgbtStateCount] = {"QGS", "QDS", "QDG", "QEB", "QCER", "QMULT"};
    for (int k = 0; k < kIgbtStateCount; ++k)
        if (!std::strcmp(name, names[k]))
            return stateIndex + k * kStateLevels;
    return -1;
}

// ---- Family header ----

CIgbtDevice* CIgbtHeader::NewInstance()
{
    auto* igbt = new (std::nothrow) CIgbtDevice;
    if (igbt)
        AddDevice(igbt);
    return igbt;
}

int CIgbtHeader::AddNodePairs(CNodePairs& pairs)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CIgbtDevice&>(*item);
        // The collector reaches the base through the PNP's emitter junction and the base the emitter
        // through the 1e15-ohm resistance; the gate only through its capacitances.
        const int nodes[] = {d.collector, d.internalEmitter, d.base, d.emitter};
        pairs.AddAll(nodes, std::size(nodes), &d);
    }
    return 0;
}

int CIgbtHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CIgbtDevice&>(*item);
        const int nodes[5] = {d.collector, d.gate, d.base, d.emitter, d.internalEmitter};
        for (const int row : nodes)
            for (const int column : nodes)
                if (const int status = run.GetMatrixElement(row, column))
                    return status;
    }
    return kStatusOk;
}

void CIgbtHeader::TakeInitialConditions(const double* solution)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CIgbtDevice&>(*item);
        if (d.icGiven)
            continue;
        const double vk = solution ? solution[d.emitter] : 0.0;
        d.icVgs = solution ? solution[d.gate] - vk : 0.0;
        d.icVds = solution ? solution[d.base] - vk : 0.0;
        d.icVeb = solution ? solution[d.internalEmitter] - solution[d.base] : 0.0;
        d.icVae = solution ? solution[d.collector] - solution[d.internalEmitter] : 0.0;
    }
}

void CIgbtHeader::ShiftHistory(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CIgbtDevice&>(*item);
        d.acceptedVds = d.vds;
        d.acceptedVeb = d.veb;
    }
}

void CIgbtHeader::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* item = head; item; item = item->next, records += kIgbtStateRecord) {
        const auto& d = static_cast<const CIgbtDevice&>(*item);
        records[0] = d.acceptedVds;
        records[1] = d.acceptedVeb;
        records[2] = d.vgs;
        records[3] = d.vae;
    }
}

void CIgbtHeader::TakeStateRecords(CThread&, const double* records)
{
    for (CDeviceInstance* item = head; item; item = item->next, records += kIgbtStateRecord) {
        auto& d = static_cast<CIgbtDevice&>(*item);
        d.vds = d.acceptedVds = records[0];
        d.veb = d.acceptedVeb = records[1];
        d.vgs = records[2];
        d.vae = records[3];
    }
}

int CIgbtHeader::CheckModels(double /*celsius*/)
{
    CThread& run = *owner;
    int result = kStatusOk;
    std::vector<const CModel*> checked;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const CModel* model = item->model;
        if (!model || model->values.size() < static_cast<size_t>(kIgbtParamCount) ||
            std::find(checked.begin(), checked.end(), model) != checked.end())
            continue;
        checked.push_back(model);
        const struct {
            int index;
            const char* text;
        } checks[] = {
            {kIgbtAgd, nullptr},  {kIgbtArea, nullptr}, {kIgbtBvf, nullptr}, {kIgbtBvn, nullptr},
            {kIgbtCgs, nullptr},  {kIgbtCoxd, nullptr}, {kIgbtJsne, nullptr}, {kIgbtKf, nullptr},
            {kIgbtKp, nullptr},   {kIgbtMun, nullptr},  {kIgbtMup, nullptr}, {kIgbtWb, nullptr},
            {kIgbtNb, "NB=%g: the base doping must be positive."},
            {kIgbtTau, "TAU=%g: the ambipolar recombination lifetime must be positive."},
        };
        for (const auto& check : checks) {
            const double value = model->values[static_cast<size_t>(check.index)];
            if (value > 0)
                continue;
            char text[160];
            if (check.text)
                std::snprintf(text, sizeof text, check.text, value);
            else
                std::snprintf(text, sizeof text, "%s=%g Value must be greater than zero.",
                              IgbtRecords[static_cast<size_t>(check.index)].name, value);
            if (const int rc = ReportModelCheck(run, *model, true, text); rc != kStatusOk && result == kStatusOk)
                result = rc;
        }
    }
    return result;
}

int CIgbtHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* item = head; item; item = item->next)
        UpdateIgbtTemperature(*owner, static_cast<CIgbtDevice&>(*item), celsius);
    return kStatusOk;
}

void CIgbtHeader::UpdateIgbtTemperature(CThread& run, CIgbtDevice& d, double celsius)
{
    CModel* model = d.model;
    const bool usable = model && model->values.size() >= static_cast<size_t>(kIgbtParamCount);
    CIgbtParams p = usable ? IgbtParamsOf(*model) : CIgbtParams{};
    if (d.given & kGivenArea)
        p.area = d.area;
    if (d.given & kGivenWb)
        p.wb = d.wb;
    if (d.given & kGivenAgd)
        p.agd = d.agd;
    if (d.given & kGivenKp)
        p.kp = d.kp;
    if (d.given & kGivenTau)
        p.tau = d.tau;
    d.celsius = ModelDeviceTemperature(run, usable ? model : nullptr, celsius);
    d.constants = IgbtConstants(p, d.celsius + kCelsiusToKelvin);
    d.criticalVoltage = IgbtCriticalVoltage(d.constants);
}

int CIgbtHeader::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CIgbtDevice>(run, "CIgbtHeader::LoadDevices", *this,
                                       [&](CIgbtDevice& igbt) { return LoadIgbt(run, igbt); });
}

int CIgbtHeader::LoadIgbt(CThread& run, CIgbtDevice& d)
{
    const CLoadState& state = run.engine.setUp;
    if (!(d.constants.vth > 0))   // a load before any temperature update
        UpdateIgbtTemperature(run, d, run.temperature);
    const CIgbtConstants& k = d.constants;
    const int mode = run.iterationMode;
    const double* x = run.realSolution;

    double vgs = 0, vds = 0, veb = 0, vae = 0;
    int limited = 0;
    const JunctionStart start = JunctionStartOf(state, mode, d.off != 0);
    switch (start) {
    case JunctionStart::kInitialConditions:
        vgs = d.icVgs;
        vds = d.icVds;
        veb = d.icVeb;
        vae = d.icVae;
        break;
    case JunctionStart::kZero:
        break;
    case JunctionStart::kJunctionInit:
        // The MOSFET off and the PNP's emitter junction at its critical voltage: a start from which
        // the conducting and the blocking state are both reached.
        veb = d.criticalVoltage;
        break;
    case JunctionStart::kLastLoad:
        vgs = d.vgs;
        vds = d.vds;
        veb = d.veb;
        vae = d.vae;
        break;
    case JunctionStart::kSolution:
        vgs = x[d.gate] - x[d.emitter];
        vds = x[d.base] - x[d.emitter];
        veb = x[d.internalEmitter] - x[d.base];
        vae = x[d.collector] - x[d.internalEmitter];
        break;
    }
    const bool fromSolution = start == JunctionStart::kSolution;
    if (fromSolution) {
        // The internal base is a node of high impedance when the MOSFET is off: its Newton steps
        // are held as a MOSFET's drain-source steps, and the emitter junction's as a diode's.
        vds = LimitDrainSourceVoltage(vds, d.vds);
        veb = LimitJunctionVoltage(veb, d.veb, k.vth, d.criticalVoltage, &limited);
        // The voltage across the base resistance stays a fraction of a volt in every sensible
        // state; a Newton step that swings it further (the conductivity modulation makes the anode
        // current bilinear in vae and the stored charge) is cut to 0.1 V or the size of vae, and so
        // is a step that turns a forward-biased emitter junction off by more than 0.2 V.
        const double largestAnodeStep = std::max(0.1, std::fabs(d.vae));
        constexpr double largestTurnOff = 0.2;
        if (std::fabs(vae - d.vae) > largestAnodeStep) {
            vae = d.vae + (vae > d.vae ? largestAnodeStep : -largestAnodeStep);
            limited = 1;
        }
        if (d.veb > 0 && veb < d.veb - largestTurnOff) {
            veb = d.veb - largestTurnOff;
            limited = 1;
        }
        vgs = LimitFetVoltage(vgs, d.vgs, k.vt);
    }

    const CIgbtPoint p = IgbtEvaluate(k, vgs, vds, veb, vae);
    const double gmin = run.options.gmin;

    CIgbtBlock block;
    enum { A = kIgbtNodeCollector, G = kIgbtNodeGate, B = kIgbtNodeBase, K = kIgbtNodeEmitter, E = kIgbtNodeInternal };
    CIgbtValue imos = p.imos + CIgbtValue::Variable(vds, 1) * gmin;
    CIgbtValue ibss = p.ibss + CIgbtValue::Variable(veb, 2) * gmin;
    block.Add(B, K, imos);
    block.Add(B, K, p.imult);
    block.Add(A, E, p.it);
    block.Add(E, K, p.icss);
    block.Add(E, B, ibss);
    block.Add(B, K, CIgbtValue::Variable(vds, 1) * kBaseLeakConductance);

    // Charges: three functions of the bias; the emitter-base charge, which grows from the last
    // accepted point by the change with veb, at the present vbc, of Q and of the emitter
    // junction's depletion charge; the redistribution and multiplication charges, which grow by
    // Ccer·Δvbc and (M − 1)·Ccer·Δvbc with the mean of the capacitances at the accepted and at the
    // present point (the present point's alone would err by ½·ΔCcer·Δvbc a step, an error that
    // changes with the step's size: fed a step and its double in turn, the step estimate would
    // reject every second step). At the operating point and the first time point those two hold
    // what their capacitances hold at vbc, Ccer·vbc and (M − 1)·Ccer·vbc, as a capacitor's charge
    // does: the step estimate measures a charge's error against its size, and a charge grown from
    // zero would be held to RELTOL·CHGTOL, far below what the Newton iteration resolves of the
    // internal base (at rest the estimate would follow that noise down to no step at all).
    CIntegrationState& integration = run.engine.integration;
    std::vector<double>& charges = integration.charges;
    const size_t first = static_cast<size_t>(d.stateIndex);
    const bool haveStates = first + kIgbtStateCount * kStateLevels <= charges.size();
    const bool initialPoint = mode == kIterateInitialTransient;
    CIgbtValue q[kIgbtStateCount] = {p.qgs, p.qds, p.qdg, p.qeb, CIgbtValue(p.ccer.v * vds),
                                     CIgbtValue(p.multiplied.v * p.ccer.v * vds)};
    if (!initialPoint && !OpensFreshTransient(run) && IntegratesCharges(state)) {
        const CIgbtValue step = CIgbtValue::Variable(vds, 1) - d.acceptedVds;
        const double before = haveStates ? charges[first + kIgbtQcer * kStateLevels + 1] : 0.0;
        const double beforeMult = haveStates ? charges[first + kIgbtQmult * kStateLevels + 1] : 0.0;
        const CIgbtRedistribution acceptedCcer = IgbtRedistributionAt(k, d.acceptedVds, d.acceptedVeb);
        q[kIgbtQcer] = (p.ccer + acceptedCcer.ccer) * step * 0.5 + before;
        q[kIgbtQmult] = (p.multiplied * p.ccer + acceptedCcer.multiplied) * step * 0.5 + beforeMult;
        CIgbtValue accepted = IgbtEmitterBaseCharge(k, IgbtBaseAt(k, vds, d.acceptedVeb), d.acceptedVeb);
        accepted.d[2] = 0.0;   // at the accepted veb
        const double beforeEb = haveStates ? charges[first + kIgbtQeb * kStateLevels + 1] : 0.0;
        q[kIgbtQeb] = p.qeb - accepted + beforeEb;
    }
    // From where to where each charge's current flows.
    constexpr int kFrom[kIgbtStateCount] = {G, B, B, E, E, B};
    constexpr int kTo[kIgbtStateCount] = {K, K, G, B, K, K};
    double companion[kIgbtStateCount] = {};
    double chargeCurrent[kIgbtStateCount] = {};
    // A shooting period: the charges' own slopes, whose a0 parts the block carries.
    CPSSChargeList* chargeList = IntegratesCharges(state) ? run.PSSChargeList() : nullptr;
    CIgbtBlock chargeSlopes;
    if (EvaluatesCharges(state) && haveStates) {
        for (int s = 0; s < kIgbtStateCount; ++s)
            charges[first + static_cast<size_t>(s) * kStateLevels] = q[s].v;
        if (IntegratesCharges(state)) {
            for (int s = 0; s < kIgbtStateCount; ++s) {
                const int index = d.stateIndex + s * kStateLevels;
                const CChargeCompanion c = ChargeCompanion(integration, index, 1.0, initialPoint);
                companion[s] = c.conductance;
                chargeCurrent[s] = c.current;
                block.Add(kFrom[s], kTo[s], ChainOf(c.current, q[s], c.conductance));
                chargeSlopes.Add(kFrom[s], kTo[s], ChainOf(0.0, q[s], 1.0));
            }
        }
    }

    // Convergence: a limited step, or the anode current or the base current (of the PNP) off the
    // linear prediction of the last load. The currents of the charges are left out: at a short
    // step they are small differences of large terms, and the node voltages test them.
    if (fromSolution && state.loadFlag) {
        const double dv[4] = {vgs - d.vgs, vds - d.vds, veb - d.veb, vae - d.vae};
        double predictedAnode = d.lastAnode;
        double predictedBase = d.lastBase;
        for (int j = 0; j < 4; ++j) {
            predictedAnode += d.anodeSlope[j] * dv[j];
            predictedBase += d.baseSlope[j] * dv[j];
        }
        // The internal nodes belong to the device alone: at a converged point the currents that
        // meet there balance to the tolerance of the largest of them. (Their voltages are close to
        // the collector's, so that the node test alone would leave vae and veb, small differences
        // of large voltages, too loose.) Nor can they balance closer than the solution resolves
        // their voltages: each controlling voltage is a difference of two node voltages known to
        // some ulps of the larger, which the node's conductances (the charges' a0·C among them,
        // large at a short step) turn into a current; a tight RELTOL would otherwise ask for a
        // balance below that round-off.
        const double largest = std::max({std::fabs(p.it.v), std::fabs(p.icss.v), std::fabs(ibss.v), std::fabs(imos.v)});
        const double balance = run.options.reltol * largest + run.options.abstol;
        const double resolved[4] = {std::max(std::fabs(x[d.gate]), std::fabs(x[d.emitter])),
                                    std::max(std::fabs(x[d.base]), std::fabs(x[d.emitter])),
                                    std::max(std::fabs(x[d.internalEmitter]), std::fabs(x[d.base])),
                                    std::max(std::fabs(x[d.collector]), std::fabs(x[d.internalEmitter]))};
        const auto unbalanced = [&](int node) {
            double roundOff = 0.0;
            for (int k = 0; k < 4; ++k)
                roundOff += std::fabs(block.slope[node][k]) * resolved[k];
            return std::fabs(block.current[node]) > balance + kResolvedUlps * DBL_EPSILON * roundOff;
        };
        if (limited)
            ++run.newton.nonConvergenceCount;
        else if (unbalanced(B) || unbalanced(E))
            ++run.newton.nonConvergenceCount;
        else if (!run.CurrentNotConverged(&predictedAnode, &p.it.v))
            run.CurrentNotConverged(&predictedBase, &ibss.v);
    }
    d.lastAnode = p.it.v;
    d.lastBase = ibss.v;
    for (int j = 0; j < 4; ++j) {
        d.anodeSlope[j] = p.it.d[j];
        d.baseSlope[j] = ibss.d[j];
    }

    // Small-signal values and values for expressions.
    d.vgs = vgs;
    d.vds = vds;
    d.veb = veb;
    d.vae = vae;
    d.g1 = p.imos.d[0];
    d.g2 = p.imos.d[1] + gmin;
    d.g3 = p.ibss.d[2] + gmin;
    d.g4 = p.ibss.d[1];
    d.g5 = p.icss.d[2];
    d.g6 = p.icss.d[1];
    d.g7 = p.icss.d[3];
    d.g8 = p.imult.d[0];
    d.g9 = p.imult.d[1] + kBaseLeakConductance;
    d.g10 = p.imult.d[3];
    d.g11 = p.imult.d[2];
    d.g12 = p.it.d[2];
    d.g13 = p.it.d[1];
    d.g14 = p.it.d[3];
    d.c1 = p.qgs.d[0];
    d.c2 = p.qds.d[1];
    d.c3 = p.qdg.d[1];
    d.c4 = p.qeb.d[2];
    d.c5 = p.ccer.v;
    d.cmult = p.multiplied.v * p.ccer.v;
    d.outVgs = vgs;
    d.outVds = vds;
    d.outVeb = veb;
    d.outVbc = vds;
    d.outVdg = vds - vgs;
    d.outVae = vae;
    d.outVes = veb + vds;
    d.outCgs = d.c1;
    d.outCds = d.c2;
    d.outCdg = d.c3;
    d.outCeb = d.c4;
    d.outCcer = d.c5;
    d.outCmult = d.cmult;
    d.outQgs = q[kIgbtQgs].v;
    d.outQds = q[kIgbtQds].v;
    d.outQdg = q[kIgbtQdg].v;
    d.outQeb = q[kIgbtQeb].v;
    d.outQcer = q[kIgbtQcer].v;
    d.outQmult = q[kIgbtQmult].v;
    const double caps[kIgbtStateCount] = {d.c1, d.c2, d.c3, d.c4, d.c5, d.cmult};
    double* conductances[kIgbtStateCount] = {&d.outGcgs, &d.outGcds, &d.outGcdg, &d.outGceb, &d.outGccer, &d.outGcmult};
    for (int s = 0; s < kIgbtStateCount; ++s)
        *conductances[s] = companion[s] * caps[s];
    CCurrentRecord* chargeRecords[kIgbtStateCount] = {&d.iqgs, &d.iqds, &d.iqdg, &d.iqeb, &d.iqcer, &d.iqmult};
    for (int s = 0; s < kIgbtStateCount; ++s)
        chargeRecords[s]->present = CComplex{chargeCurrent[s], 0.0};
    d.ibss.present = CComplex{ibss.v, 0.0};
    d.icss.present = CComplex{p.icss.v, 0.0};
    d.imult.present = CComplex{p.imult.v, 0.0};
    d.imos.present = CComplex{imos.v, 0.0};
    d.it.present = CComplex{p.it.v, 0.0};
    d.collectorRecord.present = CComplex{block.current[A], 0.0};
    d.gateRecord.present = CComplex{block.current[G], 0.0};
    d.emitterRecord.present = CComplex{block.current[K], 0.0};
    // Power: the currents into the device times the node voltages (the internal nodes included).
    const double v[5] = {x[d.collector], x[d.gate], x[d.base], x[d.emitter], x[d.internalEmitter]};
    double dissipated = 0.0;
    for (int n = 0; n < 5; ++n)
        dissipated += block.current[n] * v[n];
    d.power->dissipated = dissipated;

    // Right-hand side and the 5×5 block in the order SetupDevices reserved it.
    std::vector<double>& rhs = run.engine.setUp.rhs;
    const int nodes[5] = {d.collector, d.gate, d.base, d.emitter, d.internalEmitter};
    const double vc[4] = {vgs, vds, veb, vae};
    for (int n = 0; n < 5; ++n) {
        double linear = block.current[n];
        for (int j = 0; j < 4; ++j)
            linear -= block.slope[n][j] * vc[j];
        rhs[static_cast<size_t>(nodes[n])] -= linear;
    }
    const auto nodeSlope = [](const CIgbtBlock& slopes, int n, int column) {
        double value = 0.0;
        for (int j = 0; j < 4; ++j)
            value += slopes.slope[n][j] * kControl[j][column];
        return value;
    };
    for (int n = 0; n < 5; ++n)
        for (int column = 0; column < 5; ++column)
            *run.NextElement() += nodeSlope(block, n, column);
    if (chargeList)
        for (int n = 0; n < 5; ++n)
            for (int column = 0; column < 5; ++column)
                if (const double value = nodeSlope(chargeSlopes, n, column); value != 0.0)
                    if (const int status = PSSChargeListAdd(chargeList, nodes[n] - 1, nodes[column] - 1, value))
                        return status;
    return kStatusOk;
}

// ---- Expansion ----

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == ',';
}

// Reads "[AREA=a] [WB=w] [AGD=a] [KP=k] [TAU=t] [OFF] [TEMP=t] [IC=vgs[,vae[,vds[,veb]]]]" in any order;
// 0, or 15055 after the reported error.
int ReadIgbtValue(CThread& run, CCirRecord* element, const std::string& source, CIgbtDevice& d)
{
    const std::string text = WithoutEnclosingParentheses(source);
    const char* p = text.c_str();
    struct Keyword {
        const char* name;
        double CIgbtDevice::*field;
        uint32_t bit;
    };
    const Keyword keywords[] = {
        {"AREA", &CIgbtDevice::area, kGivenArea}, {"WB", &CIgbtDevice::wb, kGivenWb},
        {"AGD", &CIgbtDevice::agd, kGivenAgd},    {"KP", &CIgbtDevice::kp, kGivenKp},
        {"TAU", &CIgbtDevice::tau, kGivenTau},
    };
    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            return kStatusOk;
        const char* start = p;
        std::string name;
        while (std::isalpha(static_cast<unsigned char>(*p)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
        const char* afterName = p;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (name == "OFF" && (IsBlank(*afterName) || !*afterName)) {
            d.off = 1;
            p = afterName;
            continue;
        }
        if (name.empty() || *p != '=')
            return ReportElementError(&run, element, kMsgExtraText, start);
        ++p;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (name == "IC") {
            double* targets[4] = {&d.icVgs, &d.icVae, &d.icVds, &d.icVeb};
            for (int i = 0; i < 4; ++i) {
                const std::string value = ReadItemText(p, true);
                if (value.empty()) {
                    if (i == 0)
                        return ReportElementError(&run, element, kMsgBadOptionValue, "IC");
                    break;
                }
                if (const int rc = EvaluateElementItem(run, element, "IC", value, targets[i]))
                    return rc;
                d.icGiven = i + 1;
                if (*p != ',')
                    break;
                ++p;
            }
            continue;
        }
        const std::string value = ReadItemText(p, true);
        if (name == "TEMP") {
            // The device temperature comes from the model.
            if (value.empty())
                return ReportElementError(&run, element, kMsgBadOptionValue, "TEMP");
            continue;
        }
        const Keyword* keyword = nullptr;
        for (const Keyword& candidate : keywords)
            if (name == candidate.name)
                keyword = &candidate;
        if (!keyword)
            return ReportElementError(&run, element, kMsgExtraText, start);
        if (value.empty())
            return ReportElementError(&run, element, kMsgBadOptionValue, keyword->name);
        if (const int rc = EvaluateElementItem(run, element, keyword->name, value, &(d.*(keyword->field))))
            return rc;
        d.given |= keyword->bit;
    }
}

} // namespace

int ExpandIgbt(CThread& run, CCirRecord& element)
{
    const int collector = ElementPinNode(run, element, 0);
    const int gate = ElementPinNode(run, element, 1);
    const int emitter = ElementPinNode(run, element, 2);
    if (collector < 0 || gate < 0 || emitter < 0)
        return ReportElementError(&run, &element, kMsgMissingNodes);
    int status = kStatusOk;
    const int index = run.FindComponentModel(&element, CirAttr(kAttrModel), kModelIgbt, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, kModelIgbt, index, &status);
    if (!model)
        return status;
    if (model->modelType != kModelIgbt)
        return RefuseUnsimulatedModel(run, element, *model);

    CIgbtDevice* igbt = run.deviceFamilies.igbt.NewInstance();
    if (!igbt)
        return kStatusOutOfMemory;
    igbt->model = model;
    igbt->element = &element;
    BindDeviceToElement(*igbt, element);
    if (const int rc = ReadIgbtValue(run, &element, ElementValueText(run, element), *igbt))
        return rc;
    // Instance values that the model would refuse are refused here too.
    const struct {
        const char* name;
        double value;
        uint32_t bit;
    } positive[] = {{"AREA", igbt->area, kGivenArea}, {"WB", igbt->wb, kGivenWb}, {"AGD", igbt->agd, kGivenAgd},
                    {"KP", igbt->kp, kGivenKp},       {"TAU", igbt->tau, kGivenTau}};
    for (const auto& item : positive)
        if ((igbt->given & item.bit) && !(item.value > 0))
            return ReportElementError(&run, &element, kMsgBadOptionValue, item.name);
    igbt->collector = collector;
    igbt->gate = gate;
    igbt->emitter = emitter;
    igbt->base = NewInternalNode(run, &element, "_BASE_INT", &status);
    if (igbt->base < 0)
        return status;
    igbt->internalEmitter = NewInternalNode(run, &element, "_EMIT_INT", &status);
    if (igbt->internalEmitter < 0)
        return status;
    return kStatusOk;
}

void InstallIgbtExpanders()
{
    SetComponentExpander(kCompIgbt, ExpandIgbt);
}
