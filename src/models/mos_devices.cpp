#include "models/mos_devices.h"

#include "models/bsim12_devices.h"
#include "models/bsim3_devices.h"
#include "models/bsim4_devices.h"

#include "cirdata/circuit_records.h"
#include "components/comp_kind_rows.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/kit_devices.h"
#include "models/ekv_devices.h"
#include "solver/nonconvergence_table.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "models/instance_params.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "netlist/space_scan.h"
#include "support/math_error.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "run/value_eval.h"
#include "support/wait_dialog.h"
#include "expr/expr_symbols.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr double kMaxForwardCoefficient = 0.95;   // FC
constexpr double kMinJunctionPotential = 0.1;      // PB, PBSW

double& Slot(CModel& model, int index)
{
    return model.values[static_cast<size_t>(index)];
}

bool Given(const CModel& model, int index)
{
    return model.values[static_cast<size_t>(index)] != NOT_GIVEN;
}

// Model checks on given values only: a value not given keeps meaning "not given".
void CeilingIfGiven(CModel& model, int index, double bound)
{
    if (Given(model, index) && Slot(model, index) > bound)
        Slot(model, index) = bound;
}
void FloorIfGiven(CModel& model, int index, double bound)
{
    if (Given(model, index) && Slot(model, index) < bound)
        Slot(model, index) = bound;
}
void NotGivenUnlessPositive(CModel& model, int index)
{
    if (Given(model, index) && !(Slot(model, index) > 0))
        Slot(model, index) = NOT_GIVEN;
}

bool IsMosModelType(int type)
{
    return type == kModelNmos || type == kModelPmos;
}

// Stamp counts of one MOSFET: the channel block between the internal nodes, and four elements per
// terminal that has a series resistance.
constexpr int kCoreStamps = 16;
constexpr int kSeriesStamps = 4;

void StampSeries(CLoadState& state, double conductance)
{
    if (double* const* e = TakeElements(state, kSeriesStamps)) {
        *e[0] += conductance;
        *e[1] -= conductance;
        *e[2] -= conductance;
        *e[3] += conductance;
    }
}

} // namespace

// ---- Instance ----

int CMosDevice::TerminalNode(char pin) const
{
    switch (std::toupper(static_cast<unsigned char>(pin))) {
    case 'G': return gate;
    case 'D': return drain;
    case 'S': return source;
    case 'B': return bulk;
    default: return -1;
    }
}

CCurrentRecord* CMosDevice::TerminalCurrent(const char* name)
{
    if (!name)
        return nullptr;
    static const char* const names[4] = {"IG", "ID", "IS", "IB"};
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(name, names[i]) == 0)
            return &terminalCurrents[i];
    return nullptr;
}

namespace {

// The values of the last load; the capacitances answer the capacitance functions (CGS(M1)). The
// family takes names in either case.
constexpr COutputRow<CMosfetDevice> kMosfetOutputs[] = {
    {"MODE", "Operating mode (1 normal, -1 drain and source swapped)", &CMosfetDevice::mode},
    {"VDSAT", "Saturation voltage", &CMosfetDevice::vdsat},
    {"VON", "Turn-on voltage", &CMosfetDevice::von},
    {"VTO", "Threshold voltage", &CMosfetDevice::vt0},
    {"ID1", "Drain current", &CMosfetDevice::id1},
    {"IBS", "Bulk-source junction current", &CMosfetDevice::cbs},
    {"IBD", "Bulk-drain junction current", &CMosfetDevice::cbd},
    {"GM", "Transconductance", &CMosfetDevice::gm},
    {"GDS", "Output conductance", &CMosfetDevice::gds},
    {"GMBS", "Bulk transconductance", &CMosfetDevice::gmbs},
    {"GBD", "Bulk-drain junction conductance", &CMosfetDevice::gbd},
    {"GBS", "Bulk-source junction conductance", &CMosfetDevice::gbs},
    {"CGS", nullptr, &CMosfetDevice::capgs},
    {"CGD", nullptr, &CMosfetDevice::capgd},
    {"CGB", nullptr, &CMosfetDevice::capgb},
    {"CBD", nullptr, &CMosfetDevice::capbd},
    {"CBS", nullptr, &CMosfetDevice::capbs},
};

constexpr auto kMosfetListed = ListedOutputs<ListedOutputCount(kMosfetOutputs)>(kMosfetOutputs, kFamilyMosfet);

} // namespace

std::span<const DeviceOutputName> MosfetOutputNames()
{
    return kMosfetListed;
}

double* CMosfetDevice::OutputValue(const char* name)
{
    return FindOutput(*this, kMosfetOutputs, name, NameMatch::kIgnoreCase);
}

int32_t CMosfetDevice::ExprFamily() const
{
    return level == 3 ? kFamMosLevel3 : level == 2 ? kFamMosLevel2 : kFamMosLevel1;
}

int CMosDevice::ChargeStateIndex(const char* name) const
{
    if (!name)
        return -1;
    static const struct {
        const char* names[2];
        int state;
    } charges[] = {
        {{"QGS", "QSG"}, kMosQgs}, {{"QGD", "QDG"}, kMosQgd}, {{"QGB", "QBG"}, kMosQgb},
        {{"QBD", "QDB"}, kMosQbd}, {{"QBS", "QSB"}, kMosQbs},
    };
    for (const auto& charge : charges)
        if (strcasecmp(name, charge.names[0]) == 0 || strcasecmp(name, charge.names[1]) == 0)
            return stateIndex + charge.state * kStateLevels;
    return -1;
}

// ---- Family header ----

CMosfetDevice* CMosfetHeader::NewInstance()
{
    sharedModels_.clear();
    auto* device = new (std::nothrow) CMosfetDevice;
    if (device)
        AddDevice(device);
    return device;
}

int CMosfetHeader::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CMosfetDevice*>(item);
        const int series[4][2] = {{d.drain, d.drainPrime}, {d.source, d.sourcePrime},
                                  {d.gate, d.gatePrime},   {d.bulk, d.bulkPrime}};
        for (const auto& pair : series)
            if (pair[0] != pair[1])
                if (const int status = run.ReserveConductance(pair[0], pair[1], pair[0], pair[1]))
                    return status;
        const int g = d.gatePrime, b = d.bulkPrime, dp = d.drainPrime, sp = d.sourcePrime;
        const int core[kCoreStamps][2] = {
            {g, g}, {b, b}, {dp, dp}, {sp, sp}, {g, b},  {g, dp},  {g, sp},  {b, dp},
            {b, sp}, {dp, sp}, {dp, g}, {dp, b}, {b, g}, {sp, g}, {sp, b}, {sp, dp},
        };
        if (const int status = ReserveMatrixElements(run, core))
            return status;
    }
    return 0;
}

void CMosfetHeader::TakeInitialConditions(const double* solution)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CMosfetDevice*>(item);
        TakeTerminalInitialConditions(d, d.line.Given(kMosLineIc), d.line, solution);
    }
}

int CMosfetHeader::LoadDevices()
{
    CThread& run = *owner;
    const bool freshTransient = OpensFreshTransient(run);
    return LoadEachDevice<CMosfetDevice, std::exception>(
        run, "CMosfetHeader::LoadDevices", *this,
        [&](CMosfetDevice& d) { return LoadMosfet(run, d, freshTransient); });
}

bool MosStartVoltages(const CMosLevelDevice& d, const CMosElementValues& line, const CLoadState& state,
                      int iteration, double vto, CMosTerminalVoltages& v)
{
    if (iteration == kIterateSmallSignal) {
        v = {d.vgs, d.vds, d.vbs};
    } else if (iteration == kIterateInitialTransient && !state.uic) {
        v = {d.lastVgs, d.lastVds, d.lastVbs};
    } else if (!state.flags.solutionVoltages || (iteration == kIterateFixed && d.off)) {
        v = {};
        if (d.off)
            return true;
        v = {d.type * line.icVgs, d.type * line.icVds, d.type * line.icVbs};
        const bool uicStart = (iteration == kIterateInitialTransient && state.uic) || state.flags.transientOpWithUic;
        if (v.vds == 0 && v.vgs == 0 && v.vbs == 0 && !uicStart)
            v = {d.type * vto, 0.0, -1.0};
    } else {
        return false;
    }
    return true;
}

namespace {

// The body of TestMosConvergence, which the level 1 to 3 load takes inline (it runs at every load).
inline void MosConvergence(CThread& run, CDeviceInstance& device, int check, bool fromSolution, double predictedDrain,
                           double cd, double predictedBulk, double bulk)
{
    if (check) {
        ++run.newton.nonConvergenceCount;
        NoteNonConvergence(run, &device, kNcMosfetPnCheck, 0.0);
        return;
    }
    if (!fromSolution)
        return;
    const double reltol = run.options.reltol, abstol = run.options.abstol;
    if (std::fabs(predictedDrain - cd) >= reltol * std::max(std::fabs(predictedDrain), std::fabs(cd)) + abstol) {
        ++run.newton.nonConvergenceCount;
        NoteNonConvergence(run, &device, kNcMosfetDrainCurrent, predictedDrain);
    } else if (std::fabs(predictedBulk - bulk) > reltol * std::max(std::fabs(predictedBulk), std::fabs(bulk)) + abstol) {
        ++run.newton.nonConvergenceCount;
        NoteNonConvergence(run, &device, kNcMosfetBulkCurrent, predictedBulk);
    }
}

} // namespace

void TestMosConvergence(CThread& run, CDeviceInstance& device, int check, bool fromSolution, double predictedDrain,
                        double cd, double predictedBulk, double bulk)
{
    MosConvergence(run, device, check, fromSolution, predictedDrain, cd, predictedBulk, bulk);
}

namespace {

// The Meyer half-capacitances in the channel's mode (mode < 0: drain and source exchanged), von and
// vdsat as the channel gives them.
CMeyerCaps OrientedMeyer(double mode, double vgs, double vgd, double von, double vdsat, double phi, double oxideCap)
{
    const bool normal = mode > 0;
    CMeyerCaps caps =
        MeyerCapacitances(normal ? vgs : vgd, normal ? vgd : vgs, von, vdsat, phi, oxideCap);
    if (!normal)
        std::swap(caps.gs, caps.gd);
    return caps;
}

} // namespace

int CMosfetHeader::LoadMosfet(CThread& run, CMosfetDevice& d, bool freshTransient)
{
    CLoadState& state = run.engine.setUp;
    const CLoadFlags& flags = state.flags;
    if (!d.temperatureReady)
        UpdateDeviceTemperature(run, d, run.temperature);
    if (d.historyStamp != historyStamp_) {
        d.ShiftVoltages();
        d.lastMeyer = d.meyer;
        d.historyStamp = historyStamp_;
    }
    const CMosModel& model = *d.params;
    const CMosTemperature& t = *d.atTemperature;
    const double type = d.type;
    const double nvt = d.nvt;
    const double gmin = run.options.gmin;
    const int iteration = run.iterationMode;
    const bool transient = state.analysisMode == kAnalysisModeTransient;
    const double* solution = run.realSolution;
    CIntegrationState& integration = run.engine.integration;

    // Terminal voltages by iteration mode (device polarity).
    double vbs = 0, vgs = 0, vds = 0, vbd = 0;
    bool fromSolution = false;
    int check = 1;
    double predictedDrain = 0, predictedBulk = 0;
    bool bypassed = false;   // the operating point of the last load stands
    if (CMosTerminalVoltages start; MosStartVoltages(d, d.line, state, iteration, t.vto, start)) {
        vgs = start.vgs;
        vds = start.vds;
        vbs = start.vbs;
    } else {
        if (iteration == kIteratePredictor) {
            const CMosTerminalVoltages v = d.PredictVoltages(integration);
            vgs = v.vgs;
            vds = v.vds;
            vbs = v.vbs;
        } else {
            const CMosTerminalVoltages v = d.SolutionVoltages(solution);
            vgs = v.vgs;
            vds = v.vds;
            vbs = v.vbs;
        }
        fromSolution = iteration != kIteratePredictor;
        vbd = vbs - vds;
        double vgd = vgs - vds;
        // Linear predictions of the drain and bulk currents for the bypass and convergence tests
        // (neither looks at the predictor's voltages).
        if (fromSolution) {
            const double dvbs = vbs - d.vbs, dvbd = vbd - d.vbd, dvgs = vgs - d.vgs, dvds = vds - d.vds;
            const double dvgd = vgd - (d.vgs - d.vds);
            predictedDrain = d.mode >= 0 ? d.cd - d.gbd * dvbd + d.gmbs * dvbs + d.gm * dvgs + d.gds * dvds
                                         : d.cd - (d.gbd - d.gmbs) * dvbd - d.gm * dvgd + d.gds * dvds;
            predictedBulk = d.cbs + d.cbd + d.gbd * dvbd + d.gbs * dvbs;
        }

        // Bypass: when the voltages and both predicted currents lie within the bypass tolerance
        // (RELTOL/1000) of the last load, that load's operating point stands and the device is not
        // evaluated again.
        if (run.newton.bypass && fromSolution) {
            const CDerivedTolerances& tolerance = state.tolerances;
            auto near = [&](double now, double before) {
                return std::fabs(now - before) < tolerance.bypass * std::max(std::fabs(now), std::fabs(before)) +
                                                     run.options.vntol;
            };
            const double bulk = d.cbs + d.cbd;
            bypassed = near(vbs, d.vbs) && near(vbd, d.vbd) && near(vgs, d.vgs) && near(vds, d.vds) &&
                       std::fabs(predictedDrain - d.cd) <
                           tolerance.bypass * std::max(std::fabs(predictedDrain), std::fabs(d.cd)) + run.options.abstol &&
                       std::fabs(predictedBulk - bulk) <
                           tolerance.bypass * (std::max(std::fabs(predictedBulk), std::fabs(bulk)) + run.options.abstol);
        }
        if (bypassed) {
            vbs = d.vbs;
            vgs = d.vgs;
            vds = d.vds;
            check = 0;
        } else {
            // Newton-step limiting: gate first (by the threshold), then drain-source, then the
            // forward-biased junction.
            CMosTerminalVoltages step{vgs, vds, vbs};
            LimitMosfetStep(step, {d.vgs, d.vds, d.vbs}, type * d.von, nvt, d.sourceJunction.vcrit,
                            d.drainJunction.vcrit, &check);
            vgs = step.vgs;
            vds = step.vds;
            vbs = step.vbs;
        }
    }
    vbd = vbs - vds;
    const double vgd = vgs - vds;
    const double vgb = vgs - vbs;

    // Bulk junction currents.
    double gbs, cbs, gbd, cbd;
    if (bypassed) {
        gbs = d.gbs;
        cbs = d.cbs;
    } else if (vbs <= -3 * nvt) {
        gbs = gmin;
        cbs = gmin * vbs - d.sourceJunction.saturation;
    } else {
        const double e = vbs == 0 ? 1.0 : std::exp(std::min(vbs / nvt, 709.0));
        gbs = d.sourceJunction.saturation * e / nvt + gmin;
        cbs = d.sourceJunction.saturation * (e - 1) + gmin * vbs;
    }
    if (bypassed) {
        gbd = d.gbd;
        cbd = d.cbd;
    } else if (vbd <= -3 * nvt) {
        gbd = gmin;
        cbd = gmin * vbd - d.drainJunction.saturation;
    } else {
        const double e = vbd == 0 ? 1.0 : std::exp(std::min(vbd / nvt, 709.0));
        gbd = d.drainJunction.saturation * e / nvt + gmin;
        cbd = d.drainJunction.saturation * (e - 1) + gmin * vbd;
    }

    // Channel, in normal mode or with drain and source exchanged.
    const double mode = bypassed ? d.mode : vds >= 0 ? 1.0 : -1.0;
    using ChannelFunction = CMosChannel (*)(const CMosModel&, const CMosTemperature&, const CMosGeometry&, double,
                                            double, double);
    const ChannelFunction evaluate = d.level == 3 ? MosChannelLevel3 : d.level == 2 ? MosChannelLevel2 : MosChannelLevel1;
    CMosChannel channel;
    if (bypassed) {
        channel.id = d.id1;
        channel.gm = d.gm;
        channel.gds = d.gds;
        channel.gmbs = d.gmbs;
        channel.von = type * d.von;
        channel.vdsat = type * d.vdsat;
    } else {
        channel = mode > 0 ? evaluate(model, t, d.geometry, vgs, vds, vbs) : evaluate(model, t, d.geometry, vgd, -vds, vbd);
    }
    const double cdrain = channel.id;
    double gm = channel.gm, gds = channel.gds, gmbs = channel.gmbs;

    // Charges and their companion models.
    const size_t base = static_cast<size_t>(d.stateIndex);
    const bool statesReady = base + kMosStateCount * kStateLevels <= integration.charges.size();
    double gcgs = 0, gcgd = 0, gcgb = 0, ceqgs = 0, ceqgd = 0, ceqgb = 0;
    double iqgs = 0, iqgd = 0, iqgb = 0;
    double capbd = 0, capbs = 0;
    double cbdTotal = cbd, cbsTotal = cbs, gbdTotal = gbd, gbsTotal = gbs;
    if (flags.capacitanceComputation && statesReady) {
        std::vector<double>& q = integration.charges;
        std::vector<double>& iq = integration.currents;
        const size_t qbd = base + kMosQbd * kStateLevels, qbs = base + kMosQbs * kStateLevels;
        if (bypassed) {
            // The charges of the last load stay; only their companion models follow the step.
            capbd = d.capbd;
            capbs = d.capbs;
        } else {
            const CMosJunctionCharge bd = MosJunctionCharge(model, t, d.drainJunction, vbd);
            const CMosJunctionCharge bs = MosJunctionCharge(model, t, d.sourceJunction, vbs);
            q[qbd] = bd.charge + model.tt * cbd;
            q[qbs] = bs.charge + model.tt * cbs;
            capbd = bd.capacitance + model.tt * gbd;
            capbs = bs.capacitance + model.tt * gbs;
        }
        // A bypassed device keeps the companions its last load of this solve integrated: the charges
        // and the coefficients are the same (bypass starts at the third load of a solve).
        const bool initialPoint = iteration == kIterateInitialTransient;
        const bool keptCompanions = bypassed && !initialPoint;
        auto companion = [&](size_t s, double capacitance) {
            return keptCompanions ? KeptChargeCompanion(integration, static_cast<int>(s), capacitance)
                                  : ChargeCompanion(integration, static_cast<int>(s), capacitance, initialPoint);
        };
        if (transient) {
            const CChargeCompanion bdCompanion = companion(qbd, capbd);
            const CChargeCompanion bsCompanion = companion(qbs, capbs);
            gbdTotal += bdCompanion.conductance;
            cbdTotal += bdCompanion.current;
            gbsTotal += bsCompanion.conductance;
            cbsTotal += bsCompanion.current;
        }

        // Meyer gate capacitances: the present half-values plus those of the last accepted point
        // (twice the present ones at the operating point), with the overlaps.
        if (!bypassed)
            d.meyer = OrientedMeyer(mode, vgs, vgd, channel.von, channel.vdsat, t.phi, d.geometry.oxideCap);
        const CMeyerCaps& last = transient ? d.lastMeyer : d.meyer;
        const double capgs = d.meyer.gs + last.gs + d.cgso;
        const double capgd = d.meyer.gd + last.gd + d.cgdo;
        const double capgb = d.meyer.gb + last.gb + d.cgbo;
        const size_t sgs = base + kMosQgs * kStateLevels, sgd = base + kMosQgd * kStateLevels,
                     sgb = base + kMosQgb * kStateLevels;
        // The charges the previous load of this time point predicts at the new voltages (its
        // linearisation: charge plus capacitance times the change), for the convergence test below.
        const bool testGateCharges = transient && iteration == kIterateFloating && fromSolution && !bypassed;
        double predictedGate[3] = {};
        if (testGateCharges) {
            predictedGate[0] = q[sgs] + d.capgs * (vgs - d.vgs);
            predictedGate[1] = q[sgd] + d.capgd * (vgd - (d.vgs - d.vds));
            predictedGate[2] = q[sgb] + d.capgb * (vgb - (d.vgs - d.vbs));
        }
        d.capgs = capgs;
        d.capgd = capgd;
        d.capgb = capgb;
        if (bypassed) {
            // The gate charges of the last load stay.
        } else if (!transient || freshTransient) {
            q[sgs] = vgs * capgs;
            q[sgd] = vgd * capgd;
            q[sgb] = vgb * capgb;
        } else if (iteration == kIterateInitialTransient) {
            q[sgs + 1] = q[sgs];
            q[sgd + 1] = q[sgd];
            q[sgb + 1] = q[sgb];
            iq[sgs] = iq[sgd] = iq[sgb] = 0;
        } else {
            // The predictor's charges too follow the capacitances at its extrapolated voltages:
            // extrapolated charges would disagree with them wherever the capacitances bend, and
            // the gate-charge test below would then cost an iteration at every such point.
            q[sgs] = (vgs - d.lastVgs) * capgs + q[sgs + 1];
            q[sgd] = (vgd - (d.lastVgs - d.lastVds)) * capgd + q[sgd + 1];
            q[sgb] = (vgb - (d.lastVgs - d.lastVbs)) * capgb + q[sgb + 1];
        }
        if (transient && iteration != kIterateInitialTransient) {
            auto integrate = [&](double cap, size_t s, double v, double* g, double* ceq, double* current) {
                if (cap == 0) {
                    iq[s] = 0;
                    return;
                }
                if (keptCompanions) {
                    const CChargeCompanion kept = KeptChargeCompanion(integration, static_cast<int>(s), cap);
                    *g = kept.conductance;
                    *current = kept.current;
                } else {
                    run.IntegrateStateCurrent(g, cap, static_cast<int>(s));
                    *current = iq[s];
                }
                *ceq = *current - *g * v;
            };
            integrate(capgs, sgs, vgs, &gcgs, &ceqgs, &iqgs);
            integrate(capgd, sgd, vgd, &gcgd, &ceqgd, &iqgd);
            integrate(capgb, sgb, vgb, &gcgb, &ceqgb, &iqgb);
        }
        // A shooting period: the charge derivatives whose a0 parts the stamps below carry.
        if (transient) {
            run.StampPSSCharge(capbd, d.bulkPrime, d.drainPrime);
            run.StampPSSCharge(capbs, d.bulkPrime, d.sourcePrime);
            if (iteration != kIterateInitialTransient) {
                run.StampPSSCharge(capgs, d.gatePrime, d.sourcePrime);
                run.StampPSSCharge(capgd, d.gatePrime, d.drainPrime);
                run.StampPSSCharge(capgb, d.gatePrime, d.bulkPrime);
            }
        }
        // Meyer's capacitances change with the voltages, which their companion conductance leaves
        // out: the new charges can lie well off the previous linearisation while no current test
        // notices (in cut-off the channel and junction currents barely move). Such a charge is not
        // converged when the gate would have to move beyond the voltage tolerance (RELTOL, VNTOL) of
        // its node for the linearisation to reach it.
        if (testGateCharges && state.loadFlag) {
            const double caps[3] = {capgs, capgd, capgb};
            const size_t states[3] = {sgs, sgd, sgb};
            const double gate = solution[d.gatePrime];
            for (int i = 0; i < 3; ++i) {
                if (caps[i] <= 0)
                    continue;
                const double reached = gate + (q[states[i]] - predictedGate[i]) / caps[i];
                if (run.VoltageNotConverged(&reached, &gate)) {
                    NoteNonConvergence(run, &d, kNcCapacitorCharge, q[states[i]]);
                    break;
                }
            }
        }
    }

    // Convergence test.
    const double cd = mode * cdrain - cbd;
    if (state.loadFlag && !bypassed && !(d.off && iteration == kIterateFixed) && iteration != kIterateSmallSignal) {
        MosConvergence(run, d, check, fromSolution, predictedDrain, cd, predictedBulk, cbs + cbd);
    }

    // The operating point of this load.
    d.vbs = vbs;
    d.vbd = vbd;
    d.vgs = vgs;
    d.vds = vds;
    d.mode = mode;
    d.von = type * channel.von;
    d.vdsat = type * channel.vdsat;
    d.cd = cd;
    d.cbs = cbs;
    d.cbd = cbd;
    d.gm = gm;
    d.gds = gds;
    d.gmbs = gmbs;
    d.gbd = gbd;
    d.gbs = gbs;
    d.capbd = capbd;
    d.capbs = capbs;
    d.id1 = cdrain;

    // Right-hand side.
    const double gshunt = d.shuntConductance;
    const double ceqbs = type * (cbsTotal - gbsTotal * vbs);
    const double ceqbd = type * (cbdTotal - gbdTotal * vbd);
    const double xnrm = mode > 0 ? 1.0 : 0.0, xrev = 1.0 - xnrm;
    const double cdreq = mode > 0 ? type * (cdrain - gds * vds - gm * vgs - gmbs * vbs)
                                  : -type * (cdrain + gds * vds - gm * vgd - gmbs * vbd);
    std::vector<double>& rhs = state.rhs;
    rhs[static_cast<size_t>(d.gatePrime)] -= type * (ceqgs + ceqgb + ceqgd);
    rhs[static_cast<size_t>(d.bulkPrime)] -= ceqbs + ceqbd - type * ceqgb;
    rhs[static_cast<size_t>(d.drainPrime)] += ceqbd - cdreq + type * ceqgd;
    rhs[static_cast<size_t>(d.sourcePrime)] += cdreq + ceqbs + type * ceqgs;

    // Stamps in the order SetupDevices reserved them.
    if (d.drain != d.drainPrime)
        StampSeries(state, d.drainConductance);
    if (d.source != d.sourcePrime)
        StampSeries(state, d.sourceConductance);
    if (d.gate != d.gatePrime)
        StampSeries(state, d.gateConductance);
    if (d.bulk != d.bulkPrime)
        StampSeries(state, d.bulkConductance);
    if (double* const* e = TakeElements(state, kCoreStamps)) {
        const double sign = xnrm - xrev;
        *e[0] += gcgd + gcgs + gcgb;
        *e[1] += gbdTotal + gbsTotal + gcgb;
        *e[2] += gds + gbdTotal + xrev * (gm + gmbs) + gcgd + gshunt;
        *e[3] += gds + gbsTotal + xnrm * (gm + gmbs) + gcgs + gshunt;
        *e[4] -= gcgb;
        *e[5] -= gcgd;
        *e[6] -= gcgs;
        *e[7] -= gbdTotal;
        *e[8] -= gbsTotal;
        *e[9] += -gds - xnrm * (gm + gmbs) - gshunt;
        *e[10] += sign * gm - gcgd;
        *e[11] += -gbdTotal + sign * gmbs;
        *e[12] -= gcgb;
        *e[13] += -sign * gm - gcgs;
        *e[14] += -gbsTotal - sign * gmbs;
        *e[15] += -gds - xrev * (gm + gmbs) - gshunt;
    }

    // Terminal currents into the device (node polarity) and the dissipated power, for what reads
    // them: an expression (the device's mark), the capture load after an operating point (the
    // operating-point report) and the device's own power record (the losses of its series
    // resistances are those currents' I²/g). A bypassed device keeps those of its last evaluation.
    if (bypassed)
        return 0;
    if (!(d.markA & (kMarkTerminalCurrents | kMarkCapture)) && iteration != kIterateSmallSignal && !d.ownsPowers)
        return 0;
    const double gateCurrent = type * (iqgs + iqgd + iqgb);
    const double drainCurrent = type * (mode * cdrain - cbdTotal - iqgd + gshunt * vds);
    const double bulkCurrent = type * (cbsTotal + cbdTotal - iqgb);
    const double sourceCurrent = -(gateCurrent + drainCurrent + bulkCurrent);
    d.terminalCurrents[0].present = CComplex{gateCurrent, 0.0};
    d.terminalCurrents[1].present = CComplex{drainCurrent, 0.0};
    d.terminalCurrents[2].present = CComplex{sourceCurrent, 0.0};
    d.terminalCurrents[3].present = CComplex{bulkCurrent, 0.0};
    double power = std::fabs(vds * cdrain) + gshunt * vds * vds + std::fabs(cbs * vbs) + std::fabs(cbd * vbd);
    const double seriesCurrents[4][2] = {{drainCurrent, d.drainConductance},
                                         {sourceCurrent, d.sourceConductance},
                                         {gateCurrent, d.gateConductance},
                                         {bulkCurrent, d.bulkConductance}};
    for (const auto& series : seriesCurrents)
        if (series[1] != 0)
            power += series[0] * series[0] / series[1];
    d.power->dissipated = power;
    return 0;
}

void CMosfetHeader::ShiftHistory(CThread&)
{
    ++historyStamp_;
}

void CMosfetHeader::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* item = head; item; item = item->next, records += kMosStateRecord) {
        const auto& d = *static_cast<const CMosfetDevice*>(item);
        // A device takes the last accepted point into its history at its next load: one that still
        // owes it gives the history as that load would make it.
        if (d.historyStamp == historyStamp_) {
            d.PutHistory(records);
            continue;
        }
        const double record[kMosStateRecord] = {d.vgs, d.vds, d.vbs, d.lastVgs, d.lastVds, d.lastVbs, d.von, d.vdsat};
        std::copy(std::begin(record), std::end(record), records);
    }
}

void CMosfetHeader::TakeStateRecords(CThread& run, const double* records)
{
    for (CDeviceInstance* item = head; item; item = item->next, records += kMosStateRecord) {
        auto& d = *static_cast<CMosfetDevice*>(item);
        if (!d.temperatureReady)
            UpdateDeviceTemperature(run, d, run.temperature);
        d.TakeHistory(records);
        // The Meyer capacitances of the last accepted point, both as the present and the last ones:
        // the next load's charges start from them.
        d.meyer = OrientedMeyer(d.mode, d.vgs, d.vgs - d.vds, d.type * d.von, d.type * d.vdsat, d.atTemperature->phi,
                                d.geometry.oxideCap);
        d.lastMeyer = d.meyer;
        d.historyStamp = historyStamp_;
    }
}

int CMosfetHeader::CheckModels(double /*celsius*/)
{
    std::vector<CModel*> checked;
    for (CDeviceInstance* item = head; item; item = item->next) {
        CModel* model = item->model;
        if (!model || model->values.size() < static_cast<size_t>(kMosValueCount) ||
            std::find(checked.begin(), checked.end(), model) != checked.end())
            continue;
        checked.push_back(model);
        CeilingIfGiven(*model, kMosFc, kMaxForwardCoefficient);
        FloorIfGiven(*model, kMosPb, kMinJunctionPotential);
        FloorIfGiven(*model, kMosPbsw, kMinJunctionPotential);
        for (const int index : {kMosRd, kMosRs, kMosRg, kMosRb, kMosRds, kMosRsh})
            FloorIfGiven(*model, index, 0.0);
        for (const int index : {kMosTox, kMosNsub, kMosUo, kMosN, kMosPhi})
            NotGivenUnlessPositive(*model, index);
    }
    return 0;
}

int CMosfetHeader::UpdateTemperature(double celsius)
{
    sharedModels_.clear();
    for (CDeviceInstance* item = head; item; item = item->next)
        UpdateDeviceTemperature(*owner, *static_cast<CMosfetDevice*>(item), celsius);
    return 0;
}

CMosfetHeader::CSharedModel& CMosfetHeader::SharedModel(const CModel* model, double type, double nominalKelvin)
{
    for (CSharedModel& shared : sharedModels_)
        if (shared.model == model && shared.type == type && shared.nominalKelvin == nominalKelvin)
            return shared;
    auto values = std::make_shared<CMosModel>(model ? MosModelOf(*model, type, nominalKelvin) : CMosModel{});
    values->type = type;
    return sharedModels_.emplace_back(CSharedModel{model, type, nominalKelvin, values, {}});
}

std::shared_ptr<const CMosTemperature> CMosfetHeader::SharedTemperature(CSharedModel& shared, double kelvin)
{
    for (const auto& [at, temperature] : shared.atTemperatures)
        if (at == kelvin)
            return temperature;
    auto temperature = std::make_shared<CMosTemperature>(MosAtTemperature(*shared.values, kelvin, shared.nominalKelvin));
    shared.atTemperatures.emplace_back(kelvin, temperature);
    return temperature;
}

void CMosfetHeader::UpdateDeviceTemperature(CThread& run, CMosfetDevice& d, double celsius)
{
    CModel* model = d.model;
    const bool usable = model && model->values.size() >= static_cast<size_t>(kMosValueCount);
    const double deviceCelsius = ModelDeviceTemperature(run, usable ? model : nullptr, celsius);
    const double nominalKelvin = ModelNominalTemperature(run, usable ? model : nullptr) + kCelsiusToKelvin;
    const double kelvin = deviceCelsius + kCelsiusToKelvin;
    CSharedModel& shared = SharedModel(usable ? model : nullptr, d.type, nominalKelvin);
    d.params = shared.values;
    const CMosModel& p = *d.params;
    d.level = p.level;
    d.atTemperature = SharedTemperature(shared, kelvin);
    const CMosTemperature& t = *d.atTemperature;

    // Size: the element's L and W, else the model's, else the .OPTIONS defaults DEFL and DEFW.
    const double l = d.line.l > 0 ? d.line.l : p.defaultL > 0 ? p.defaultL : run.options.defl;
    const double w = d.line.w > 0 ? d.line.w : p.defaultW > 0 ? p.defaultW : run.options.defw;
    const double m = d.line.m;
    CMosGeometry& g = d.geometry;
    g.multiplier = m;
    g.leff = l - 2 * p.ld;
    g.weff = p.level == 3 ? w - 2 * p.wd : w;
    if (!(g.leff > 0))
        g.leff = l;
    if (!(g.weff > 0))
        g.weff = w;
    g.beta = t.kp * m * g.weff / g.leff;
    g.oxideCap = p.oxideCapFactor * g.leff * g.weff * m;
    MosSizeTerms(p, g);
    d.cgso = p.cgso * m * w;
    d.cgdo = p.cgdo * m * w;
    d.cgbo = p.cgbo * m * g.leff;
    d.vt0 = t.vto;

    // Series conductances: RD/RS, else the sheet resistance times the squares.
    auto conductance = [](double r) { return r > 0 ? 1.0 / r : 0.0; };
    d.drainConductance = m * (p.rd > 0 ? conductance(p.rd) : conductance(p.rsh * d.line.nrd));
    d.sourceConductance = m * (p.rs > 0 ? conductance(p.rs) : conductance(p.rsh * d.line.nrs));
    d.gateConductance = m * (p.rg > 0 ? conductance(p.rg) : conductance(p.rsh * d.line.nrg));
    d.bulkConductance = m * (p.rb > 0 ? conductance(p.rb) : conductance(p.rsh * d.line.nrb));
    d.shuntConductance = m * conductance(p.rds);

    // Bulk junctions.
    d.nvt = p.n * t.vt;
    const bool densities = t.js != 0 && d.line.ad != 0 && d.line.as != 0;
    constexpr double root2 = 1.4142135623730951;
    auto junction = [&](double area, double perimeter, bool capacitanceGiven, double capacitance) {
        CMosJunction j;
        j.saturation = densities ? m * (t.js * area + t.jsw * perimeter) : m * t.is;
        j.vcrit = j.saturation > 0 ? t.vt * std::log(t.vt / (root2 * j.saturation)) : 0.7;
        j.bottom = capacitanceGiven ? capacitance * m : p.cjGiven ? t.cj * area * m : 0.0;
        j.sidewall = p.cjswGiven ? t.cjsw * perimeter * m : 0.0;
        return j;
    };
    d.drainJunction = junction(d.line.ad, d.line.pd, p.cbdGiven, t.cbd);
    d.sourceJunction = junction(d.line.as, d.line.ps, p.cbsGiven, t.cbs);
    d.temperatureReady = true;
    // The history of another run's temperature does not carry over (the Meyer capacitances take
    // the shift they may still owe).
    if (d.historyStamp != historyStamp_)
        d.lastMeyer = d.meyer;
    d.lastVgs = d.lastVbs = d.lastVds = d.backVgs = d.backVbs = d.backVds = 0;
    d.historyStamp = historyStamp_;

    if (usable) {
        Slot(*model, kMosSlotCelsius) = deviceCelsius;
        Slot(*model, kMosSlotVto) = t.vto;
        Slot(*model, kMosSlotPhi) = t.phi;
        Slot(*model, kMosSlotKp) = t.kp;
    }
}

// ---- Expansion ----

// The value token of "L=" (letter 'L') or "W=" in a MOSFET's value text: the letter at the start
// or after a blank, followed by blanks or '=' (L1=1u is no length), then one value token of the
// part's level; empty when the text has none.
std::string DimensionToken(CThread& run, const CCirRecord& element, const std::string& text, char letter)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != letter || (at > 0 && !blank(text[at - 1])))
            continue;
        size_t p = at + 1;
        if (p < text.size() && !blank(text[p]) && text[p] != '=')
            continue;
        while (p < text.size() && blank(text[p]))
            ++p;
        if (p >= text.size() || text[p] != '=')
            continue;
        std::string token(text.size() - p + 1, '\0');
        ScanToken(&run, text.c_str() + p + 1, element.level, token.data(), static_cast<int>(token.size()),
                  kScanExpression | kScanStopAtTokenEnd);
        token.resize(std::strlen(token.c_str()));
        const size_t first = token.find_first_not_of(" \t");
        return first == std::string::npos ? std::string() : token.substr(first);
    }
    return {};
}

// A binned model set (NAME.1, NAME.2 ... of BSIM3 or BSIM4) chosen by the part's L= and W=: the
// model index of the bin that holds both, else -1 (a set that no bin of which holds them is
// reported with the bins' names, unless a model of the very name exists).
int FindMosBinnedModel(CThread& run, CCirRecord& element, int* status)
{
    *status = kStatusOk;
    // Only a part that names a binned set reads its length and width here.
    const std::vector<int> bins = run.BinnedModels(&element);
    if (bins.empty())
        return -1;
    const std::string text = UpperCopy(ElementValueText(run, element));
    const std::string lengthText = DimensionToken(run, element, text, 'L');
    const std::string widthText = DimensionToken(run, element, text, 'W');
    if (lengthText.empty() || widthText.empty())
        return -1;
    // A text that does not evaluate chooses no bin: the device's own reading reports it.
    const auto evaluate = [&run](const std::string& valueText, double& value) {
        char* message = nullptr;
        value = EvalValueErr(valueText.c_str(), &message, &run, false);
        const bool failed = message != nullptr;
        str_free(&message);
        return !failed;
    };
    double length = 0.0, width = 0.0;
    if (!evaluate(lengthText, length) || !evaluate(widthText, width))
        return -1;
    // The line's length and width are in the unit of SCALE; the bins' limits in metres.
    length *= run.options.scale;
    width *= run.options.scale;
    // A stepped length or width chooses the bin of its case.
    ApplySteppedLengthWidth(run, &element, length, width);
    std::vector<std::string> similar;
    const int index = run.FindBinnedModel(bins, length, width, similar);
    if (index >= 0)
        return index;
    // A model of the very name serves; else the bins that exist are named.
    const std::string name = UpperCopy(element.GetAttrValue(CirAttr(kAttrModel)).c_str());
    const int exact = run.FindModel(kModelNmos, element.GetLevel(), name.c_str(), status, false);
    if (exact >= 0 || *status != kStatusOk)
        return exact;
    WaitDialog(&run, 0, "NlE", static_cast<CCirObject*>(&element), &similar, kMsgBinnedModelMissing, name.c_str(),
               length, width);
    *status = kStatusAlreadyReported;
    return -1;
}

int ExpandMosfet(CThread& run, CCirRecord& element)
{
    // Drain, gate, source, bulk, and on the thermal rows the thermal pin.
    const bool thermal = element.compKind == kCompNmosT || element.compKind == kCompPmosT;
    int pins[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < (thermal ? 5 : 4); ++i) {
        pins[i] = ElementPinNode(run, element, i);
        if (pins[i] < 0)
            return ReportElementError(&run, &element, kMsgMissingNodes);
    }
    const int nodes[4] = {pins[0], pins[1], pins[2], pins[3]};
    int status = kStatusOk;
    int index = FindMosBinnedModel(run, element, &status);
    if (status != kStatusOk)
        return status;
    if (index < 0)
        index = run.FindComponentModel(&element, CirAttr(kAttrModel), kModelNmos, &status);
    if (status != kStatusOk)
        return status;
    CModel* model = run.ResolveModelDefault(&element, kModelNmos, index, &status);
    if (!model)
        return status;
    // The BSIM and EKV levels have families of their own: each family's expander takes the element
    // with its resolved model and its pins (drain, gate, source, bulk) from here. The compact-model
    // levels and the families not built yet are refused.
    // A thermal pin needs a thermal model: only the kit's levels have one (EKV parts take the rows'
    // first four pins).
    const bool kitModel = IsKitModelType(model->modelType);
    if (thermal && !kitModel && !IsEkvModelType(model->modelType))
        return ReportElementError(&run, &element, kMsgThermalLevelList, MosfetLevelListText(kMsgThermalLevelList).c_str());
    if (IsBsim12ModelType(model->modelType))
        return ExpandBsim12Mosfet(run, element, *model, nodes);
    if (model->modelType == kModelBsim3N || model->modelType == kModelBsim3P)
        return ExpandBsim3(run, element, *model, nodes);
    if (model->modelType == kModelBsim4N || model->modelType == kModelBsim4P)
        return ExpandBsim4(run, element, *model, nodes);
    if (IsEkvModelType(model->modelType))
        return ExpandEkv(run, element, *model, nodes);
    if (kitModel)
        return ExpandKitDevice(run, element, *model, std::span<const int>(pins, thermal ? 5 : 4));
    if (!IsMosModelType(model->modelType))
        return RefuseUnsimulatedModel(run, element, *model);
    if (model->values.size() < static_cast<size_t>(kMosValueCount))
        model->values.resize(static_cast<size_t>(kMosValueCount), 0.0);

    CMosfetDevice* device = run.deviceFamilies.mosfet.NewInstance();
    if (!device)
        return kStatusOutOfMemory;
    device->model = model;
    device->line.element = &element;
    device->component = &element;
    element.device = device;
    device->type = model->modelType == kModelPmos ? -1.0 : 1.0;
    device->drain = device->drainPrime = nodes[0];
    device->gate = device->gatePrime = nodes[1];
    device->source = device->sourcePrime = nodes[2];
    device->bulk = device->bulkPrime = nodes[3];

    const std::string value = ElementValueText(run, element);
    if (const int rc = ReadMosElementLine(run, &element, value.c_str(), MosLineDialect::kLevels, device->line, device->off))
        return rc;
    ApplySteppedInstanceValues(run, &element, *device);
    if (!(device->line.m > 0))
        return ReportElementError(&run, &element, kMsgBadOptionValue, "M");

    const CMosSeriesResistances series{ModelValueOr(model, kMosRg, 0.0), ModelValueOr(model, kMosRd, 0.0),
                                       ModelValueOr(model, kMosRs, 0.0), ModelValueOr(model, kMosRb, 0.0),
                                       ModelValueOr(model, kMosRsh, 0.0)};
    return MakeMosInternalNodes(run, element, series, device->line, *device);
}

void InstallMosfetExpanders()
{
    for (const int kind : {kCompNmos, kCompPmos, kCompNmosT, kCompPmosT})
        SetComponentExpander(kind, ExpandMosfet);
}
