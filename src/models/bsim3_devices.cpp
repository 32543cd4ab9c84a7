/*
 * Simulates BSIM3 MOSFETs: ExpandBsim3 turns an element line into a device,
 * UpdateDeviceTemperature gives it model and size records shared with like devices, SetupDevices
 * reserves its matrix elements, and LoadDevice fills them. A load picks the terminal voltages,
 * evaluates or bypasses the channel, integrates the charges and adds conductances and currents.
 * Reservation and stamping must keep one order, because a stamp goes to the next reserved element
 * without naming it. Values of the last load stay in the device, where bypass, limiting, the
 * convergence test and the lookup by name read them.
 */
#include "models/bsim3_devices.h"

#include "models/device_load_guard.h"
#include "models/device_outputs.h"
#include "models/device_support.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/instance_params.h"
#include "run/component_expand.h"
#include "run/element_messages.h"
#include "run/node_pairs.h"
#include "netlist/run_object.h"
#include "solver/limiting.h"
#include "solver/load_helpers.h"
#include "solver/nonconvergence_table.h"
#include "solver/stamping.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"
#include "expr/expr_symbols.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <string>
#include <strings.h>

namespace {

// The charge node's value is kept in the state arrays scaled by this factor, so that the balance
// of the node does not dwarf the other unknowns.
constexpr double kChargeScaling = 1e-9;

// The reserved elements of one device, in set-up (and stamping) order.
constexpr int kCoreElements = 32;
// Twelve fewer than the full set: four diagonals of the outer terminals and eight couplings
// between a terminal and its internal node drop out, so 32 - 12 = 20.
constexpr int kIntrinsicElements = 20;   // without series resistances
constexpr int kChargeNodeElements = 8;

// The values of the last load by the names expressions use (M1.GM ...); names in either case.
constexpr COutputRow<CBsim3Device> kBsim3Outputs[] = {
    {"MODE", nullptr, &CBsim3Device::mode},       {"VON", nullptr, &CBsim3Device::von},
    {"VDSAT", nullptr, &CBsim3Device::vdsat},     {"VTO", nullptr, &CBsim3Device::vt0},
    {"VBS", nullptr, &CBsim3Device::vbs},         {"VGS", nullptr, &CBsim3Device::vgs},
    {"VDS", nullptr, &CBsim3Device::vds},         {"VBD", nullptr, &CBsim3Device::vbd},
    {"VGSLAST", nullptr, &CBsim3Device::lastVgs}, {"VBSLAST", nullptr, &CBsim3Device::lastVbs},
    {"VDSLAST", nullptr, &CBsim3Device::lastVds}, {"VGSLAST2", nullptr, &CBsim3Device::backVgs},
    {"VBSLAST2", nullptr, &CBsim3Device::backVbs}, {"VDSLAST2", nullptr, &CBsim3Device::backVds},
    {"ID", nullptr, &CBsim3Device::cd},           {"IDTOT", nullptr, &CBsim3Device::idtot},
    {"IBS", nullptr, &CBsim3Device::cbs},         {"IBD", nullptr, &CBsim3Device::cbd},
    {"ISUB", nullptr, &CBsim3Device::csub},       {"GM", nullptr, &CBsim3Device::gm},
    {"GDS", nullptr, &CBsim3Device::gds},         {"GMBS", nullptr, &CBsim3Device::gmbs},
    {"GBD", nullptr, &CBsim3Device::gbd},         {"GBS", nullptr, &CBsim3Device::gbs},
    {"GBBS", nullptr, &CBsim3Device::gbbs},       {"GBGS", nullptr, &CBsim3Device::gbgs},
    {"GBDS", nullptr, &CBsim3Device::gbds},       {"CAPBD", nullptr, &CBsim3Device::capbd},
    {"CAPBS", nullptr, &CBsim3Device::capbs},     {"GDPR", nullptr, &CBsim3Device::drainConductance},
    {"GSPR", nullptr, &CBsim3Device::sourceConductance}, {"GGPR", nullptr, &CBsim3Device::gateConductance},
    {"GBPR", nullptr, &CBsim3Device::bulkConductance},   {"CGSO", nullptr, &CBsim3Device::cgso},
    {"CGDO", nullptr, &CBsim3Device::cgdo},       {"CGBO", nullptr, &CBsim3Device::cgbo},
    {"QGATE", nullptr, &CBsim3Device::qgate},     {"QDRN", nullptr, &CBsim3Device::qdrn},
    {"QBULK", nullptr, &CBsim3Device::qbulk},     {"QDEF", nullptr, &CBsim3Device::qdef},
    {"QINV", nullptr, &CBsim3Device::qinv},       {"QBS", nullptr, &CBsim3Device::qbs},
    {"QBD", nullptr, &CBsim3Device::qbd},         {"QDEFLAST", nullptr, &CBsim3Device::qdefLast},
    {"QDEFLAST2", nullptr, &CBsim3Device::qdefBack}, {"THETAVTH", nullptr, &CBsim3Device::thetavth},
    {"UEFF", nullptr, &CBsim3Device::ueff},       {"RDS", nullptr, &CBsim3Device::rds},
    {"GTAU", nullptr, &CBsim3Device::gtau},       {"TAUNET", nullptr, &CBsim3Device::taunet},
    {"GTG", nullptr, &CBsim3Device::gtg},         {"GTD", nullptr, &CBsim3Device::gtd},
    {"GTB", nullptr, &CBsim3Device::gtb},         {"GTS", nullptr, &CBsim3Device::gts},
    {"CGGB", nullptr, &CBsim3Device::cggb},       {"CGDB", nullptr, &CBsim3Device::cgdb},
    {"CGSB", nullptr, &CBsim3Device::cgsb},       {"CBGB", nullptr, &CBsim3Device::cbgb},
    {"CBDB", nullptr, &CBsim3Device::cbdb},       {"CBSB", nullptr, &CBsim3Device::cbsb},
    {"CDGB", nullptr, &CBsim3Device::cdgb},       {"CDDB", nullptr, &CBsim3Device::cddb},
    {"CDSB", nullptr, &CBsim3Device::cdsb},       {"CQGB", nullptr, &CBsim3Device::cqgb},
    {"CQDB", nullptr, &CBsim3Device::cqdb},       {"CQSB", nullptr, &CBsim3Device::cqsb},
    {"CQBB", nullptr, &CBsim3Device::cqbb},       {"VDSEFF", nullptr, &CBsim3Device::vdseff},
    {"VGSTEFF", nullptr, &CBsim3Device::vgsteff}, {"ABULK", nullptr, &CBsim3Device::abulk},
    {"ABOVVGST2VTM", nullptr, &CBsim3Device::abovVgst2Vtm},
    {"COVLGS", nullptr, &CBsim3Device::covlgs},   {"COVLGD", nullptr, &CBsim3Device::covlgd},
    {"COVLGB", nullptr, &CBsim3Device::covlgb},   {"CGS", nullptr, &CBsim3Device::capgs},
    {"CGD", nullptr, &CBsim3Device::capgd},       {"CGB", nullptr, &CBsim3Device::capgb},
};

// The size- and temperature-dependent values of the device (read only: the record is shared by the
// devices of one geometry).
struct CSizeOutput {
    const char* name;
    double CBsim3Size::*value;
};
// Two names may lead to one member, as LEFF and EFFECTIVELENGTH do. OutputValue searches this
// table last, so a name that also stands in the device or line table is answered there first.
constexpr CSizeOutput kBsim3SizeOutputs[] = {
    {"LEFF", &CBsim3Size::leff},           {"EFFECTIVELENGTH", &CBsim3Size::leff},
    {"WEFF", &CBsim3Size::weff},           {"EFFECTIVEWIDTH", &CBsim3Size::weff},
    {"LEFFCV", &CBsim3Size::leffCV},       {"WEFFCV", &CBsim3Size::weffCV},
    {"DL", &CBsim3Size::dl},               {"DW", &CBsim3Size::dw},
    {"DLC", &CBsim3Size::dlc},             {"DWC", &CBsim3Size::dwc},
    {"U0TEMP", &CBsim3Size::u0temp},       {"VSATTEMP", &CBsim3Size::vsattemp},
    {"PHI", &CBsim3Size::phi},             {"SQRTPHI", &CBsim3Size::sqrtPhi},
    {"PHIS3", &CBsim3Size::phis3},         {"XDEP0", &CBsim3Size::xdep0},
    {"VBI", &CBsim3Size::vbi},             {"VBSC", &CBsim3Size::vbsc},
    {"K1", &CBsim3Size::k1},               {"K2", &CBsim3Size::k2},
    {"K1OX", &CBsim3Size::k1ox},           {"K2OX", &CBsim3Size::k2ox},
    {"THETA0VB0", &CBsim3Size::theta0vb0}, {"THETAROUT", &CBsim3Size::thetaRout},
    {"CDEP0", &CBsim3Size::cdep0},         {"RDS0", &CBsim3Size::rds0},
    {"LITL", &CBsim3Size::litl},           {"LDEB", &CBsim3Size::ldeb},
    {"VFBZB", &CBsim3Size::vfbzb},         {"TCONST", &CBsim3Size::tconst},
    {"ABULKCVFACTOR", &CBsim3Size::abulkCVfactor},
    {"SOURCEVCRIT", &CBsim3Size::vcritSource}, {"DRAINVCRIT", &CBsim3Size::vcritDrain},
    {"VJSM", &CBsim3Size::vjsm},           {"VJDM", &CBsim3Size::vjdm},
    {"ISEVJSM", &CBsim3Size::isEvjsm},     {"ISEVJDM", &CBsim3Size::isEvjdm},
};

// What the element line gives (the device variables of the operating-point report).
struct CLineOutput {
    const char* name;
    double CMosElementValues::*value;
};
constexpr CLineOutput kBsim3LineOutputs[] = {
    {"MVAL", &CMosElementValues::m},          {"LENVAL", &CMosElementValues::l},
    {"WVAL", &CMosElementValues::w},          {"ADVAL", &CMosElementValues::ad},
    {"ASVAL", &CMosElementValues::as},        {"PDVAL", &CMosElementValues::pd},
    {"PSVAL", &CMosElementValues::ps},        {"NRDVAL", &CMosElementValues::nrd},
    {"NRSVAL", &CMosElementValues::nrs},      {"NRBVAL", &CMosElementValues::nrb},
    {"NRGVAL", &CMosElementValues::nrg},      {"INITIALVDS", &CMosElementValues::icVds},
    {"INITIALVGS", &CMosElementValues::icVgs}, {"INITIALVBS", &CMosElementValues::icVbs},
    {"NQSMOD", &CMosElementValues::nqsMod},   {"ACNQSMOD", &CMosElementValues::acnqsMod},
};

}  // namespace

// Looks the name up in the device, then in its element line, then in the shared size record, and
// gives a pointer to live storage instead of a copy. Null means that the name is unknown, or that
// no temperature update has filled the size record yet.
double* CBsim3Device::OutputValue(const char* name)
{
    if (double* value = FindOutput(*this, kBsim3Outputs, name, NameMatch::kIgnoreCase))
        return value;
    if (!name)
        return nullptr;
    for (const auto& row : kBsim3LineOutputs)
        if (strcasecmp(row.name, name) == 0)
            return &(line.*row.value);
    // Pointers given from here on lead into a record that UpdateDeviceTemperature replaces, so the
    // name must be looked up again after a temperature change. The record is created const there
    // and must not be written through.
    if (!size)
        return nullptr;
    // Expressions only read what this gives.
    auto* values = const_cast<CBsim3Size*>(size.get());
    // This value lies one level deeper, inside the record's p member, where a plain CBsim3Size
    // member pointer of the table cannot reach.
    if (strcasecmp(name, "VTH0") == 0)
        return &values->p.vth0;
    for (const auto& row : kBsim3SizeOutputs)
        if (strcasecmp(row.name, name) == 0)
            return &(values->*row.value);
    return nullptr;
}

int32_t CBsim3Device::ExprFamily() const
{
    return kFamBsim3;
}

// Gives the index of the present value of a charge in the integration arrays. Each state takes
// kStateLevels consecutive slots from stateIndex on, newest first; LoadDevice builds sg, sb and sd
// by the same formula. A null or unknown name gives -1, which a caller must test before indexing.
int CBsim3Device::ChargeStateIndex(const char* name) const
{
    if (!name)
        return -1;
    static const struct {
        const char* name;
        int state;
    } charges[] = {{"QG", kBsim3Qg}, {"QB", kBsim3Qb}, {"QD", kBsim3Qd}};
    for (const auto& entry : charges)
        if (strcasecmp(name, entry.name) == 0)
            return stateIndex + entry.state * kStateLevels;
    return -1;
}

// ---- Family header ----

CBsim3Device* CBsim3Header::NewInstance()
{
    // The shared records are matched by model address, so an entry left from before could be taken
    // for another model placed at the same address. Emptying the lists with each new device rules
    // that out. A device that already holds a size record keeps it through its own shared pointer.
    sharedModels_.clear();
    sharedSizes_.clear();
    reported_.clear();
    auto* device = new (std::nothrow) CBsim3Device;
    // A failed allocation adds nothing to the list and gives null, which ExpandBsim3 turns into an
    // out-of-memory status.
    if (device)
        AddDevice(device);
    return device;
}

int CBsim3Header::AddNodePairs(CNodePairs& pairs)
{
    AddMosNodePairs(*this, pairs);
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBsim3Device*>(item);
        // Node 0 here means that the device has no charge node, which is also how LoadDevice reads
        // the field.
        if (d.charge)
            pairs.Add(d.charge, d.sourcePrime, &d);
    }
    return 0;
}

// Reserves each device's elements in list order, the terminal set first and the charge node's
// eight right after it. A change to a table here needs the same change to the stamp lists in
// LoadDevice. The method also settles noSeriesResistance, which picks the stamp list, so it must
// run before the first load. A nonzero status ends it at once and leaves the later devices without
// elements.
int CBsim3Header::SetupDevices()
{
    CThread& run = *owner;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBsim3Device*>(item);
        const int g = d.gate, dr = d.drain, s = d.source, b = d.bulk;
        const int gp = d.gatePrime, dp = d.drainPrime, sp = d.sourcePrime, bp = d.bulkPrime;
        // Without series resistances the terminal stamps of the resistances (only their
        // conductances, which are then 0) fall on the intrinsic elements: they are left out.
        d.noSeriesResistance = gp == g && dp == dr && sp == s && bp == b;
        // The short table needs all four internal nodes to coincide with their terminals. With a
        // drain resistance alone the device takes the full 32, and the resistance pairs of the
        // other three terminals fall on their own diagonals.
        if (d.noSeriesResistance) {
            // Pairs repeat on purpose: {dp, sp} stands first for the shunt between drain and
            // source and again, near the end, for the channel. Each is a separate stamp, so
            // merging them would leave the load with more values than elements.
            const int core[kIntrinsicElements][2] = {
                {dp, sp}, {sp, dp}, {dp, dp}, {sp, sp}, {gp, gp}, {bp, bp}, {dp, dp},
                {sp, sp}, {gp, bp}, {gp, dp}, {gp, sp}, {bp, gp}, {bp, dp}, {bp, sp},
                {dp, gp}, {dp, bp}, {dp, sp}, {sp, gp}, {sp, bp}, {sp, dp},
            };
            if (const int status = ReserveMatrixElements(run, core))
                return status;
        } else {
            const int core[kCoreElements][2] = {
                {dp, sp}, {sp, dp}, {dp, dp}, {sp, sp}, {dr, dr}, {gp, gp}, {gp, g},  {g, gp},
                {g, g},   {s, s},   {bp, bp}, {bp, b},  {b, bp},  {b, b},   {dp, dp}, {sp, sp},
                {dr, dp}, {gp, bp}, {gp, dp}, {gp, sp}, {s, sp},  {bp, gp}, {bp, dp}, {bp, sp},
                {dp, dr}, {dp, gp}, {dp, bp}, {dp, sp}, {sp, gp}, {sp, s},  {sp, bp}, {sp, dp},
            };
            if (const int status = ReserveMatrixElements(run, core))
                return status;
        }
        if (!d.nqsMod)
            continue;
        const int q = d.charge;
        const int node[kChargeNodeElements][2] = {{q, q},  {dp, q}, {sp, q}, {gp, q},
                                                  {q, gp}, {q, dp}, {q, sp}, {q, bp}};
        if (const int status = ReserveMatrixElements(run, node))
            return status;
    }
    return 0;
}

void CBsim3Header::TakeInitialConditions(const double* solution)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBsim3Device*>(item);
        TakeTerminalInitialConditions(d, d.line.Given(kMosLineIc), d.line, solution);
    }
}

int CBsim3Header::LoadDevices()
{
    CThread& run = *owner;
    return LoadEachDevice<CBsim3Device, std::exception>(run, "CBsim3Header::LoadDevices", *this,
                                                        [&](CBsim3Device& d) { return LoadDevice(run, d); });
}

void CBsim3Header::ShiftHistory(CThread&)
{
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = *static_cast<CBsim3Device*>(item);
        d.ShiftVoltages();
        // The older value must be taken before qdefLast is overwritten. With qdefBack 1, qdefLast
        // 2 and qdef 3 the result is 2 and 3; the other order would leave 3 in both, and the
        // predictor would lose its slope.
        d.qdefBack = d.qdefLast;
        d.qdefLast = d.qdef;
    }
}

// Writes one record of kBsim3StateRecord doubles per device in list order: the voltage history
// first, then the last two charge node values. The records carry no device name, so
// TakeStateRecords can match them only to the same devices in the same order.
void CBsim3Header::PutStateRecords(double* records) const
{
    for (const CDeviceInstance* item = head; item; item = item->next, records += kBsim3StateRecord) {
        const auto& d = *static_cast<const CBsim3Device*>(item);
        d.PutHistory(records);
        records[CMosLevelDevice::kMosHistoryDoubles] = d.qdefLast;
        records[CMosLevelDevice::kMosHistoryDoubles + 1] = d.qdefBack;
    }
}

void CBsim3Header::TakeStateRecords(CThread&, const double* records)
{
    for (CDeviceInstance* item = head; item; item = item->next, records += kBsim3StateRecord) {
        auto& d = *static_cast<CBsim3Device*>(item);
        d.TakeHistory(records);
        // The record holds no present value, so qdef starts from the last one kept in the history.
        d.qdef = d.qdefLast = records[CMosLevelDevice::kMosHistoryDoubles];
        d.qdefBack = records[CMosLevelDevice::kMosHistoryDoubles + 1];
    }
}

// Splits the channel charge between drain and source and gives the derivatives of both shares by
// Vd, Vg, Vs and Vb, in that order. The device must already hold the capacitances of this bias,
// and qdrn must be the drain charge before overlaps are added. The result refers to the physical
// terminals in either mode, and the two shares add up to 1.
CBsim3Partition Bsim3ChargePartition(const CBsim3Device& d, const CBsim3Model& model, const CBsim3Size& size,
                                     double qcheq, double qdrn)
{
    // Near zero channel charge the share is XPART's: 40/60, 0/100 or 50/50.
    double share = 0, dshare[4] = {};
    // With almost no channel charge the quotient below would be noise or a division by zero, so a
    // fixed share with zero derivatives is used. In forward mode XPART 0 gives the drain 0.4 and
    // the source 0.6, XPART 1 gives 0 and 1, and XPART 0.5 gives halves.
    if (std::fabs(qcheq) <= 1e-5 * model.cox * size.weffCV * size.leffCV * size.m) {
        share = model.xpart < 0.5 ? 0.4 : model.xpart > 0.5 ? 0.0 : 0.5;
    } else {
        share = qdrn / qcheq;
        const double cdd = d.cddb, csd = -(d.cgdb + d.cddb + d.cbdb);
        const double cdg = d.cdgb, csg = -(d.cggb + d.cdgb + d.cbgb);
        const double cds = d.cdsb, css = -(d.cgsb + d.cdsb + d.cbsb);
        // Quotient rule for qdrn / qcheq; cdd + csd equals -(cgdb + cbdb), the derivative of qcheq
        // by the drain voltage. With share 0.4, cdd 3, cdd + csd 5 and qcheq 2 the result is (3 -
        // 0.4 * 5) / 2 = 0.5.
        dshare[0] = (cdd - share * (cdd + csd)) / qcheq;
        dshare[1] = (cdg - share * (cdg + csg)) / qcheq;
        dshare[2] = (cds - share * (cds + css)) / qcheq;
        // Moving all four voltages together must not change the share, so the derivatives sum to 0
        // and the bulk's follows from the other three.
        dshare[3] = -(dshare[0] + dshare[1] + dshare[2]);
    }
    CBsim3Partition p;
    if (d.mode > 0) {
        p.dxpart = share;
        p.sxpart = 1.0 - share;
        for (int i = 0; i < 4; ++i) {
            p.ddxpart[i] = dshare[i];
            p.dsxpart[i] = -dshare[i];
        }
    } else {
        // The computed share is the source's; its drain derivative is the frame's source one.
        p.sxpart = share;
        p.dxpart = 1.0 - share;
        // The channel was evaluated with drain and source exchanged, so the physical drain (entry
        // 0) takes the derivative by the frame's source and entry 2 the one by its drain. Gate and
        // bulk stay in place.
        const double physical[4] = {dshare[2], dshare[1], dshare[0], dshare[3]};
        for (int i = 0; i < 4; ++i) {
            p.dsxpart[i] = physical[i];
            p.ddxpart[i] = -physical[i];
        }
    }
    return p;
}

// Loads one device. The work is done in device polarity, with voltages and currents multiplied by
// type, so P and N devices share the same equations; the signs are turned back for the right-hand
// side. Until step 9 the members vbs, vgs and vds hold the bias of the previous load, which
// prediction, bypass and limiting need. Non-convergence is counted, not returned: a nonzero status
// comes from a failed temperature update.
int CBsim3Header::LoadDevice(CThread& run, CBsim3Device& d)
{
    CLoadState& state = run.engine.setUp;
    const CLoadFlags& flags = state.flags;
    // The flag is set at the end of a successful update, after params and size are filled, and
    // both are dereferenced right below.
    if (!d.temperatureReady)
        if (const int status = UpdateDeviceTemperature(run, d, run.temperature))
            return status;
    const CBsim3Model& model = *d.params;
    const CBsim3Size& size = *d.size;
    const double type = d.type;
    const int iteration = run.iterationMode;
    const double* solution = run.realSolution;
    CIntegrationState& integration = run.engine.integration;
    const bool nqs = d.nqsMod != 0;
    const bool chargeWork = EvaluatesCharges(state);
    const bool transient = IntegratesCharges(state);

    // 1-2. Terminal voltages and the charge node by iteration mode (device polarity).
    double vbs = 0, vgs = 0, vds = 0, qdef = 0;
    // Starts as not converged. Only a bypass or LimitMosfetStep, which gets its address, can clear
    // it, so a load from start voltages asks for another iteration.
    int check = 1;
    bool fromSolution = false;   // bypass, limiting and the current tests apply
    bool bypassed = false;
    double cdhat = 0, cbhat = 0;
    const size_t base = static_cast<size_t>(d.stateIndex);
    // The small-signal pass takes the bias of the last load unchanged and without limiting, so
    // that its capacitances belong to that same bias.
    if (iteration == kIterateSmallSignal) {
        vbs = d.vbs;
        vgs = d.vgs;
        vds = d.vds;
        qdef = d.qdef;
    } else if (iteration == kIterateInitialTransient && !state.uic) {
        vbs = d.lastVbs;
        vgs = d.lastVgs;
        vds = d.lastVds;
        // Level 1 of the state holds the scaled charge of the previous time point; dividing gives
        // back the unknown's own scale, so 2e-15 in the array becomes 2e-6.
        qdef = integration.charges[base + kBsim3Qdef * kStateLevels + 1] / kChargeScaling;
    } else if (!flags.solutionVoltages) {
        if (!d.off) {
            vds = type * d.line.icVds;
            vgs = type * d.line.icVgs;
            vbs = type * d.line.icVbs;
            // With no start voltages given, the device begins just above threshold, so that the
            // first linearisation has a channel to work with. An N device with vth0 0.7 starts at
            // vgs 0.8, and so does a P device with vth0 -0.7, since -1 * -0.7 + 0.1 = 0.8.
            if (vds == 0 && vgs == 0 && vbs == 0 &&
                (flags.transientOrAc || state.dcAnalysisKind == kDcKindOperatingPoint ||
                 state.dcAnalysisKind == kDcKindSweepPoint ||
                 !state.uic)) {
                vbs = 0;
                vgs = type * size.p.vth0 + 0.1;
                vds = 0.1;
            }
        }
    } else if (iteration == kIterateFixed && d.off) {
        // OFF: every voltage 0.
    } else {
        if (iteration == kIteratePredictor) {
            const double x = PredictorStepRatio(integration);
            const CMosTerminalVoltages v = d.PredictVoltages(integration);
            vgs = v.vgs;
            vds = v.vds;
            vbs = v.vbs;
            d.qdef = d.qdefLast;
            // Straight-line extrapolation through the last two time points: x = 1, qdefLast 3 and
            // qdefBack 2 give 2 * 3 - 2 = 4.
            qdef = (1 + x) * d.qdefLast - x * d.qdefBack;
        } else {
            const CMosTerminalVoltages v = d.SolutionVoltages(solution);
            vgs = v.vgs;
            vds = v.vds;
            vbs = v.vbs;
            qdef = d.charge ? type * solution[d.charge] : 0.0;
        }
        fromSolution = true;

        // 3. Predicted currents (the linearisation of the last load) and bypass.
        const double vbd = vbs - vds;
        const double vgd = vgs - vds;
        const double vgdo = d.vgs - d.vds;
        const double dvbs = vbs - d.vbs, dvbd = vbd - d.vbd, dvgs = vgs - d.vgs, dvds = vds - d.vds;
        const double dvgd = vgd - vgdo;
        double ibtot = d.cbs + d.cbd - d.csub;
        // cdhat and cbhat are the drain and bulk currents that the last linearisation foretells at
        // the new voltages: the old current plus each conductance times its voltage change. In
        // reverse the channel was linearised in vgd and vbd, so dvgd and dvbd control it. Bypass
        // uses these values now, and step 8 compares them with the evaluated currents.
        if (d.mode >= 0) {
            d.idtot = d.cd + d.csub - d.cbd;
            cdhat = d.idtot - d.gbd * dvbd + (d.gmbs + d.gbbs) * dvbs + (d.gm + d.gbgs) * dvgs + (d.gds + d.gbds) * dvds;
            cbhat = ibtot + d.gbd * dvbd + (d.gbs - d.gbbs) * dvbs - d.gbgs * dvgs - d.gbds * dvds;
        } else {
            d.idtot = d.cd - d.cbd;
            cdhat = d.idtot - (d.gbd - d.gmbs) * dvbd + d.gm * dvgd - d.gds * dvds;
            cbhat = ibtot + d.gbs * dvbs + (d.gbd - d.gbbs) * dvbd - d.gbgs * dvgd + d.gbds * dvds;
        }
        if (run.newton.bypass && iteration != kIteratePredictor) {
            const double tol = state.tolerances.bypass, vntol = run.options.vntol, abstol = run.options.abstol;
            // Example with tol 1e-3 and vntol 1e-6: a move from 0.7 to 0.7005 is 5e-4, below
            // 7.005e-4 + 1e-6, and counts as no change; a move to 0.701 is 1e-3 and does not.
            auto near = [&](double now, double before) {
                return std::fabs(now - before) < tol * std::max(std::fabs(now), std::fabs(before)) + vntol;
            };
            bypassed = near(vbs, d.vbs) && near(vbd, d.vbd) && near(vgs, d.vgs) && near(vds, d.vds) &&
                       std::fabs(cdhat - d.idtot) < tol * std::max(std::fabs(cdhat), std::fabs(d.idtot)) + abstol &&
                       std::fabs(cbhat - ibtot) < tol * (std::max(std::fabs(cbhat), std::fabs(ibtot)) + abstol);
        }
        if (bypassed) {
            // The stored conductances belong to the bias of the last load, so the voltages go back
            // to it; otherwise the companion currents would mix two bias points. A bypass counts
            // as converged.
            vbs = d.vbs;
            vgs = d.vgs;
            vds = d.vds;
            qdef = d.qdef;
            check = 0;
        } else {
            // 4. Limiting: gate first (by the threshold), then drain-source, then the junction.
            CMosTerminalVoltages limited{vgs, vds, vbs};
            // Limiting measures the step from the voltages of the last load and uses its threshold
            // von, so both must still be the old values here. What it leaves in check decides step
            // 8.
            LimitMosfetStep(limited, {d.vgs, d.vds, d.vbs}, d.von, size.nvt, size.vcritSource, size.vcritDrain, &check);
            vgs = limited.vgs;
            vds = limited.vds;
            vbs = limited.vbs;
        }
    }
    // 5.
    const double vbd = vbs - vds;
    const double vgd = vgs - vds;
    const double vgb = vgs - vbs;

    double cdrain = 0;
    double qgate = 0, qbulk = 0, qdrn = 0;
    // The stored charges are the intrinsic ones, saved before the overlaps are added to the local
    // copies further down. Saving the sums instead would add the overlaps a second time on a
    // bypassed load.
    if (bypassed) {
        cdrain = d.ids;
        qgate = d.qgate;
        qbulk = d.qbulk;
        qdrn = d.qdrn;
    } else {
        // 6. Junction currents, the mode and the channel.
        const CBsim3JunctionCurrents junction = Bsim3JunctionCurrents(model, size, vbs, vbd, run.options.gmin);
        d.cbs = junction.cbs;
        d.gbs = junction.gbs;
        d.cbd = junction.cbd;
        d.gbd = junction.gbd;
        // A vds of 0 counts as forward. In reverse, source and drain change roles: vds -1 and vgs
        // 2 give vgd 3, and the channel is evaluated as a forward one at drain-source 1 and
        // gate-source 3, with vbd as the body bias.
        d.mode = vds >= 0 ? 1.0 : -1.0;
        const double bodyBias = d.mode > 0 ? vbs : vbd;
        // The body terms depend on model, size and body bias alone, so they are reused while the
        // bias is exactly the same, for example when only the gate moves in forward mode.
        if (!d.bodyReady || d.body.vbs != bodyBias) {
            d.body = Bsim3BodyTerms(model, size, bodyBias);
            d.bodyReady = true;
        }
        const CBsim3Channel channel = d.mode > 0 ? Bsim3Channel(model, size, d.body, vds, vgs)
                                                 : Bsim3Channel(model, size, d.body, -vds, vgd);
        cdrain = channel.ids;
        d.ids = cdrain;
        d.gm = channel.gm;
        d.gds = channel.gds;
        d.gmbs = channel.gmbs;
        d.csub = channel.csub;
        d.gbbs = channel.gbbs;
        d.gbgs = channel.gbgs;
        d.gbds = channel.gbds;
        d.von = channel.von;
        d.vdsat = channel.vdsat;
        d.thetavth = channel.thetavth;
        d.vgsteff = channel.vgsteff;
        d.rds = channel.rds;
        d.abulk = channel.abulk;
        d.ueff = channel.ueff;
        d.vdseff = channel.vdseff;
        d.abovVgst2Vtm = channel.abovVgst2Vtm;
        d.esat = channel.esat;

        // 7. Charges and capacitances.
        if (chargeWork && model.xpart >= 0) {
            const CBsim3Charges q = Bsim3IntrinsicCharges(model, size, channel);
            qgate = q.qgate;
            qbulk = q.qbulk;
            qdrn = q.qdrn;
            d.qinv = q.qinv;
            d.cggb = q.cggb;
            d.cgdb = q.cgdb;
            d.cgsb = q.cgsb;
            d.cbgb = q.cbgb;
            d.cbdb = q.cbdb;
            d.cbsb = q.cbsb;
            d.cdgb = q.cdgb;
            d.cddb = q.cddb;
            d.cdsb = q.cdsb;
        } else {
            d.cggb = d.cgdb = d.cgsb = d.cbgb = d.cbdb = d.cbsb = d.cdgb = d.cddb = d.cdsb = 0;
            d.cqgb = d.cqdb = d.cqsb = d.cqbb = 0;
            d.gtau = 0;
        }
        d.qgate = qgate;
        d.qbulk = qbulk;
        d.qdrn = qdrn;
        d.cd = cdrain;
        if (chargeWork) {
            const CBsim3JunctionCharges jq = Bsim3JunctionCharges(model, size, vbs, vbd, junction);
            d.qbs = jq.qbs;
            d.capbs = jq.capbs;
            d.qbd = jq.qbd;
            d.capbd = jq.capbd;
        }
    }

    // 8. Convergence test, against the drain and bulk currents of this load.
    if (!bypassed)
        d.idtot = d.mode >= 0 ? d.cd + d.csub - d.cbd : d.cd - d.cbd;
    // An OFF device in the fixed iteration is held at 0 volts on purpose, and the small-signal
    // pass only reuses a known bias, so neither may hold up convergence.
    if (state.loadFlag && !bypassed && !(d.off && iteration == kIterateFixed) && iteration != kIterateSmallSignal) {
        if (check) {
            ++run.newton.nonConvergenceCount;
            NoteNonConvergence(run, &d, kNcMosfetPnCheck, 0.0);
        } else if (fromSolution) {
            const double reltol = run.options.reltol, abstol = run.options.abstol;
            const double idtot = d.idtot;
            const double ibtot = d.cbs + d.cbd - d.csub;
            // A step that was not limited still fails when the foretold currents miss the
            // evaluated ones. With reltol 1e-3 and abstol 1e-12, 1.002 mA foretold against 1 mA
            // misses by 2 uA where about 1 uA is allowed.
            if (std::fabs(cdhat - idtot) >= reltol * std::max(std::fabs(cdhat), std::fabs(idtot)) + abstol ||
                std::fabs(cbhat - ibtot) > reltol * std::max(std::fabs(cbhat), std::fabs(ibtot)) + abstol) {
                ++run.newton.nonConvergenceCount;
                NoteNonConvergence(run, &d, kNcMosfetDrainCurrentTotal, cdhat);
            }
        }
    }

    // 9. The voltages of this load.
    d.vbs = vbs;
    d.vbd = vbd;
    d.vgs = vgs;
    d.vds = vds;
    d.qdef = qdef;

    // 10-12. Charge node, capacitive conductances, integration and equivalent charge currents.
    const double mode = d.mode;
    // The stamps show the layout: gcgdb goes to the gate row and drain column, gcdgb to the drain
    // row and gate column. All start at 0, so a load without charge work adds no capacitive part.
    double gcggb = 0, gcgdb = 0, gcgsb = 0, gcdgb = 0, gcddb = 0, gcdsb = 0;
    double gcsgb = 0, gcsdb = 0, gcssb = 0, gcbgb = 0, gcbdb = 0, gcbsb = 0;
    double gqdef = 0, gcqgb = 0, gcqdb = 0, gcqsb = 0, gcqbb = 0;
    double ggtg = 0, ggtd = 0, ggts = 0, ggtb = 0;
    // A device with a charge node uses these shares as they stand when no charges are evaluated:
    // 0.4 for the drain and 0.6 for the source in forward mode, exchanged in reverse.
    double dxpart = mode > 0 ? 0.4 : 0.6, sxpart = 1.0 - dxpart;
    double ddxpart[4] = {}, dsxpart[4] = {};   // by Vd, Vg, Vs, Vb
    double ceqqg = 0, ceqqb = 0, ceqqd = 0, cqdef = 0, cqcheq = 0;
    double t1 = 0;
    std::vector<double>& q = integration.charges;
    std::vector<double>& iq = integration.currents;
    const size_t sg = base + kBsim3Qg * kStateLevels, sb = base + kBsim3Qb * kStateLevels,
                 sd = base + kBsim3Qd * kStateLevels, sq = base + kBsim3Qdef * kStateLevels,
                 sc = base + kBsim3Qcheq * kStateLevels;
    // The device's whole block of states must lie inside the array. Until it does, charges are
    // neither stored nor integrated, and the terminal charge currents below count as 0.
    const bool statesReady = base + kBsim3StateCount * kStateLevels <= q.size();
    if (!chargeWork) {
        // Without charge work this is the only nonzero value in the charge node's row. It keeps
        // the row from being empty, and with a right-hand side of 0 the node solves to qdef = 0.
        if (nqs)
            d.gtau = 16.0 * size.u0temp * model.vtm / (size.leffCV * size.leffCV) * kChargeScaling;
        else
            d.gtau = 0.0;
    } else {
        const double cgbo = size.cgbo;
        // 6. The charge node's relaxation.
        double qcheq = 0;
        if (nqs || d.acnqsMod) {
            // What gate and bulk leave unbalanced is the channel charge: qgate 5 and qbulk -2 give
            // -3. The derivatives follow in the same way, and cqbb makes the four sum to 0.
            // ACNQSMOD needs this too, for taunet, even when the device has no charge node.
            qcheq = -(qbulk + qgate);
            d.cqgb = -(d.cggb + d.cbgb);
            d.cqdb = -(d.cgdb + d.cbdb);
            d.cqsb = -(d.cgsb + d.cbsb);
            d.cqbb = -(d.cqgb + d.cqdb + d.cqsb);
            // Two relaxation rates add up: one proportional to the size of the channel charge, the
            // other set by mobility, thermal voltage and channel length. The second remains when
            // qcheq is 0, which the division for taunet relies on.
            d.gtau = std::fabs(size.tconst / size.m * qcheq) * kChargeScaling +
                     16.0 * size.u0temp * model.vtm / (size.leffCV * size.leffCV) * kChargeScaling;
            if (d.acnqsMod)
                d.taunet = kChargeScaling / d.gtau;
        }
        // 7. Overlap charges at the present bias.
        // (A bypassed device is loaded at the bias of its last load: its overlaps are kept.)
        if (!d.overlapReady || d.overlapBias[0] != vgd || d.overlapBias[1] != vgs || d.overlapBias[2] != vgb) {
            d.overlap = Bsim3OverlapCharges(model, size, vgd, vgs, vgb);
            d.overlapBias[0] = vgd;
            d.overlapBias[1] = vgs;
            d.overlapBias[2] = vgb;
            d.overlapReady = true;
        }
        const CBsim3Overlap& overlap = d.overlap;
        // Outside transient integration the coefficient is 0, and with it every capacitive
        // conductance below; the capacitances themselves are still stored in the device.
        const double ag0 = transient ? integration.a0 : 0.0;
        const double qgd = overlap.qgdo, qgs = overlap.qgso, qgb = overlap.qgbo;
        const double cgdoNow = overlap.cgdo, cgsoNow = overlap.cgso;
        d.covlgs = cgsoNow;
        d.covlgd = cgdoNow;
        d.covlgb = cgbo;
        const double channelGs = mode > 0 ? d.cgsb : d.cgdb, channelGd = mode > 0 ? d.cgdb : d.cgsb;
        // cgsb and cgdb are derivatives of the gate charge by another terminal's voltage, normally
        // negative, so subtracting them enlarges the capacitance: an overlap of 1 fF and a cgsb of
        // -3 fF give 4 fF.
        d.capgs = cgsoNow - channelGs;
        d.capgd = cgdoNow - channelGd;
        d.capgb = cgbo + d.cggb + d.cgdb + d.cgsb;
        // 8. Capacitive conductances by mode and charge model.
        if (!nqs) {
            if (mode > 0) {
                // Charge is conserved, so each column sums to 0 over gate, drain, source and bulk,
                // and the source entries are the negative sums of the other three rows. In gcsgb,
                // for instance, cgdoNow and cgbo cancel and cgsoNow remains. A term added to one
                // row needs its counterpart in another.
                gcggb = (d.cggb + cgdoNow + cgsoNow + cgbo) * ag0;
                gcgdb = (d.cgdb - cgdoNow) * ag0;
                gcgsb = (d.cgsb - cgsoNow) * ag0;
                gcdgb = (d.cdgb - cgdoNow) * ag0;
                gcddb = (d.cddb + d.capbd + cgdoNow) * ag0;
                gcdsb = d.cdsb * ag0;
                gcsgb = -(d.cggb + d.cbgb + d.cdgb + cgsoNow) * ag0;
                gcsdb = -(d.cgdb + d.cbdb + d.cddb) * ag0;
                gcssb = (d.capbs + cgsoNow - (d.cgsb + d.cbsb + d.cdsb)) * ag0;
                gcbgb = (d.cbgb - cgbo) * ag0;
                gcbdb = (d.cbdb - d.capbd) * ag0;
                gcbsb = (d.cbsb - d.capbs) * ag0;
                qgate += qgd + qgs + qgb;
                qbulk -= qgb;
                qdrn -= qgd;
            } else {
                // The channel's drain is now the physical source, so cgsb serves the drain column
                // and cdgb the source row. Overlaps and junctions belong to the physical terminals
                // and are not exchanged.
                gcggb = (d.cggb + cgdoNow + cgsoNow + cgbo) * ag0;
                gcgdb = (d.cgsb - cgdoNow) * ag0;
                gcgsb = (d.cgdb - cgsoNow) * ag0;
                gcdgb = -(d.cggb + d.cbgb + d.cdgb + cgdoNow) * ag0;
                gcddb = (d.capbd + cgdoNow - (d.cgsb + d.cbsb + d.cdsb)) * ag0;
                gcdsb = -(d.cgdb + d.cbdb + d.cddb) * ag0;
                gcsgb = (d.cdgb - cgsoNow) * ag0;
                gcsdb = d.cdsb * ag0;
                gcssb = (d.cddb + d.capbs + cgsoNow) * ag0;
                gcbgb = (d.cbgb - cgbo) * ag0;
                gcbdb = (d.cbsb - d.capbd) * ag0;
                gcbsb = (d.cbdb - d.capbs) * ag0;
                // The model's qdrn belongs to the physical source here, and the drain gets what
                // balances the sum. Without overlaps, qgate 10, qbulk -2 and qdrn -3 give a source
                // charge of -3 and a drain charge of -(10 - 2 - 3) = -5.
                const double qsrc = qdrn - qgs;
                qgate += qgd + qgs + qgb;
                qbulk -= qgb;
                qdrn = -(qgate + qbulk + qsrc);
            }
        } else {
            // gtau grows with the absolute value of qcheq, so the current gtau * qdef also depends
            // on the terminal voltages. t0 is qdef times the derivative of gtau by qcheq, hence
            // the sign test, and the next lines chain it to each terminal.
            const double t0 = (qcheq > 0 ? 1.0 : -1.0) * size.tconst / size.m * qdef * kChargeScaling;
            d.gtg = t0 * d.cqgb;
            d.gtd = t0 * d.cqdb;
            d.gts = t0 * d.cqsb;
            d.gtb = t0 * d.cqbb;
            ggtg = d.gtg;
            ggtb = d.gtb;
            gqdef = kChargeScaling * ag0;
            gcqgb = d.cqgb * ag0;
            gcqbb = d.cqbb * ag0;
            if (mode > 0) {
                ggtd = d.gtd;
                ggts = d.gts;
                gcqdb = d.cqdb * ag0;
                gcqsb = d.cqsb * ag0;
            } else {
                ggtd = d.gts;
                ggts = d.gtd;
                gcqdb = d.cqsb * ag0;
                gcqsb = d.cqdb * ag0;
            }
            // Only overlap and junction capacitances stand here. The channel charge reaches the
            // terminals through the charge node, and adding the channel capacitances as well would
            // count it twice.
            gcggb = (cgdoNow + cgsoNow + cgbo) * ag0;
            gcgdb = -cgdoNow * ag0;
            gcgsb = -cgsoNow * ag0;
            gcdgb = -cgdoNow * ag0;
            gcddb = (d.capbd + cgdoNow) * ag0;
            gcsgb = -cgsoNow * ag0;
            gcssb = (d.capbs + cgsoNow) * ag0;
            gcbgb = -cgbo * ag0;
            gcbdb = -d.capbd * ag0;
            gcbsb = -d.capbs * ag0;
            // Must run while qdrn still is the channel's drain charge: the lines that follow
            // replace the three charges with their overlap parts.
            const CBsim3Partition partition = Bsim3ChargePartition(d, model, size, qcheq, qdrn);
            dxpart = partition.dxpart;
            sxpart = partition.sxpart;
            std::copy(std::begin(partition.ddxpart), std::end(partition.ddxpart), ddxpart);
            std::copy(std::begin(partition.dsxpart), std::end(partition.dsxpart), dsxpart);
            qgate = qgd + qgs + qgb;
            qbulk = -qgb;
            if (mode > 0) {
                qdrn = -qgd;
            } else {
                const double qsrc = -qgs;
                qdrn = -(qgate + qbulk + qsrc);
            }
        }
        if (statesReady) {
            // 9. The charge states (a bypassed device keeps those of its last load).
            if (!bypassed) {
                // The junction charges join their terminals here: qbd is added to the bulk and
                // taken from the drain. The source has no state of its own, since its current is
                // the negative sum of the other three.
                q[sg] = qgate;
                q[sd] = qdrn - d.qbd;
                q[sb] = qbulk + d.qbd + d.qbs;
                if (nqs) {
                    q[sq] = qdef * kChargeScaling;
                    q[sc] = qcheq;
                }
            }
            // 10. The small-signal capture stores its values and integrates nothing.
            if (iteration != kIterateSmallSignal && transient) {
                // 11. At the first time point the charges have no history yet.
                if (iteration == kIterateInitialTransient && !bypassed) {
                    // Equal charges at both levels mean no change over the first step. Against an
                    // unset older level the integration would see a false jump in charge and
                    // produce a current spike.
                    for (const size_t s : {sb, sg, sd})
                        q[s + 1] = q[s];
                    if (nqs) {
                        q[sc + 1] = q[sc];
                        q[sq + 1] = q[sq];
                    }
                }
                if (!bypassed) {
                    for (const size_t s : {sb, sg, sd})
                        integration.Integrate(static_cast<int>(s));
                    if (nqs) {
                        integration.Integrate(static_cast<int>(sq));
                        integration.Integrate(static_cast<int>(sc));
                    }
                }
                // 12. Equivalent charge currents.
                ceqqg = iq[sg] - gcggb * vgb + gcgdb * vbd + gcgsb * vbs;
                ceqqb = iq[sb] - gcbgb * vgb + gcbdb * vbd + gcbsb * vbs;
                ceqqd = iq[sd] - gcdgb * vgb + gcddb * vbd + gcdsb * vbs;
                if (nqs) {
                    const double t0 = ggtg * vgb - ggtd * vbd - ggts * vbs;
                    ceqqg += t0;
                    // t1 is the relaxation current of the charge node. Its split between drain and
                    // source varies with bias, so t1 times the derivatives of the shares enters
                    // here and again in the matrix.
                    t1 = qdef * d.gtau;
                    ceqqd -= dxpart * t0 + t1 * (ddxpart[1] * vgb - ddxpart[0] * vbd - ddxpart[2] * vbs);
                    cqdef = iq[sq] - gqdef * qdef;
                    cqcheq = iq[sc] - (gcqgb * vgb - gcqdb * vbd - gcqsb * vbs) + t0;
                }
                if (iteration == kIterateInitialTransient) {
                    // Gives the three older levels the present current, so that an integration
                    // formula reaching further back finds a steady history instead of unset
                    // values.
                    for (const size_t s : {sg, sb, sd, sq})
                        iq[s + 1] = iq[s + 2] = iq[s + 3] = iq[s];
                    if (nqs)
                        iq[sc + 1] = iq[sc + 2] = iq[sc + 3] = iq[sc];
                }
            }
        }
    }
    if (!transient || !chargeWork)
        t1 = 0;   // no charge terms without integration

    // Terminal currents (into the device, node polarity) and the powers.
    const double gshunt = size.gshunt;
    const double iqg = chargeWork && statesReady && transient ? iq[sg] : 0.0;
    const double iqb = chargeWork && statesReady && transient ? iq[sb] : 0.0;
    const double iqd = chargeWork && statesReady && transient ? iq[sd] : 0.0;
    // Formed for what reads them, as the other MOSFET families do: an expression (the device's
    // mark), the capture load (the operating-point report, live values), the small-signal load and
    // the device's own power record. A bypassed device keeps those of its last evaluation.
    const bool currentsRead = (d.markA & (kMarkTerminalCurrents | kMarkCapture)) ||
                              iteration == kIterateSmallSignal || d.ownsPowers;
    const bool recompute = currentsRead && !(bypassed && flags.transientOrAc);
    if (recompute) {
        const double ig = type * iqg;
        const double id = type * (iqd + mode * cdrain - d.cbd + d.csub + gshunt * vds);
        const double ib = type * (d.cbd + d.cbs + iqb - d.csub);
        // Taken as the negative sum, so the four terminal currents balance exactly.
        const double is = -(ig + id + ib);
        d.terminalCurrents[0].present = CComplex{ig, 0.0};
        d.terminalCurrents[1].present = CComplex{id, 0.0};
        d.terminalCurrents[2].present = CComplex{is, 0.0};
        d.terminalCurrents[3].present = CComplex{ib, 0.0};
    }
    if (currentsRead) {
        const double ig = d.terminalCurrents[0].present.re, id = d.terminalCurrents[1].present.re;
        const double is = d.terminalCurrents[2].present.re, ib = d.terminalCurrents[3].present.re;
        double power = std::fabs(d.idtot * vds) + gshunt * vds * vds + std::fabs((d.cbd + d.cbs - d.csub) * vbs);
        const double series[4][2] = {{id, size.gdpr}, {is, size.gspr}, {ig, size.ggpr}, {ib, size.gbpr}};
        // A conductance of 0 means no resistance and is skipped, which also avoids dividing by 0.
        // For example, 2 mA through 0.1 S adds 4e-6 / 0.1 = 40 uW.
        for (const auto& s : series)
            if (s[1] != 0)
                power += s[0] * s[0] / s[1];
        d.power->dissipated = power;
        // The power the charges take: the gate, drain and bulk charge currents times the gate,
        // drain and bulk voltages against the source (the charge node has no terminal).
        d.power->stored = iqg * vgs + iqd * vds + iqb * vbs;
    }
    // (The small-signal capture stamps too: the engine keeps every family's reservations in step.)

    // Companion currents and the right-hand side.
    const double gm = d.gm, gds = d.gds, gmbs = d.gmbs, gbd = d.gbd, gbs = d.gbs;
    const double gbbs = d.gbbs, gbgs = d.gbgs, gbds = d.gbds;
    double Gm, Gmbs, fwdSum, revSum, cdreq, ceqbd, ceqbs;
    double gbbdp, gbbsp, gbdpg, gbdpdp, gbdpb, gbdpsp, gbspg, gbspdp, gbspb, gbspsp;
    // Linearises the channel and substrate currents. Forward control voltages count from the
    // source, so fwdSum goes to the source diagonal; in reverse they count from the drain, Gm and
    // Gmbs are negated and revSum goes to the drain diagonal. The substrate current flows between
    // the bulk and whichever terminal acts as drain, so either the gbdp or the gbsp set is filled
    // and the other is 0.
    if (mode >= 0) {
        Gm = gm;
        Gmbs = gmbs;
        fwdSum = Gm + Gmbs;
        revSum = 0;
        cdreq = type * (cdrain - gds * vds - Gm * vgs - Gmbs * vbs);
        ceqbd = -type * (d.csub - gbds * vds - gbgs * vgs - gbbs * vbs);
        ceqbs = 0;
        gbbdp = -gbds;
        gbbsp = gbds + gbgs + gbbs;
        gbdpg = gbgs;
        gbdpdp = gbds;
        gbdpb = gbbs;
        gbdpsp = -(gbdpg + gbdpdp + gbdpb);
        gbspg = gbspdp = gbspb = gbspsp = 0;
    } else {
        Gm = -gm;
        Gmbs = -gmbs;
        fwdSum = 0;
        revSum = -(Gm + Gmbs);
        cdreq = -type * (cdrain + gds * vds + Gm * vgd + Gmbs * vbd);
        ceqbs = -type * (d.csub + gbds * vds - gbgs * vgd - gbbs * vbd);
        ceqbd = 0;
        gbbsp = -gbds;
        gbbdp = gbds + gbgs + gbbs;
        gbdpg = gbdpdp = gbdpb = gbdpsp = 0;
        gbspg = gbgs;
        gbspsp = gbds;
        gbspb = gbbs;
        gbspdp = -(gbspg + gbspsp + gbspb);
    }
    // In a P device voltages and currents both change sign, so the conductances stay as they are
    // and only the companion currents turn. cdreq and the substrate parts already carry type from
    // above.
    if (type > 0) {
        ceqbs += d.cbs - gbs * vbs;
        ceqbd += d.cbd - gbd * vbd;
    } else {
        ceqbs -= d.cbs - gbs * vbs;
        ceqbd -= d.cbd - gbd * vbd;
        ceqqg = -ceqqg;
        ceqqb = -ceqqb;
        ceqqd = -ceqqd;
        cqdef = -cqdef;
        cqcheq = -cqcheq;
    }
    std::vector<double>& rhs = state.rhs;
    // The four terminal entries sum to 0, because whatever enters one terminal leaves at another.
    // A term added to one of them must be balanced in the others.
    rhs[static_cast<size_t>(d.gatePrime)] -= ceqqg;
    rhs[static_cast<size_t>(d.bulkPrime)] -= ceqbs + ceqbd + ceqqb;
    rhs[static_cast<size_t>(d.drainPrime)] += ceqbd - cdreq - ceqqd;
    rhs[static_cast<size_t>(d.sourcePrime)] += cdreq + ceqbs + ceqqg + ceqqb + ceqqd;
    if (nqs)
        rhs[static_cast<size_t>(d.charge)] += cqcheq - cqdef;

    // The stamps, in the order SetupDevices reserved them.
    const double gdpr = size.gdpr, gspr = size.gspr, ggpr = size.ggpr, gbpr = size.gbpr;
    const double gateGate = gcggb - ggtg + ggpr;                                                  // 6
    const double bulkBulk = gbd + gbs - gcbgb - gcbdb - gcbsb - gbbs + gbpr;                      // 11
    const double drainDrain = gdpr + gds + gbd + revSum + gcddb + dxpart * ggtd + t1 * ddxpart[0] + gbdpdp;   // 15
    const double sourceSource = gspr + gds + gbs + fwdSum + gcssb + sxpart * ggts + t1 * dsxpart[2] + gbspsp; // 16
    // Both stamp lists draw on these values; the numbers are positions in the 32-element table.
    // The bulk column entries (18, 27, 31) balance the rest of their rows, so that shifting all
    // terminals together changes no current.
    const double intrinsic[] = {
        -(gcggb + gcgdb + gcgsb + ggtb),                                                 // 18
        gcgdb - ggtd,                                                                    // 19
        gcgsb - ggts,                                                                    // 20
        gcbgb - gbgs,                                                                    // 22
        gcbdb - gbd + gbbdp,                                                             // 23
        gcbsb - gbs + gbbsp,                                                             // 24
        Gm + gcdgb + dxpart * ggtg + t1 * ddxpart[1] + gbdpg,                            // 26
        -(gbd - Gmbs + gcdgb + gcddb + gcdsb - dxpart * ggtb - t1 * ddxpart[3] - gbdpb), // 27
        -(gds + fwdSum - gcdsb - dxpart * ggts - t1 * ddxpart[2] - gbdpsp),              // 28
        gcsgb - Gm + sxpart * ggtg + t1 * dsxpart[1] + gbspg,                            // 29
        -(gbs + Gmbs + gcsgb + gcsdb + gcssb - sxpart * ggtb - t1 * dsxpart[3] - gbspb), // 31
        -(gds + revSum - gcsdb - sxpart * ggtd - t1 * dsxpart[0] - gbspdp),              // 32
    };
    const double* x = intrinsic;
    if (d.noSeriesResistance) {
        // This branch passes 20 values and the other 32, each in the order of its table in
        // SetupDevices. One value too many or too few would move the following stamps onto wrong
        // elements.
        AddNextElements(state, {
            -gshunt, -gshunt, gshunt, gshunt, gateGate, bulkBulk, drainDrain,            // 1-4, 6, 11, 15
            sourceSource, x[0], x[1], x[2], x[3], x[4], x[5],                            // 16, 18-20, 22-24
            x[6], x[7], x[8], x[9], x[10], x[11],                                        // 26-29, 31, 32
        });
    } else {
        AddNextElements(state, {
            -gshunt, -gshunt, gshunt, gshunt, gdpr, gateGate, -ggpr, -ggpr,              // 1-8
            ggpr, gspr, bulkBulk, -gbpr, -gbpr, gbpr, drainDrain, sourceSource,          // 9-16
            -gdpr, x[0], x[1], x[2], -gspr, x[3], x[4], x[5],                            // 17-24
            -gdpr, x[6], x[7], x[8], x[9], -gspr, x[10], x[11],                          // 25-32
        });
    }
    if (nqs) {
        // The relaxation current is taken from the gate row and given to drain and source by their
        // shares. These add up to 1, so the terminal entries of the node's column cancel.
        AddNextElements(state, {
            gqdef + d.gtau, dxpart * d.gtau, sxpart * d.gtau, -d.gtau,                   // 33-36
            ggtg - gcqgb, ggtd - gcqdb, ggts - gcqsb, ggtb - gcqbb,                      // 37-40
        });
    }
    return 0;
}

// ---- Models and temperature ----

int CBsim3Header::UpdateTemperature(double celsius)
{
    // Dropping the old records first keeps the lists from growing with each new temperature. The
    // first device that fails ends the pass with its status, and the devices after it keep their
    // former values.
    sharedModels_.clear();
    sharedSizes_.clear();
    for (CDeviceInstance* item = head; item; item = item->next)
        if (const int status = UpdateDeviceTemperature(*owner, *static_cast<CBsim3Device*>(item), celsius))
            return status;
    return 0;
}

namespace {

// Whether two element lines give a device the same size-dependent values.
bool SameGeometry(const CMosElementValues& a, const CMosElementValues& b)
{
    // Whether a line gives L, W, NQSMOD or ACNQSMOD counts as well as the number itself, so a
    // written value and an omitted one are kept apart even if the fields are equal.
    constexpr uint32_t kSelectors = (1u << kMosLineNqsMod) | (1u << kMosLineAcnqsMod) | (1u << kMosLineL) |
                                    (1u << kMosLineW);
    return a.l == b.l && a.w == b.w && a.m == b.m && a.ad == b.ad && a.as == b.as && a.pd == b.pd &&
           a.ps == b.ps && a.nrd == b.nrd && a.nrs == b.nrs && a.nrb == b.nrb && a.nrg == b.nrg &&
           a.nqsMod == b.nqsMod && a.acnqsMod == b.acnqsMod && (a.given & kSelectors) == (b.given & kSelectors);
}

// A finding of the size update, against the element.
void ReportDeviceFinding(CThread& run, CCirRecord* element, const CBsim3Message& message)
{
    WaitDialog(&run, 0, "dNs%SZ", nullptr, element, message.fatal ? 'E' : 'W', message.text.c_str());
}

}  // namespace

// Takes the model values and then the size values from the shared lists, computing and adding an
// entry when none matches. The model must come first: a size record is matched by the model values
// it was derived from, and through them by type and temperature. A fatal finding returns before
// the device is marked ready.
int CBsim3Header::UpdateDeviceTemperature(CThread& run, CBsim3Device& d, double celsius)
{
    const CModel* model = d.model;
    if (!model)
        return kStatusOk;
    const CBsim3Conditions conditions = Bsim3RunConditions(run, *model, celsius);

    CSharedModel* shared = nullptr;
    for (CSharedModel& entry : sharedModels_)
        if (entry.model == model && entry.type == d.type && entry.deviceCelsius == conditions.deviceCelsius &&
            entry.nominalCelsius == conditions.nominalCelsius)
            shared = &entry;
    if (!shared) {
        CBsim3ModelUpdate update = Bsim3ModelUpdate(*model, d.type, conditions);
        bool fatal = false;
        for (const CBsim3Message& message : update.messages) {
            // Each finding once per model and generation, however often the temperature changes.
            const bool seen = std::any_of(reported_.begin(), reported_.end(), [&](const auto& entry) {
                return entry.first == model && entry.second == message.text;
            });
            if (!seen) {
                reported_.emplace_back(model, message.text);
                ReportModelCheck(run, *model, message.fatal, message.text);
            }
            fatal = fatal || message.fatal;
        }
        // The findings were printed above, so the status tells the caller not to print another
        // message. A failed result is not added to the list.
        if (fatal || !update.model)
            return kStatusAlreadyReported;
        shared = &sharedModels_.emplace_back(
            CSharedModel{model, d.type, conditions.deviceCelsius, conditions.nominalCelsius, std::move(update.model)});
    }
    d.params = shared->values;

    std::shared_ptr<const CBsim3Size> size;
    for (const auto& [values, line, sized] : sharedSizes_)
        if (values == d.params && SameGeometry(line, d.line))
            size = sized;
    // Findings are printed when a size record is made, so they name the first device of a geometry
    // and the others that share the record stay silent.
    if (!size) {
        CBsim3SizeUpdate update = Bsim3SizeUpdate(*d.params, d.line, conditions);
        for (const CBsim3Message& message : update.messages)
            ReportDeviceFinding(run, d.line.element, message);
        if (update.fatal)
            return kStatusAlreadyReported;
        size = std::make_shared<const CBsim3Size>(std::move(update.size));
        sharedSizes_.push_back({d.params, d.line, size});
    }
    d.size = size;
    d.acnqsMod = size->acnqsMod;   // (NQSMOD, which decides the charge node, is the expansion's)
    d.vt0 = size->p.vth0;
    d.nvt = size->nvt;
    d.drainConductance = size->gdpr;
    d.sourceConductance = size->gspr;
    d.gateConductance = size->ggpr;
    d.bulkConductance = size->gbpr;
    d.cgso = size->cgso * size->m;
    d.cgdo = size->cgdo * size->m;
    d.cgbo = size->cgbo * size->m;
    d.temperatureReady = true;
    // Both caches are compared by bias alone, so at an unchanged bias they would go on giving
    // terms of the former temperature.
    d.bodyReady = d.overlapReady = false;
    // The history of another run's temperature does not carry over.
    d.lastVgs = d.lastVbs = d.lastVds = d.backVgs = d.backVbs = d.backVds = 0;
    d.qdefLast = d.qdefBack = 0;
    return kStatusOk;
}

// ---- Expansion ----

int ExpandBsim3(CThread& run, CCirRecord& element, CModel& model, const int pins[4])
{
    CBsim3Device* device = run.deviceFamilies.bsim3.NewInstance();
    if (!device)
        return kStatusOutOfMemory;
    device->model = &model;
    device->line.element = &element;
    BindDeviceToElement(*device, element);
    device->type = model.modelType == kModelBsim3P ? -1.0 : 1.0;
    device->level = 8;
    // LoadDevice reads mode for its prediction before the first evaluation may have set it, so the
    // device starts as forward.
    device->mode = 1.0;
    device->drain = pins[0];
    device->gate = pins[1];
    device->source = pins[2];
    device->bulk = pins[3];

    const std::string value = WithoutEnclosingParentheses(ElementValueText(run, element));
    if (const int rc = ReadMosElementLine(run, &element, value.c_str(), MosLineDialect::kBsim3, device->line, device->off))
        return rc;
    // Stepped values must come after the element line, which they override, and before the
    // multiplier check, the internal nodes and the NQSMOD choice, which read the result.
    ApplySteppedInstanceValues(run, &element, *device);
    // Written as a negation so that a NaN is caught together with 0 and negative values; all
    // become 1.
    if (!(device->line.m > 0))
        device->line.m = 1;
    const CMosSeriesResistances resistances{ModelValueOr(&model, kB3Rg, 0.0), ModelValueOr(&model, kB3Rd, 0.0),
                                            ModelValueOr(&model, kB3Rs, 0.0), ModelValueOr(&model, kB3Rb, 0.0),
                                            ModelValueOr(&model, kB3Rsh, 0.0)};
    // The internal nodes are settled here, before SetupDevices compares them with the outer
    // terminals to choose the element table.
    if (const int rc = MakeMosInternalNodes(run, element, resistances, device->line, *device))
        return rc;
    // NQSMOD: the element's when it gives one, else the model's; any value but 0 is on.
    const double nqs = device->line.Given(kMosLineNqsMod) ? device->line.nqsMod : ModelValueOr(&model, kB3Nqsmod, 0.0);
    device->nqsMod = nqs != 0 ? 1 : 0;
    if (device->nqsMod) {
        // The channel charge is an unknown of its own and needs a node number before the matrix is
        // laid out. A negative number reports failure, with the reason in status.
        int status = kStatusOk;
        const int node = NewInternalNode(run, &element, "_QNODE_INT", &status);
        if (node < 0)
            return status;
        device->charge = node;
    }
    return kStatusOk;
}
