// The small-signal stamps, AC powers and noise of the EKV family at the operating point the last
// load stored (models/mos_small_signal.h for the part every four-terminal MOSFET shares).
//
// Beside the channel, the junctions and the capacitances, the impact-ionisation current Iib flows
// from the drain side of the evaluated orientation (D' in normal mode, S' with drain and source
// exchanged) into the bulk: its derivatives gig, gid, gib by that orientation's vgs, vds, vbs are
// stamped between the drain side and B', and its power is generated power.
//
// Noise with NLEVEL given (the EKV noise equations; T the device temperature, n the slope factor,
// if the normalised forward current, s = 1 + √if):
//   channel thermal  NLEVEL 1: 4kT·2/3·|gm|; otherwise 4kT·|gms|·(n·2/3·(if + s) + (if + 1)/2)/((n + 1)·s)
//   flicker          NLEVEL 1: KF·max(|Id|, 1e-38)^AF/(f·COX·Leff²); otherwise KF·gm²/(f^AF·Weff·Leff·COX)
// Without NLEVEL the MOSFET equations of NLEV (2 when not given) with Cox = 3.453133e-11/TOX.
#include "models/ekv_devices.h"

#include "models/mos_small_signal.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "solver/noise_sources.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>

namespace {

CMosSmallSignal SmallSignalOf(const CEKVDevice& d)
{
    const CEkvValues& p = d.values;
    CMosSmallSignal s = MosSmallSignalNodes(d);
    s.series = {p.gateConductance, p.drainConductance, p.sourceConductance, p.bulkConductance};
    // The channel current's own conductances; the impact ionisation is stamped beside them.
    s.g = {d.channel.idsVgs, d.channel.idsVds, d.channel.idsVbs, d.gbd, d.gbs};
    s.c = {d.capgs, d.capgd, d.capgb, d.capbd, d.capbs};
    s.normal = d.mode > 0;
    return s;
}

// The nodes of the impact-ionisation current: the drain and source sides of the orientation the
// device was evaluated in.
struct CImpactNodes {
    int drainSide, sourceSide;
};
CImpactNodes ImpactNodes(const CEKVDevice& d)
{
    return d.mode > 0 ? CImpactNodes{d.drainPrime, d.sourcePrime} : CImpactNodes{d.sourcePrime, d.drainPrime};
}

int StampImpactIonisation(CAcLoadState& ac, const CEKVDevice& d)
{
    const CImpactNodes n = ImpactNodes(d);
    const int gp = d.gatePrime, bp = d.bulkPrime, de = n.drainSide, se = n.sourceSide;
    const CEkvStatic& c = d.channel;
    const double sum = c.iibVgs + c.iibVds + c.iibVbs;
    const struct {
        int row, col;
        double value;
    } adds[] = {
        {de, gp, c.iibVgs},  {de, de, c.iibVds},  {de, bp, c.iibVbs},  {de, se, -sum},
        {bp, gp, -c.iibVgs}, {bp, de, -c.iibVds}, {bp, bp, -c.iibVbs}, {bp, se, sum},
    };
    for (const auto& add : adds)
        if (const int status = ACAddReal(ac, add.row, add.col, add.value))
            return status;
    return kStatusOk;
}

void ImpactIonisationPower(CAcLoadState& ac, CEKVDevice& d)
{
    const CImpactNodes n = ImpactNodes(d);
    const int gp = d.gatePrime, bp = d.bulkPrime, de = n.drainSide, se = n.sourceSide;
    const CEkvStatic& c = d.channel;
    CComplex byGate, byDrain, byBulk;
    CPowerValues& power = *d.power;
    ACVoltageControlledPower(ac, power.generatedAC, byGate, {c.iibVgs, 0.0}, gp, se, de, bp);
    ACVoltageControlledPower(ac, power.generatedAC, byDrain, {c.iibVds, 0.0}, de, se, de, bp);
    ACVoltageControlledPower(ac, power.generatedAC, byBulk, {c.iibVbs, 0.0}, bp, se, de, bp);
    const CComplex current = ACNodeCurrent({byGate, byDrain, byBulk});
    CCurrentRecord& drainSide = d.terminalCurrents[d.mode > 0 ? 1 : 2];
    drainSide.ac = ACNodeCurrent({drainSide.ac, current});
    d.terminalCurrents[3].ac = ACNodeCurrent({d.terminalCurrents[3].ac}, {current});
}

// The channel noise of the EKV equations (NLEVEL given).
CMosNoisePowers EkvChannelNoise(const CEKVDevice& d, double kelvin, double frequency)
{
    const CEkvValues& p = d.values;
    const CEkvStatic& c = d.channel;
    const double fourKT = kFourBoltzmann * kelvin;
    CMosNoisePowers powers;
    if (p.noiseLevel == 1) {
        powers.thermal = fourKT * std::fabs(c.idsVgs) * 2.0 / 3.0;
        if (frequency > 0 && p.leff > 0) {
            const double current = std::max(std::fabs(c.ids), 1e-38);
            powers.flicker = p.kf * std::pow(current, p.af) / (frequency * p.cox * p.leff * p.leff);
        }
        return powers;
    }
    const double i = c.forward, s = 1.0 + std::sqrt(i), n = c.n;
    // gms of the channel current: −∂Ids/∂VS = ∂Ids/∂vgs + ∂Ids/∂vds + ∂Ids/∂vbs.
    const double gms = c.idsVgs + c.idsVds + c.idsVbs;
    powers.thermal = fourKT * std::fabs(gms) * (n * 2.0 / 3.0 * (i + s) + (i + 1.0) / 2.0) / ((n + 1.0) * s);
    if (frequency > 0)
        powers.flicker = p.kf * c.idsVgs * c.idsVgs / (std::pow(frequency, p.af) * p.weff * p.leff * p.cox);
    return powers;
}

} // namespace

int CEKVDeviceHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    // Conductances and capacitances: the whole stamp is the fixed part.
    if (flag == kAcStamp && ac.terms == kAcFrequencyTerms)
        return kStatusOk;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& d = static_cast<CEKVDevice&>(*item);
        if (flag == kAcPower) {
            CCurrentRecord* const terminals[4] = {&d.terminalCurrents[0], &d.terminalCurrents[1], &d.terminalCurrents[2],
                                                  &d.terminalCurrents[3]};
            MosSmallSignalPower(ac, SmallSignalOf(d), *d.power, terminals);
            ImpactIonisationPower(ac, d);
            continue;
        }
        if (const int status = StampMosSmallSignal(ac, SmallSignalOf(d)))
            return status;
        if (const int status = StampImpactIonisation(ac, d))
            return status;
    }
    return kStatusOk;
}

int CEKVDeviceHeader::StampNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CEKVDevice&>(*item);
        ac.noise.Owner(item);
        const CEkvValues& p = d.values;
        CMosNoisePowers channel;
        if (p.ownNoise) {
            channel = EkvChannelNoise(d, p.kelvin, ac.frequency);
        } else {
            const CMosNoise n{.selector = p.noiseSelector, .kf = p.kf, .af = p.af, .gdsnoi = p.gdsnoi,
                              .oxideCap = p.noiseOxideCap, .gm = d.channel.idsVgs, .id = d.channel.ids,
                              .leff = p.leff, .weff = p.weff};
            channel = MosChannelNoise(n, p.kelvin, ac.frequency);
        }
        AddMosNoiseSources(ac.noise, SmallSignalOf(d), p.kelvin, channel);
    }
    return kStatusOk;
}
