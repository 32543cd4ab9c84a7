// The small-signal stamps of the BSIM1 and BSIM2 families at the operating point their last load
// stored (the conductances, the nine charge derivatives in node orientation with the overlap and
// junction capacitances, the series conductances of all four terminals, stamped as zeros when a
// device has none so that every device keeps one sequence of adds), the AC powers and terminal
// currents of the power pass, and the noise sources.
#include "models/bsim12_devices.h"

#include "models/device_support.h"
#include "models/mos_small_signal.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/noise_sources.h"
#include "support/status_codes.h"

#include <cmath>

namespace {

// ω times the capacitances of the charge network: row x, column y is dQx/dVy (bulk' the reference)
// with the overlaps and the junctions, for x, y in gate', drain', source'; the bulk row and column
// follow from the charge balance.
struct CBsimAcCaps {
    double gg, gd, gs, bg, bd, bs, dg, dd, ds, sg, sd, ss;
};

CBsimAcCaps AcCapsOf(const CBSimDevice& d, double omega)
{
    const auto& c = d.caps;
    CBsimAcCaps x{};
    x.gg = (c[kCggb] + d.cgdo + d.cgso + d.cgbo) * omega;
    x.gd = (c[kCgdb] - d.cgdo) * omega;
    x.gs = (c[kCgsb] - d.cgso) * omega;
    x.bg = (c[kCbgb] - d.cgbo) * omega;
    x.bd = (c[kCbdb] - d.capbd) * omega;
    x.bs = (c[kCbsb] - d.capbs) * omega;
    x.dg = (c[kCdgb] - d.cgdo) * omega;
    x.dd = (c[kCddb] + d.capbd + d.cgdo) * omega;
    x.ds = c[kCdsb] * omega;
    x.sg = -(c[kCbgb] + c[kCggb] + c[kCdgb] + d.cgso) * omega;
    x.sd = -(c[kCbdb] + c[kCgdb] + c[kCddb]) * omega;
    x.ss = (d.cgso + d.capbs - (c[kCbsb] + c[kCgsb] + c[kCdsb])) * omega;
    return x;
}

int StampBsim(CAcLoadState& ac, const CBSimDevice& d)
{
    const CBsimAcCaps x = AcCapsOf(d, ac.omega);
    const int gp = d.gatePrime, dp = d.drainPrime, sp = d.sourcePrime, bp = d.bulkPrime;
    const struct {
        int row, col;
        double value;
    } capacitive[] = {
        {gp, gp, x.gg}, {bp, bp, -(x.bg + x.bd + x.bs)}, {dp, dp, x.dd}, {sp, sp, x.ss},
        {gp, bp, -(x.gg + x.gd + x.gs)}, {gp, dp, x.gd}, {gp, sp, x.gs}, {bp, gp, x.bg},
        {bp, dp, x.bd}, {bp, sp, x.bs}, {dp, gp, x.dg}, {dp, bp, -(x.dg + x.dd + x.ds)},
        {dp, sp, x.ds}, {sp, gp, x.sg}, {sp, bp, -(x.sg + x.sd + x.ss)}, {sp, dp, x.sd},
    };
    for (const auto& add : capacitive)
        if (const int status = ACAddImag(ac, add.row, add.col, add.value))
            return status;
    // The conductances of the MOSFETs, the RDS shunt beside the output conductance.
    CMosSmallSignal s = MosSmallSignalNodes(d);
    s.series = {d.gateConductance, d.drainConductance, d.sourceConductance, d.bulkConductance};
    s.g = {d.gm, d.gds + d.shuntConductance, d.gmbs, d.gbd, d.gbs};
    s.normal = d.mode >= 0;
    return StampMosConductances(ac, s);
}

// The AC powers of one device and its terminal currents: PD of the series conductances, the output
// conductance with the shunt and the junction conductances; PG of the two transconductances; PS of
// the charge network (each entry ω·C of row x and column y carries the current jωC·V(y, B') into x,
// whose power is taken with V(x, B')).
void BsimPower(CAcLoadState& ac, CBSimDevice& d)
{
    const CBsimAcCaps x = AcCapsOf(d, ac.omega);
    const int gp = d.gatePrime, dp = d.drainPrime, sp = d.sourcePrime, bp = d.bulkPrime;
    CPowerValues& power = *d.power;
    power.ClearAc();
    CComplex iDrain, iSource, iGate, iBulk;
    ACResistivePower(ac, power.dissipatedAC, iDrain, d.drainConductance, d.drain, dp);
    ACResistivePower(ac, power.dissipatedAC, iSource, d.sourceConductance, d.source, sp);
    ACResistivePower(ac, power.dissipatedAC, iGate, d.gateConductance, d.gate, gp);
    ACResistivePower(ac, power.dissipatedAC, iBulk, d.bulkConductance, d.bulk, bp);
    CComplex iBd, iBs, iDs;
    ACResistivePower(ac, power.dissipatedAC, iBd, d.gbd, bp, dp);
    ACResistivePower(ac, power.dissipatedAC, iBs, d.gbs, bp, sp);
    ACResistivePower(ac, power.dissipatedAC, iDs, d.gds + d.shuntConductance, dp, sp);
    // The channel: from D' to S' in normal mode, from S' to D' with the two exchanged.
    const bool normal = d.mode >= 0;
    const int from = normal ? dp : sp, to = normal ? sp : dp, reference = normal ? sp : dp;
    CComplex iGm, iGmbs;
    ACVoltageControlledPower(ac, power.generatedAC, iGm, {d.gm, 0.0}, gp, reference, from, to);
    ACVoltageControlledPower(ac, power.generatedAC, iGmbs, {d.gmbs, 0.0}, bp, reference, from, to);
    CComplex channel = ACNodeCurrent({iGm, iGmbs});
    if (!normal)
        channel = {-channel.re, -channel.im};   // as a current from D' to S'
    // The charge network: the current into each of gate', drain' and source'; bulk' takes the rest.
    const struct {
        int node;
        double toGate, toDrain, toSource;
    } rows[] = {{gp, x.gg, x.gd, x.gs}, {dp, x.dg, x.dd, x.ds}, {sp, x.sg, x.sd, x.ss}};
    CComplex charge[3];
    for (int r = 0; r < 3; ++r) {
        CComplex parts[3];
        ACTransCapacitivePower(ac, power.storedAC, parts[0], rows[r].toGate, gp, bp, rows[r].node, bp);
        ACTransCapacitivePower(ac, power.storedAC, parts[1], rows[r].toDrain, dp, bp, rows[r].node, bp);
        ACTransCapacitivePower(ac, power.storedAC, parts[2], rows[r].toSource, sp, bp, rows[r].node, bp);
        charge[r] = ACNodeCurrent({parts[0], parts[1], parts[2]});
    }
    const CComplex bulkCharge = ACNodeCurrent({}, {charge[0], charge[1], charge[2]});
    // Terminal currents into the device: the sums of its element currents at each node.
    d.terminalCurrents[0].ac = charge[0];
    d.terminalCurrents[1].ac = ACNodeCurrent({iDs, channel, charge[1]}, {iBd});
    d.terminalCurrents[2].ac = ACNodeCurrent({charge[2]}, {iDs, channel, iBs});
    d.terminalCurrents[3].ac = ACNodeCurrent({iBd, iBs, bulkCharge});
}

} // namespace

int CBSimDeviceHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Conductances and charge derivatives: the whole stamp is the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CBSimDevice&>(*item);
        if (flag == kAcPower) {
            BsimPower(ac, device);
            continue;
        }
        if (const int status = StampBsim(ac, device))
            return status;
    }
    return kStatusOk;
}

int CBSimDeviceHeader::StampNoise(CThread& run)
{
    constexpr int kDefaultSelector = 2;
    CAcLoadState& ac = run.engine.ac;
    const int nlev = level_ == 4 ? int(kB1Nlev) : int(kB2Nlev);
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CBSimDevice&>(*item);
        ac.noise.Owner(item);
        CMosSmallSignal s = MosSmallSignalNodes(d);
        s.series = {d.gateConductance, d.drainConductance, d.sourceConductance, d.bulkConductance};
        // Every selector takes the thermal noise of the transconductance for these families
        // (chargeBased stays false).
        CMosNoise n;
        n.selector = static_cast<int>(ModelValueOr(d.model, nlev, kDefaultSelector));
        n.kf = ModelValueOr(d.model, kB12Kf, 0.0);
        n.af = ModelValueOr(d.model, kB12Af, 1.0);
        n.oxideCap = d.cox;
        n.gm = d.gm;
        n.id = d.cd;
        n.leff = d.leff;
        n.weff = d.weff;
        AddMosNoiseSources(ac.noise, s, d.kelvin, MosChannelNoise(n, d.kelvin, ac.frequency));
    }
    return kStatusOk;
}
