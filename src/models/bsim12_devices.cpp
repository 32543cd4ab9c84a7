/*
 * Simulates MOSFETs of levels 4 and 5 by adding their linearised currents and conductances to the
 * circuit equations on each Newton iteration. ExpandBsim12Mosfet creates a device, puts it on its
 * family's header and reads its line; UpdateDevice then derives the sizes, junction values and
 * series conductances that the load needs. LoadBSim chooses terminal voltages, evaluates the
 * channel through the routine of the device's level and leaves the results in the device, where
 * the next iteration, the named outputs and ShiftHistory read them. SetupDevices must reserve
 * matrix elements in the order in which LoadBSim stamps them.
 */
#include "models/bsim12_devices.h"

#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "models/model_types.h"
#include "models/instance_params.h"
#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/stamping.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "solver/nonconvergence_table.h"
#include "support/safe_math.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "expr/expr_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Sizes both the node-pair list in SetupDevices and the value list in LoadBSim, so a new stamp
// means changing this count and both lists at the same position.
constexpr int kBsimStamps = 32;

// An index outside the stored values reads as 0, so a record with fewer values behaves as if the
// rest were zero.
double ValueOf(const CModel& model, int index)
{
    return index >= 0 && static_cast<size_t>(index) < model.values.size() ? model.values[static_cast<size_t>(index)] : 0.0;
}

// The values of the last load; the capacitance rows (no help) answer the capacitance functions.
constexpr COutputRow<CBSimDevice> kBsimOutputs[] = {
    {"MODE", "Operating mode (1 normal, -1 drain and source swapped)", &CBSimDevice::mode},
    {"VON", "Threshold voltage", &CBSimDevice::von},
    {"VTH", "Threshold voltage", &CBSimDevice::von},
    {"VDSAT", "Saturation voltage", &CBSimDevice::vdsat},
    {"VTO", "Zero-bias threshold voltage", &CBSimDevice::vt0},
    {"ID1", "Channel current", &CBSimDevice::cdrain},
    {"IBS", "Bulk-source junction current", &CBSimDevice::cbs},
    {"IBD", "Bulk-drain junction current", &CBSimDevice::cbd},
    {"GM", "Transconductance", &CBSimDevice::gm},
    {"GDS", "Output conductance", &CBSimDevice::gds},
    {"GMBS", "Bulk transconductance", &CBSimDevice::gmbs},
    {"GBD", "Bulk-drain junction conductance", &CBSimDevice::gbd},
    {"GBS", "Bulk-source junction conductance", &CBSimDevice::gbs},
    {"CAPBD", "Bulk-drain junction capacitance", &CBSimDevice::capbd},
    {"CAPBS", "Bulk-source junction capacitance", &CBSimDevice::capbs},
    {"REGION", "Operating region (1 saturation, 3 cut-off, 6 linear, 9 depletion, 10 accumulation)",
     &CBSimDevice::region},
    {"CGS", nullptr, &CBSimDevice::capgs},
    {"CSG", nullptr, &CBSimDevice::capsg},
    {"CGD", nullptr, &CBSimDevice::capgd},
    {"CDG", nullptr, &CBSimDevice::capdg},
    {"CGB", nullptr, &CBSimDevice::capgb},
    {"CBG", nullptr, &CBSimDevice::capbg},
    {"CBD", nullptr, &CBSimDevice::capbd},
    {"CDB", nullptr, &CBSimDevice::capdb},
    {"CBS", nullptr, &CBSimDevice::capbs},
    {"CSB", nullptr, &CBSimDevice::capsb},
};

constexpr auto kBsim1Listed = ListedOutputs<ListedOutputCount(kBsimOutputs)>(kBsimOutputs, kFamilyBsim1);
constexpr auto kBsim2Listed = ListedOutputs<ListedOutputCount(kBsimOutputs)>(kBsimOutputs, kFamilyBsim2);

// The nine charge derivatives by name (CGGB ...), in BsimCap order.
constexpr const char* kCapNames[kBsimCapCount] = {"CGGB", "CBGB", "CBSB", "CGDB", "CGSB",
                                                  "CBDB", "CDGB", "CDDB", "CDSB"};

// The evaluation in normal orientation of the device's family.
CBsimEvaluation Evaluate(const CBSimDevice& d, double vds, double vbs, double vgs, bool charges)
{
    // The cast is unchecked, so level must agree with the class that was created.
    // ExpandBsim12Mosfet sets both from the same flag: 4 goes with CBSim1Device, 5 with
    // CBSim2Device.
    if (d.level == 4) {
        const auto& b1 = static_cast<const CBSim1Device&>(d);
        return BSim1Evaluate(b1.sized, b1.values, vds, vbs, vgs, charges);
    }
    const auto& b2 = static_cast<const CBSim2Device&>(d);
    return BSim2Evaluate(b2.sized, b2.values, vds, vbs, vgs, charges);
}

// The charges and their derivatives of an evaluation made with drain and source exchanged, in node
// orientation: the drain node's charge is the evaluation's source charge.
void ToNodeOrientation(CBsimEvaluation& e)
{
    // The copy is needed because entries are overwritten while others still need their old values:
    // kCgdb takes the old kCgsb, and the next line needs the old kCgdb.
    const std::array<double, kBsimCapCount> c = e.caps;
    e.caps[kCgdb] = c[kCgsb];
    e.caps[kCgsb] = c[kCgdb];
    e.caps[kCbdb] = c[kCbsb];
    e.caps[kCbsb] = c[kCbdb];
    // The four terminal charges add up to zero, so a source derivative is minus the sum of the
    // gate, bulk and drain derivatives. The evaluation's source is the node's drain here, which
    // also swaps the drain and source columns between the next two lines.
    e.caps[kCdgb] = -(c[kCggb] + c[kCbgb] + c[kCdgb]);
    e.caps[kCddb] = -(c[kCgsb] + c[kCbsb] + c[kCdsb]);
    e.caps[kCdsb] = -(c[kCgdb] + c[kCbdb] + c[kCddb]);
    // The right side still holds the evaluation's own drain charge. With qg = 3, qb = -1 and qd =
    // -0.5 the node's drain charge becomes -1.5.
    e.qd = -(e.qg + e.qb + e.qd);
}

} // namespace

std::span<const DeviceOutputName> Bsim1OutputNames()
{
    return kBsim1Listed;
}
std::span<const DeviceOutputName> Bsim2OutputNames()
{
    return kBsim2Listed;
}

// The table is searched first, then the nine charge derivatives, both without regard to case. The
// result points into the device, so it follows later loads and is valid while the device lives; an
// unknown name gives null.
double* CBSimDevice::OutputValue(const char* name)
{
    if (double* value = FindOutput(*this, kBsimOutputs, name, NameMatch::kIgnoreCase))
        return value;
    for (int i = 0; name && i < kBsimCapCount; ++i)
        if (strcasecmp(name, kCapNames[i]) == 0)
            return &caps[static_cast<size_t>(i)];
    return nullptr;
}

int32_t CBSimDevice::ExprFamily() const
{
    return level == 4 ? kFamBsim1 : kFamBsim2;
}

// Returns the position of the charge's newest value in the shared charge array, or -1 for a null
// or unknown name. With stateIndex 100, QD is found at 100 + 2 * kStateLevels.
int CBSimDevice::ChargeStateIndex(const char* name) const
{
    if (!name)
        return -1;
    // The position in this list is the charge's number within the device's states, so it must stay
    // in step with kBsimQg, kBsimQb and the other offsets used by LoadBSim.
    static const char* const names[] = {"QG", "QB", "QD", "QBD", "QBS"};
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(name, names[i]) == 0)
            return stateIndex + i * kStateLevels;
    return -1;
}

// ---- Family header ----

int CBSimDeviceHeader::SetupDevices()
{
    // Some pairs occur twice because separate terms go to the same element: {dp, sp} is first the
    // shunt's stamp and later the channel's. Both must stay, since LoadBSim finds its elements by
    // position in this list. The first failing reservation ends the setup with its status.
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CBSimDevice&>(*item);
        const int g = d.gate, dr = d.drain, s = d.source, b = d.bulk;
        const int gp = d.gatePrime, dp = d.drainPrime, sp = d.sourcePrime, bp = d.bulkPrime;
        const int pairs[kBsimStamps][2] = {
            {dp, sp}, {sp, dp}, {dp, dp}, {sp, sp}, {dr, dr}, {gp, gp}, {gp, g},  {g, gp},
            {g, g},   {s, s},   {bp, bp}, {bp, b},  {b, bp},  {b, b},   {dp, dp}, {sp, sp},
            {dr, dp}, {gp, bp}, {gp, dp}, {gp, sp}, {s, sp},  {bp, dp}, {bp, sp}, {dp, sp},
            {dp, dr}, {bp, gp}, {dp, gp}, {sp, gp}, {sp, s},  {dp, bp}, {sp, bp}, {sp, dp},
        };
        for (const auto& pair : pairs)
            if (const int status = run.GetMatrixElement(pair[0], pair[1]))
                return status;
    }
    return kStatusOk;
}

void CBSimDeviceHeader::TakeInitialConditions(const double* solution)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBSimDevice*>(item);
        TakeTerminalInitialConditions(d, d.line.Given(kMosLineIc), d.line, solution);
    }
}

int CBSimDeviceHeader::LoadDevices()
{
    CThread& run = *owner;
    const char* routine = level_ == 4 ? "CBSim1DeviceHeader::LoadDevices" : "CBSim2DeviceHeader::LoadDevices";
    return LoadEachDevice<CBSimDevice, std::exception>(run, routine, *this,
                                                       [&](CBSimDevice& d) { return LoadBSim(run, d); });
}

// Works in device polarity, so one set of equations serves both channel types; type comes back in
// when the threshold, the right-hand side and the terminal currents are written. The steps run in
// a fixed order: voltages, bypass or limiting, evaluation, convergence test, storing the point,
// charge currents, stamps, terminal currents and power.
int CBSimDeviceHeader::LoadBSim(CThread& run, CBSimDevice& d)
{
    CLoadState& state = run.engine.setUp;
    CIntegrationState& integration = run.engine.integration;
    const double type = d.type;
    const double nvt = d.nvt;
    const double gmin = run.options.gmin;
    const int iteration = run.iterationMode;
    const bool transient = state.analysisMode == kAnalysisModeTransient;
    const bool smallSignal = iteration == kIterateSmallSignal;
    const double* solution = run.realSolution;

    // Terminal voltages by iteration mode (device polarity).
    double vbs = 0, vgs = 0, vds = 0;
    // Stays 1 when the start voltages are prescribed, is cleared by a bypass, and is otherwise
    // handed to the step limiter by address. TestMosConvergence receives the outcome.
    int check = 1;
    bool fromSolution = false, bypassed = false;
    double predictedDrain = 0, predictedBulk = 0;
    // When the iteration mode prescribes the voltages, the prediction, the bypass test and the
    // step limiting are all skipped, and both predicted currents stay 0.
    if (CMosTerminalVoltages start; MosStartVoltages(d, d.line, state, iteration, d.vt0, start)) {
        vgs = start.vgs;
        vds = start.vds;
        vbs = start.vbs;
    } else {
        const bool predictor = iteration == kIteratePredictor;
        if (predictor) {
            const CMosTerminalVoltages v = d.PredictVoltages(integration);
            // The order must match the list that ShiftHistory writes into accepted. Restoring
            // these values makes the extrapolation below start from the saved time point and not
            // from the last iteration.
            double* present[8] = {&d.cd, &d.cbs, &d.cbd, &d.gm, &d.gds, &d.gmbs, &d.gbd, &d.gbs};
            for (size_t i = 0; i < 8; ++i)
                *present[i] = d.accepted[i];
            d.caps = d.lastCaps;
            vgs = v.vgs;
            vds = v.vds;
            vbs = v.vbs;
        } else {
            const CMosTerminalVoltages v = d.SolutionVoltages(solution);
            vgs = v.vgs;
            vds = v.vds;
            vbs = v.vbs;
            fromSolution = true;
        }
        const double vbd = vbs - vds;
        const double vgd = vgs - vds;
        // Changes are measured from the voltages of the device's last load, the point to which its
        // stored currents and conductances belong.
        const double dvbs = vbs - d.vbs, dvbd = vbd - d.vbd, dvgs = vgs - d.vgs, dvds = vds - d.vds;
        const double dvgd = vgd - (d.vgs - d.vds);
        // Extends the last drain current along its stored slopes. In normal mode, with cd = 1 mA,
        // gm = 2 mS, a gate step of 10 mV and no other change, the prediction is 1.02 mA.
        predictedDrain = d.mode >= 0 ? d.cd - d.gbd * dvbd + d.gmbs * dvbs + d.gm * dvgs + d.gds * dvds
                                     : d.cd - (d.gbd - d.gmbs) * dvbd - d.gm * dvgd + d.gds * dvds;
        predictedBulk = d.cbs + d.cbd + d.gbd * dvbd + d.gbs * dvbs;
        // The evaluation may be skipped when the four voltages and both predicted currents have
        // hardly moved. With a tolerance of 0.001 and VNTOL of 1 µV, a voltage of 2 V may differ
        // by less than 2.001 mV. The predictor pass is excluded and so gets a full evaluation.
        if (run.newton.bypass && !predictor) {
            const double tolerance = state.tolerances.bypass;
            auto near = [&](double now, double before) {
                return std::fabs(now - before) < tolerance * std::max(std::fabs(now), std::fabs(before)) + run.options.vntol;
            };
            const double bulk = d.cbs + d.cbd;
            bypassed = near(vbs, d.vbs) && near(vbd, d.vbd) && near(vgs, d.vgs) && near(vds, d.vds) &&
                       std::fabs(predictedDrain - d.cd) <
                           tolerance * std::max(std::fabs(predictedDrain), std::fabs(d.cd)) + run.options.abstol &&
                       std::fabs(predictedBulk - bulk) <
                           tolerance * (std::max(std::fabs(predictedBulk), std::fabs(bulk)) + run.options.abstol);
        }
        // A bypassed device goes back to the voltages of its last load, because the kept currents
        // and conductances are a linearisation about that point; pairing them with the new
        // voltages would shift the equivalent currents.
        if (bypassed) {
            vbs = d.vbs;
            vgs = d.vgs;
            vds = d.vds;
            check = 0;
        } else {
            // Newton-step limiting: the gate by the threshold, the drain-source voltage, then the
            // forward-biased junction.
            CMosTerminalVoltages limited{vgs, vds, vbs};
            // The stored von carries the sign of the device type, so multiplying by type again
            // gives the threshold in device polarity: a p-channel value stored as -0.7 V enters
            // the limiter as 0.7 V.
            LimitMosfetStep(limited, {d.vgs, d.vds, d.vbs}, type * d.von, nvt, d.sourceVcrit, d.drainVcrit, &check);
            vgs = limited.vgs;
            vds = limited.vds;
            vbs = limited.vbs;
        }
    }
    // Derived again from the final voltages, since the bypass or the limiter may have changed
    // those used in the test above.
    const double vbd = vbs - vds;
    const double vgd = vgs - vds;
    const double vgb = vgs - vbs;

    // Bulk junctions with GMIN: linear below 0 V, exponential above. The published load's
    // equivalent current, cbs − (gbs − GMIN)·vbs, adds GMIN·vbs once more; the junction's current
    // and conductance carry that second GMIN here, so that the stamped conductance is the derivative
    // of the loaded current and the solution is the published one.
    auto junction = [&](double v, double saturation, double& g, double& c) {
        // The two branches meet at 0 V: both give a current of 0 and, with the second GMIN added
        // below, a conductance of saturation / nvt + 2 * gmin. Newton iterations therefore see no
        // jump when the bias changes sign.
        if (v <= 0) {
            g = saturation / nvt + gmin;
            c = g * v;
        } else {
            const double e = SafeExp(v / nvt);
            g = saturation * e / nvt + gmin;
            c = saturation * (e - 1) + gmin * v;
        }
        g += gmin;
        c += gmin * v;
    };
    // Starting from the stored values lets a bypassed load fall through to the stamps with its
    // previous junction currents and conductances.
    double gbs = d.gbs, cbs = d.cbs, gbd = d.gbd, cbd = d.cbd;
    // A small-signal load needs the capacitances as well, even where the analysis state does not
    // ask for charges.
    const bool charges = EvaluatesCharges(state) || smallSignal;
    // The sign of vds picks the orientation, and exactly 0 V counts as normal. A bypassed load
    // keeps the stored mode, since the stored gm, gds and gmbs belong to that orientation.
    const double mode = bypassed ? d.mode : vds >= 0 ? 1.0 : -1.0;
    if (!bypassed) {
        junction(vbs, d.sourceSaturation, gbs, cbs);
        junction(vbd, d.drainSaturation, gbd, cbd);
        // The channel in normal mode, or with drain and source exchanged.
        CBsimEvaluation e = mode > 0 ? Evaluate(d, vds, vbs, vgs, charges) : Evaluate(d, -vds, vbd, vgd, charges);
        // This turns the charges and their derivatives alone. The current and gm, gds and gmbs
        // stay in exchanged orientation, and the sign of mode and the xnrm and xrev factors place
        // them correctly further down.
        if (mode < 0)
            ToNodeOrientation(e);
        d.von = type * e.von;
        d.vdsat = type * e.vdsat;
        // A region of 0 leaves the previous region in the device, so the REGION output keeps its
        // last nonzero code.
        if (e.region != 0)
            d.region = e.region;
        d.cdrain = e.cdrain;
        d.gm = e.gm;
        d.gds = e.gds;
        d.gmbs = e.gmbs;
        d.caps = e.caps;
        d.qgate = e.qg;
        d.qbulk = e.qb;
        d.qdrain = e.qd;
    }
    const double cdrain = d.cdrain, gm = d.gm, gds = d.gds, gmbs = d.gmbs;
    // Current into the drain in device polarity: the channel current takes the sign of mode, and
    // the bulk-drain junction current, which leaves through the drain, is subtracted. In exchanged
    // mode with cdrain = 1 mA and no junction current, cd is -1 mA.
    const double cd = mode * cdrain - cbd;

    // Junction charges (with the transit time) when the charges are needed.
    double capbd = d.capbd, capbs = d.capbs, qbd = 0, qbs = 0;
    // On a bypassed load the capacitances keep their stored values, while qbd and qbs remain 0;
    // the charge states are not written in that case, so those zeros go nowhere.
    if (charges && !bypassed) {
        const CBsimJunctionCharge bs = BsimJunctionCharge(vbs, d.sourceBottom, d.sourceSidewall, d.phiB, d.phiBsw, d.mj, d.mjsw);
        const CBsimJunctionCharge bd = BsimJunctionCharge(vbd, d.drainBottom, d.drainSidewall, d.phiB, d.phiBsw, d.mj, d.mjsw);
        qbs = bs.charge;
        capbs = bs.capacitance;
        qbd = bd.charge;
        capbd = bd.capacitance;
        // The transit time adds the diffusion charge, and the matching capacitance uses the
        // conductance, so it stays the derivative of the charge. With TT = 1 ns and 1 mA the added
        // charge is 1 pC.
        if (d.tt > 0) {
            qbs += d.tt * cbs;
            capbs += d.tt * gbs;
            qbd += d.tt * cbd;
            capbd += d.tt * gbd;
        }
    }

    // Convergence test.
    if (state.loadFlag && !bypassed && !(d.off && iteration == kIterateFixed) && !smallSignal) {
        // Compares against the linear prediction, so it must come before the assignments below: at
        // this point the device still holds the voltages and the drain and bulk currents of the
        // previous load.
        TestMosConvergence(run, d, check, fromSolution, predictedDrain, cd, predictedBulk, cbs + cbd);
    }

    // The operating point of this load.
    d.vbs = vbs;
    d.vbd = vbd;
    d.vgs = vgs;
    d.vds = vds;
    d.mode = mode;
    d.cd = cd;
    d.cbs = cbs;
    d.cbd = cbd;
    d.gbd = gbd;
    d.gbs = gbs;
    d.capbd = capbd;
    d.capbs = capbs;
    const std::array<double, kBsimCapCount>& c = d.caps;
    // The raw derivative of one terminal's charge by another terminal's voltage is normally
    // negative, so it is subtracted to give a positive capacitance. With an overlap of 0.2 fF and
    // a derivative of -1 fF, CGS is 1.2 fF.
    d.capgs = d.cgso - c[kCgsb];
    d.capgd = d.cgdo - c[kCgdb];
    // No bulk column is stored. Raising all four voltages together changes no charge, so the
    // derivative by the bulk voltage is minus the sum of the gate, drain and source derivatives,
    // which turns into a plus here.
    d.capgb = d.cgbo + c[kCggb] + c[kCgdb] + c[kCgsb];
    d.capsg = d.cgso + c[kCggb] + c[kCbgb] + c[kCdgb];
    d.capdg = d.cgdo - c[kCdgb];
    d.capbg = d.cgbo - c[kCbgb];
    d.capdb = capbd + c[kCdgb] + c[kCddb] + c[kCdsb];
    // The source charge is minus the sum of the other three, and its bulk derivative is minus the
    // sum of its other derivatives. The two signs cancel, leaving the plain sum of all nine
    // entries.
    const double sourceBulk = c[kCggb] + c[kCgdb] + c[kCgsb] + c[kCbgb] + c[kCbdb] + c[kCbsb] + c[kCdgb] + c[kCddb] + c[kCdsb];
    d.capsb = capbs - sourceBulk;

    // The charges with the overlaps and junctions, their companion conductances and currents.
    double gcggb = 0, gcgdb = 0, gcgsb = 0, gcbgb = 0, gcbdb = 0, gcbsb = 0, gcdgb = 0, gcddb = 0, gcdsb = 0;
    double gcsgb = 0, gcsdb = 0, gcssb = 0;
    double ceqqg = 0, ceqqb = 0, ceqqd = 0;
    const size_t base = static_cast<size_t>(d.stateIndex);
    // The device's whole block of states must lie inside the charge array before it is indexed;
    // otherwise the load goes on without charge currents and leaves the array alone.
    const bool statesReady = base + kBsimStateCount * kStateLevels <= integration.charges.size();
    if (transient && statesReady) {
        std::vector<double>& q = integration.charges;
        std::vector<double>& iq = integration.currents;
        // Each charge owns kStateLevels consecutive entries with the newest first, and the same
        // index finds its current in the second array.
        const size_t sg = base + kBsimQg * kStateLevels, sb = base + kBsimQb * kStateLevels,
                     sd = base + kBsimQd * kStateLevels;
        const double a0 = integration.a0;
        // Multiplying a capacitance by the integration coefficient a0 gives the conductance of the
        // charge current. With a derivative of 1 fF, three overlaps of 0.1 fF and a0 = 2e9 per
        // second, gcggb is 2.6 µS.
        gcggb = (c[kCggb] + d.cgdo + d.cgso + d.cgbo) * a0;
        gcgdb = (c[kCgdb] - d.cgdo) * a0;
        gcgsb = (c[kCgsb] - d.cgso) * a0;
        gcbgb = (c[kCbgb] - d.cgbo) * a0;
        gcbdb = (c[kCbdb] - capbd) * a0;
        gcbsb = (c[kCbsb] - capbs) * a0;
        gcdgb = (c[kCdgb] - d.cgdo) * a0;
        gcddb = (c[kCddb] + capbd + d.cgdo) * a0;
        gcdsb = c[kCdsb] * a0;
        // The source row is minus the sum of the gate, bulk and drain rows, overlaps and junctions
        // included. A capacitance added to one of those rows must be balanced here, or the charge
        // currents no longer add up to zero.
        gcsgb = -(c[kCggb] + c[kCbgb] + c[kCdgb] + d.cgso) * a0;
        gcsdb = -(c[kCgdb] + c[kCbdb] + c[kCddb]) * a0;
        gcssb = (capbs + d.cgso - (c[kCgsb] + c[kCbsb] + c[kCdsb])) * a0;
        const bool initialPoint = iteration == kIterateInitialTransient;
        if (!bypassed) {
            // The junction charges are stored on their own for lookup by name but not integrated
            // separately; their currents are already part of the bulk and drain charges below.
            q[base + kBsimQbd * kStateLevels] = qbd;
            q[base + kBsimQbs * kStateLevels] = qbs;
            q[sg] = d.qgate + d.cgdo * vgd + d.cgso * vgs + d.cgbo * vgb;
            q[sb] = d.qbulk - d.cgbo * vgb + qbd + qbs;
            q[sd] = d.qdrain - d.cgdo * vgd - qbd;
            // At the first transient point there is no past, so the charge is copied to the
            // previous level before integrating, and the resulting current fills the three older
            // levels afterwards. Without this the integrator would work with leftovers as history.
            for (const size_t s : {sg, sb, sd}) {
                if (initialPoint)
                    q[s + 1] = q[s];
                integration.Integrate(static_cast<int>(s));
                if (initialPoint)
                    iq[s + 1] = iq[s + 2] = iq[s + 3] = iq[s];
            }
        }
        d.iqg = iq[sg];
        d.iqb = iq[sb];
        d.iqd = iq[sd];
        // Subtracts what the stamped conductances will yield at the present voltages, so the
        // matrix and the right-hand side together give exactly iqg at this point. The gcgdb and
        // gcgsb terms are added because vbd and vbs run from bulk to drain and source.
        ceqqg = type * (d.iqg - gcggb * vgb + gcgdb * vbd + gcgsb * vbs);
        ceqqb = type * (d.iqb - gcbgb * vgb + gcbdb * vbd + gcbsb * vbs);
        ceqqd = type * (d.iqd - gcdgb * vgb + gcddb * vbd + gcdsb * vbs);
    } else {
        // Outside the transient no charge current flows, but newly evaluated charges are still
        // stored, so the charge states match this operating point.
        d.iqg = d.iqb = d.iqd = 0;
        if (statesReady && charges && !bypassed) {
            std::vector<double>& q = integration.charges;
            q[base + kBsimQg * kStateLevels] = d.qgate + d.cgdo * vgd + d.cgso * vgs + d.cgbo * vgb;
            q[base + kBsimQb * kStateLevels] = d.qbulk - d.cgbo * vgb + qbd + qbs;
            q[base + kBsimQd * kStateLevels] = d.qdrain - d.cgdo * vgd - qbd;
            q[base + kBsimQbd * kStateLevels] = qbd;
            q[base + kBsimQbs * kStateLevels] = qbs;
        }
    }

    // Right-hand side.
    const double gshunt = d.shuntConductance;
    // The part of the junction current that the conductance does not explain: the tangent's value
    // at 0 V, in node polarity.
    const double ceqbs = type * (cbs - gbs * vbs);
    const double ceqbd = type * (cbd - gbd * vbd);
    // In exchanged mode the channel current runs from source to drain, and gate-drain and
    // bulk-drain voltages take the places of vgs and vbs. The gds term is added because the
    // evaluation saw -vds.
    const double cdreq = mode >= 0 ? type * (cdrain - gds * vds - gm * vgs - gmbs * vbs)
                                   : -type * (cdrain + gds * vds - gm * vgd - gmbs * vbd);
    std::vector<double>& rhs = state.rhs;
    // The four entries add up to zero, so the device neither creates nor loses current. They go to
    // the inner nodes, as the series resistances beyond them are linear and need no equivalent
    // source.
    rhs[static_cast<size_t>(d.gatePrime)] -= ceqqg;
    rhs[static_cast<size_t>(d.bulkPrime)] -= ceqbs + ceqbd + ceqqb;
    rhs[static_cast<size_t>(d.drainPrime)] += ceqbd - cdreq - ceqqd;
    rhs[static_cast<size_t>(d.sourcePrime)] += cdreq + ceqbs + ceqqg + ceqqb + ceqqd;

    // The 32 stamps in the order SetupDevices reserved them.
    const double xnrm = mode >= 0 ? 1.0 : 0.0, xrev = 1.0 - xnrm, dn = xnrm - xrev;
    const double gdpr = d.drainConductance, gspr = d.sourceConductance, ggpr = d.gateConductance,
                 gbpr = d.bulkConductance;
    // xnrm and xrev are 1 and 0 in normal mode and swap in exchanged mode, moving gm + gmbs
    // between the drain and source diagonals; dn gives the sign, so {dp, gp} takes +gm normally
    // and -gm when exchanged. The entries of each matrix row add up to zero, a useful check after
    // an edit.
    const double values[kBsimStamps] = {
        -gshunt, -gshunt, gshunt, gshunt, gdpr, ggpr + gcggb, -ggpr, -ggpr, ggpr, gspr,
        gbd + gbs - gcbgb - gcbdb - gcbsb + gbpr, -gbpr, -gbpr, gbpr,
        gdpr + gds + gbd + xrev * (gm + gmbs) + gcddb,
        gspr + gds + gbs + xnrm * (gm + gmbs) + gcssb,
        -gdpr, -gcggb - gcgdb - gcgsb, gcgdb, gcgsb, -gspr, gcbdb - gbd, gcbsb - gbs,
        -gds - xnrm * (gm + gmbs) + gcdsb, -gdpr, gcbgb, dn * gm + gcdgb, -dn * gm + gcsgb, -gspr,
        -gbd + dn * gmbs - gcdgb - gcddb - gcdsb, -gbs - dn * gmbs - gcsgb - gcsdb - gcssb,
        -gds - xrev * (gm + gmbs) + gcsdb,
    };
    // Values are added, not assigned, because other stamps share the same elements. A null result
    // skips the matrix part, while the right-hand side has already been updated.
    if (double* const* e = TakeElements(state, kBsimStamps))
        for (int i = 0; i < kBsimStamps; ++i)
            *e[i] += values[i];

    // Terminal currents into the device (node polarity) and the dissipated power; a bypassed
    // device keeps those of its last evaluation.
    if (bypassed)
        return kStatusOk;
    const double gateCurrent = type * d.iqg;
    const double drainCurrent = type * (d.iqd + cd + gshunt * vds);
    const double bulkCurrent = type * (cbd + cbs + d.iqb);
    const double sourceCurrent = -(gateCurrent + drainCurrent + bulkCurrent);
    d.terminalCurrents[0].present = CComplex{gateCurrent, 0.0};
    d.terminalCurrents[1].present = CComplex{drainCurrent, 0.0};
    d.terminalCurrents[2].present = CComplex{sourceCurrent, 0.0};
    d.terminalCurrents[3].present = CComplex{bulkCurrent, 0.0};
    // Sums channel, shunt and junction losses, then I²/G for each series resistance: 1 mA through
    // 0.1 S adds 10 µW. A conductance of 0 means there is no resistance, and skipping it avoids a
    // division by zero.
    double power = std::fabs(vds * cdrain) + gshunt * vds * vds + std::fabs(cbs * vbs) + std::fabs(cbd * vbd);
    const double series[4][2] = {{drainCurrent, gdpr}, {sourceCurrent, gspr}, {gateCurrent, ggpr}, {bulkCurrent, gbpr}};
    for (const auto& s : series)
        if (s[1] != 0)
            power += s[0] * s[0] / s[1];
    d.power->dissipated = power;
    // Power flowing into the charges, with all voltages taken from the source, so the source's own
    // charge current contributes nothing.
    d.power->stored = d.iqd * vds + d.iqb * vbs + d.iqg * vgs;
    return kStatusOk;
}

void CBSimDeviceHeader::ShiftHistory(CThread& run)
{
    // The voltages shift in every analysis, but derivatives and currents are saved in the
    // transient alone, as the starting point for the predictor pass in LoadBSim.
    const bool transient = run.engine.setUp.analysisMode == kAnalysisModeTransient;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CBSimDevice&>(*item);
        d.ShiftVoltages();
        if (transient) {
            d.lastCaps = d.caps;
            d.accepted = {d.cd, d.cbs, d.cbd, d.gm, d.gds, d.gmbs, d.gbd, d.gbs};
        }
    }
}

// Each device takes kBsimStateRecord numbers: the voltage history, the nine charge derivatives,
// then the accepted currents and conductances. Records follow list order, so TakeStateRecords
// needs the same devices in the same order.
void CBSimDeviceHeader::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* item = head; item; item = item->next, records += kBsimStateRecord) {
        const auto& d = static_cast<const CBSimDevice&>(*item);
        d.PutHistory(records);
        double* rest = std::copy(d.lastCaps.begin(), d.lastCaps.end(), records + CMosLevelDevice::kMosHistoryDoubles);
        std::copy(d.accepted.begin(), d.accepted.end(), rest);
    }
}

void CBSimDeviceHeader::TakeStateRecords(CThread&, const double* records)
{
    for (CDeviceInstance* item = head; item; item = item->next, records += kBsimStateRecord) {
        auto& d = static_cast<CBSimDevice&>(*item);
        d.TakeHistory(records);
        const double* caps = records + CMosLevelDevice::kMosHistoryDoubles;
        std::copy(caps, caps + kBsimCapCount, d.lastCaps.begin());
        std::copy(caps + kBsimCapCount, caps + kBsimCapCount + d.accepted.size(), d.accepted.begin());
        // The present derivatives are set as well, because the outputs and a bypassed load read
        // caps without computing them.
        d.caps = d.lastCaps;
    }
}

// Reports every fault of each model once, however many devices share it, and goes on after a
// fault. The result is the first status other than kStatusOk that the reporting returned.
int CBSimDeviceHeader::CheckModels(double /*celsius*/)
{
    CThread& run = *owner;
    std::vector<const CModel*> checked;
    int result = kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const CModel* model = item->model;
        if (!model || std::find(checked.begin(), checked.end(), model) != checked.end())
            continue;
        checked.push_back(model);
        // VDD is tested as not greater than 0, so zero, negative and not-a-number values are all
        // caught. Each text must hold exactly one %g, because a single value is passed to it
        // below.
        const struct {
            const char* name;
            int index;
            bool fault;
            const char* text;
        } checks[] = {
            {"MJ", kB12Mj, ValueOf(*model, kB12Mj) >= 1, "MJ=%g: the bottom grading coefficient must be below 1."},
            {"MJSW", kB12Mjsw, ValueOf(*model, kB12Mjsw) >= 1,
             "MJSW=%g: the sidewall grading coefficient must be below 1."},
            {"VDD", level_ == 4 ? int(kB1Vdd) : int(kB2Vdd), !(ValueOf(*model, level_ == 4 ? int(kB1Vdd) : int(kB2Vdd)) > 0),
             "VDD=%g: the drain supply of the measurements must be positive."},
        };
        for (const auto& check : checks) {
            if (!check.fault)
                continue;
            char text[160];
            std::snprintf(text, sizeof text, check.text, ValueOf(*model, check.index));
            if (const int rc = ReportModelCheck(run, *model, true, text); rc != kStatusOk && result == kStatusOk)
                result = rc;
        }
    }
    return result;
}

int CBSimDeviceHeader::UpdateTemperature(double celsius)
{
    for (CDeviceInstance* item = head; item; item = item->next)
        if (const int status = UpdateDevice(*owner, static_cast<CBSimDevice&>(*item), celsius))
            return status;
    return kStatusOk;
}

// Must run before the first load and again after a temperature change, since the load takes the
// sizes, junction values and conductances from the device. Sizes come first because the overlaps
// and the level's own parameters depend on them.
int CBSimDeviceHeader::UpdateDevice(CThread& run, CBSimDevice& d, double celsius)
{
    CModel& model = *d.model;
    const size_t count = static_cast<size_t>(level_ == 4 ? int(kB1ValueCount) : int(kB2ValueCount));
    // Later lines write model slots by plain index, so the array has to reach its full length
    // here.
    if (model.values.size() < count)
        model.values.resize(count, 0.0);
    auto value = [&](int index) { return ValueOf(model, index); };
    const CMosElementValues& line = d.line;
    const double m = line.m;
    // The element line wins over the model, and the model over the run's default; a value of zero
    // or less counts as not given.
    const double l = line.l > 0 ? line.l : value(kB12L) > 0 ? value(kB12L) : run.options.defl;
    const double w = line.w > 0 ? line.w : value(kB12W) > 0 ? value(kB12W) : run.options.defw;
    // DL and DW (µm) are the whole reductions of the drawn sizes, as the published models take them.
    d.leff = l - value(kB12Dl) * 1e-6;
    // DW applies once to each of the m parallel devices, so weff covers all of them: with W = 20
    // µm, DW = 0.5 and m = 2 it is 19 µm, and weffOne below is 9.5 µm.
    d.weff = w - value(kB12Dw) * 1e-6 * m;

    // A temperature on the element line takes precedence over the one worked out for the model.
    const double deviceCelsius = line.Given(kMosLineTemp) ? line.celsius : ModelDeviceTemperature(run, &model, celsius);
    const double nominalKelvin = ModelNominalTemperature(run, &model) + kCelsiusToKelvin;
    d.kelvin = deviceCelsius + kCelsiusToKelvin;
    const CBsimJunctionValues j = BsimJunctionsAt(model, d.kelvin, nominalKelvin);
    d.nvt = j.nvt;
    d.phiB = j.phiB;
    d.phiBsw = j.phiBsw;
    d.mj = value(kB12Mj);
    d.mjsw = value(kB12Mjsw);
    d.tt = value(kB12Tt);
    constexpr double root2 = 1.4142135623730951;
    // The current density counts when JS and both areas are nonzero; if one of them is missing,
    // both junctions fall back to IS.
    const bool areas = j.js != 0 && line.ad != 0 && line.as != 0;
    // The voltage above which the exponential rises so steeply that Newton steps need limiting.
    // With a thermal voltage of 0.02585 V and a saturation current of 1e-14 A it is about 0.73 V.
    d.drainVcrit = j.vt * std::log(j.vt / (root2 * (areas ? j.js * line.ad : j.is)));
    d.sourceVcrit = j.vt * std::log(j.vt / (root2 * (areas ? j.js * line.as : j.is)));
    // A total junction capacitance given in the model replaces the area times CJ; the sidewall
    // part is added from the perimeter in either case.
    d.drainBottom = j.cbd != 0 ? j.cbd : line.ad * j.cj;
    d.drainSidewall = line.pd * j.cjsw;
    d.sourceBottom = j.cbs != 0 ? j.cbs : line.as * j.cj;
    d.sourceSidewall = line.ps * j.cjsw;
    const double jssw = value(kB12Jssw);
    // The areas' currents never fall below IS (the published load's least saturation current).
    d.drainSaturation = areas ? std::max(line.ad * j.js + line.pd * jssw, j.is) : j.is;
    d.sourceSaturation = areas ? std::max(line.as * j.js + line.ps * jssw, j.is) : j.is;

    // TOX not given, or not positive, is 0.03 µm (whatever the record's default).
    const bool toxGiven = static_cast<size_t>(kB12Tox) < model.given.size() && model.given[kB12Tox] != 0;
    const double tox = toxGiven && value(kB12Tox) > 0 ? value(kB12Tox) : 0.03;
    // The thickness goes from µm to cm, so 0.03 µm becomes 3e-6 cm and cox is a capacitance per
    // cm².
    d.cox = kB12OxidePermittivity / (tox * 1e-4);
    d.cgso = value(kB12Cgso) * d.weff;
    d.cgdo = value(kB12Cgdo) * d.weff;
    d.cgbo = value(kB12Cgbo) * d.leff;

    // Written as not greater than 0 so that not-a-number is refused too. It stands before the
    // parameter sizing below, which is given these sizes.
    if (!(d.weff > 0)) {
        WaitDialog(&run, 0, "dNE", nullptr, d.line.element, kMsgEffectiveWidthNotPositive, d.weff);
        return kStatusAlreadyReported;
    }
    if (!(d.leff > 0)) {
        WaitDialog(&run, 0, "dNE", nullptr, d.line.element, kMsgEffectiveLengthNotPositive, d.leff);
        return kStatusAlreadyReported;
    }

    // Series conductances 1/max(R, RMIN), at most GMAX = 1/RMIN; RD and RS else RSH times the squares.
    const double rmin = run.options.rmin;
    // With RMIN at zero or below, 1e50 serves as the ceiling, so no division by zero occurs.
    const double gmax = rmin > 0 ? 1.0 / rmin : 1e50;
    auto conductance = [&](double r) {
        // Zero and not-a-number mean no resistance and give a conductance of 0, not an infinite
        // one. A 50 ohm resistance gives 0.02 S, and a negative value is raised to RMIN.
        if (!(r != 0) || std::isnan(r))
            return 0.0;
        return std::min(1.0 / std::max(r, rmin), gmax);
    };
    const double rsh = value(kB12Rsh);
    d.drainConductance = conductance(value(kB12Rd) != 0 ? value(kB12Rd) : rsh * line.nrd);
    d.sourceConductance = conductance(value(kB12Rs) != 0 ? value(kB12Rs) : rsh * line.nrs);
    d.gateConductance = conductance(value(kB12Rg) != 0 ? value(kB12Rg) : rsh * line.nrg);
    d.bulkConductance = conductance(value(kB12Rb) != 0 ? value(kB12Rb) : rsh * line.nrb);
    // The drain-source shunt has no sheet-resistance fallback: a model value of zero leaves it
    // out.
    d.shuntConductance = conductance(value(kB12Rds));

    const double weffOne = d.weff / m;
    // The factor 1e4 turns m² into cm² to match cox: 1.7 µm by 19 µm is 3.23e-11 m², or 3.23e-7
    // cm².
    const double wlCox = d.cox * d.leff * d.weff * 1e4;
    double phi = 0, vfb = 0, k1 = 0, k2 = 0;
    if (level_ == 4) {
        auto& b1 = static_cast<CBSim1Device&>(d);
        b1.sized = Bsim1SizedOf(model, d.leff, d.weff, weffOne, d.cox);
        b1.values.vdd = value(kB1Vdd);
        b1.values.xpart = value(kB1Xpart);
        b1.values.vt = j.vt;
        b1.values.leffMicrons = d.leff * 1e6;
        b1.values.wlCox = wlCox;
        phi = b1.sized.phi;
        vfb = b1.sized.vfb;
        k1 = b1.sized.k1;
        k2 = b1.sized.k2;
        model.values[kB1SlotType] = d.type;
    } else {
        auto& b2 = static_cast<CBSim2Device&>(d);
        b2.sized = Bsim2SizedOf(model, d.leff, d.weff, weffOne, d.cox);
        const double vbb = value(kB2Vbb);
        b2.values.vdd = value(kB2Vdd);
        b2.values.vddClamp = 2 * value(kB2Vdd);
        b2.values.vggClamp = 2 * value(kB2Vgg);
        // The sign of VBB does not matter: both 5 and -5 give a clamp of -10 V.
        b2.values.vbbClamp = -2 * std::fabs(vbb);
        // This level uses its own constants for the thermal voltage instead of j.vt; at 27 °C they
        // give 0.025875 V.
        b2.values.vtm = 8.625e-5 * (deviceCelsius + 273.0);
        b2.values.xpart = value(kB2Xpart);
        model.values[kB2SlotVddClamp] = b2.values.vddClamp;
        model.values[kB2SlotVggClamp] = b2.values.vggClamp;
        model.values[kB2SlotVbbClamp] = b2.values.vbbClamp;
        model.values[kB2SlotVtm] = b2.values.vtm;
        model.values[kB2SlotType] = d.type;
        phi = b2.sized.phi;
        vfb = b2.sized.vfb;
        k1 = b2.sized.k1;
        k2 = b2.sized.k2;
    }
    const double sqrtPhi = phi > 0 ? std::sqrt(phi) : 0.001;
    // Threshold at zero bulk bias in device polarity, used for the start voltages. With vfb =
    // -0.8, phi = 0.7, k1 = 0.5 and k2 = 0.05 it is about 0.283 V.
    d.vt0 = vfb + phi + k1 * sqrtPhi - k2 * phi;
    // The history of another run's temperature does not carry over.
    d.lastVgs = d.lastVbs = d.lastVds = d.backVgs = d.backVbs = d.backVds = 0;
    return kStatusOk;
}

// ---- Expansion ----

bool IsBsim12ModelType(int type)
{
    return type == kModelBsim1N || type == kModelBsim1P || type == kModelBsim2N || type == kModelBsim2P;
}

// The device joins the header's list before its line is read, so the later error returns leave it
// there and do not delete it. The pins are expected in the order drain, gate, source, bulk.
int ExpandBsim12Mosfet(CThread& run, CCirRecord& element, CModel& model, const int (&pins)[4])
{
    const bool bsim1 = model.modelType == kModelBsim1N || model.modelType == kModelBsim1P;
    const size_t count = static_cast<size_t>(bsim1 ? int(kB1ValueCount) : int(kB2ValueCount));
    if (model.values.size() < count)
        model.values.resize(count, 0.0);
    CBSimDevice* device = nullptr;
    CDeviceHeader& header = bsim1 ? run.deviceFamilies.bsim1 : run.deviceFamilies.bsim2;
    if (bsim1)
        device = new (std::nothrow) CBSim1Device;
    else
        device = new (std::nothrow) CBSim2Device;
    // The non-throwing allocation yields null on failure, which becomes a status code before
    // anything has been linked to the element or header.
    if (!device)
        return kStatusOutOfMemory;
    header.AddDevice(device);
    device->model = &model;
    device->level = bsim1 ? 4 : 5;
    device->line.element = &element;
    device->component = &element;
    element.device = device;
    const bool pmos = model.modelType == kModelBsim1P || model.modelType == kModelBsim2P;
    device->type = pmos ? -1.0 : 1.0;
    model.values[static_cast<size_t>(bsim1 ? int(kB1SlotType) : int(kB2SlotType))] = device->type;
    device->drain = pins[0];
    device->gate = pins[1];
    device->source = pins[2];
    device->bulk = pins[3];
    // Starts in normal orientation, so code that reads the mode before the first evaluation finds
    // a valid direction.
    device->mode = 1.0;

    const std::string value = ElementValueText(run, element);
    if (const int rc = ReadMosElementLine(run, &element, value.c_str(), MosLineDialect::kLevels, device->line, device->off))
        return rc;
    // Must follow the reading of the line, so that a stepped value is not overwritten by the one
    // in the netlist.
    ApplySteppedInstanceValues(run, &element, *device);
    // Catches zero, negative and not-a-number multipliers; UpdateDevice divides the width by m.
    if (!(device->line.m > 0))
        device->line.m = 1;
    // Comes last because the node creation is passed the line values, which are final after the
    // reading, the stepping and the multiplier's correction.
    const CMosSeriesResistances r{ValueOf(model, kB12Rg), ValueOf(model, kB12Rd), ValueOf(model, kB12Rs),
                                  ValueOf(model, kB12Rb), ValueOf(model, kB12Rsh)};
    return MakeMosInternalNodes(run, element, r, device->line, *device);
}
