#include "models/mos_small_signal.h"

#include "models/mos_devices.h"
#include "solver/ac_stamping.h"
#include "solver/noise_sources.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <iterator>

CMosSmallSignal MosSmallSignalNodes(const CMosDevice& d)
{
    CMosSmallSignal s;
    const int nodes[8] = {d.gate, d.drain, d.source, d.bulk, d.gatePrime, d.drainPrime, d.sourcePrime, d.bulkPrime};
    std::copy(std::begin(nodes), std::end(nodes), s.nodes);
    return s;
}

namespace {

struct CAcAdd {
    int row, col;
    double value;
    bool imaginary;
};

template <size_t N>
int AddAll(CAcLoadState& ac, const CAcAdd (&adds)[N])
{
    for (const CAcAdd& add : adds)
        if (const int status = (add.imaginary ? ACAddImag : ACAddReal)(ac, add.row, add.col, add.value))
            return status;
    return kStatusOk;
}

} // namespace

int StampMosConductances(CAcLoadState& ac, const CMosSmallSignal& s)
{
    const double xnrm = s.normal ? 1.0 : 0.0, xrev = 1.0 - xnrm;
    const int g = s.nodes[0], dr = s.nodes[1], src = s.nodes[2], b = s.nodes[3];
    const int gp = s.nodes[4], dp = s.nodes[5], sp = s.nodes[6], bp = s.nodes[7];
    const double ggpr = s.series.gate, gdpr = s.series.drain, gspr = s.series.source, gbpr = s.series.bulk;
    const double gm = s.g.gm, gds = s.g.gds, gmbs = s.g.gmbs, gbd = s.g.gbd, gbs = s.g.gbs;
    const double dn = xnrm - xrev;
    const CAcAdd adds[] = {
        {g, g, ggpr, false},
        {gp, gp, ggpr, false},
        {g, gp, -ggpr, false},
        {gp, g, -ggpr, false},
        {dr, dr, gdpr, false},
        {src, src, gspr, false},
        {bp, bp, gbs + gbd + gbpr, false},
        {bp, b, -gbpr, false},
        {b, bp, -gbpr, false},
        {b, b, gbpr, false},
        {dp, dp, gdpr + gds + gbd + xrev * (gm + gmbs), false},
        {sp, sp, gspr + gds + gbs + xnrm * (gm + gmbs), false},
        {dr, dp, -gdpr, false},
        {src, sp, -gspr, false},
        {bp, dp, -gbd, false},
        {bp, sp, -gbs, false},
        {dp, dr, -gdpr, false},
        {dp, gp, dn * gm, false},
        {dp, bp, dn * gmbs - gbd, false},
        {dp, sp, -(gds + xnrm * (gm + gmbs)), false},
        {sp, gp, -dn * gm, false},
        {sp, src, -gspr, false},
        {sp, bp, -(gbs + dn * gmbs), false},
        {sp, dp, -(gds + xrev * (gm + gmbs)), false},
    };
    return AddAll(ac, adds);
}

int StampMosSmallSignal(CAcLoadState& ac, const CMosSmallSignal& s)
{
    const double omega = ac.omega;
    const double xgs = omega * s.c.gs, xgd = omega * s.c.gd, xgb = omega * s.c.gb;
    const double xbd = omega * s.c.bd, xbs = omega * s.c.bs;
    const int gp = s.nodes[4], dp = s.nodes[5], sp = s.nodes[6], bp = s.nodes[7];
    const CAcAdd adds[] = {
        {gp, gp, xgd + xgs + xgb, true},
        {bp, bp, xbd + xgb + xbs, true},
        {dp, dp, xbd + xgd, true},
        {sp, sp, xbs + xgs, true},
        {gp, bp, -xgb, true},
        {gp, dp, -xgd, true},
        {gp, sp, -xgs, true},
        {bp, gp, -xgb, true},
        {bp, dp, -xbd, true},
        {bp, sp, -xbs, true},
        {dp, gp, -xgd, true},
        {dp, bp, -xbd, true},
        {sp, gp, -xgs, true},
        {sp, bp, -xbs, true},
    };
    if (const int status = AddAll(ac, adds))
        return status;
    return StampMosConductances(ac, s);
}

void MosSmallSignalPower(CAcLoadState& ac, const CMosSmallSignal& s, CPowerValues& power,
                         CCurrentRecord* const terminals[4])
{
    const double omega = ac.omega;
    const int gp = s.nodes[4], dp = s.nodes[5], sp = s.nodes[6], bp = s.nodes[7];
    power.ClearAc();
    CComplex scratch;
    ACResistivePower(ac, power.dissipatedAC, scratch, s.series.drain, s.nodes[1], dp);
    ACResistivePower(ac, power.dissipatedAC, scratch, s.series.source, s.nodes[2], sp);
    ACResistivePower(ac, power.dissipatedAC, scratch, s.series.gate, s.nodes[0], gp);
    ACResistivePower(ac, power.dissipatedAC, scratch, s.series.bulk, s.nodes[3], bp);
    CComplex iBd, iBs, iDs;
    ACResistivePower(ac, power.dissipatedAC, iBd, s.g.gbd, bp, dp);
    ACResistivePower(ac, power.dissipatedAC, iBs, s.g.gbs, bp, sp);
    ACResistivePower(ac, power.dissipatedAC, iDs, s.g.gds, dp, sp);
    // The channel: from D' to S' in normal mode, from S' to D' with the two exchanged.
    const int from = s.normal ? dp : sp, to = s.normal ? sp : dp, reference = s.normal ? sp : dp;
    CComplex iGm, iGmbs;
    ACVoltageControlledPower(ac, power.generatedAC, iGm, {s.g.gm, 0.0}, gp, reference, from, to);
    ACVoltageControlledPower(ac, power.generatedAC, iGmbs, {s.g.gmbs, 0.0}, bp, reference, from, to);
    CComplex channel = ACNodeCurrent({iGm, iGmbs});
    if (!s.normal)
        channel = {-channel.re, -channel.im};   // as a current from D' to S'
    CComplex iGs, iGd, iGb, iXbd, iXbs;
    ACCapacitivePower(ac, power.storedAC, iGs, omega * s.c.gs, gp, sp);
    ACCapacitivePower(ac, power.storedAC, iGd, omega * s.c.gd, gp, dp);
    ACCapacitivePower(ac, power.storedAC, iGb, omega * s.c.gb, gp, bp);
    ACCapacitivePower(ac, power.storedAC, iXbd, omega * s.c.bd, bp, dp);
    ACCapacitivePower(ac, power.storedAC, iXbs, omega * s.c.bs, bp, sp);
    // Terminal currents into the device: the sums of the element currents at each internal node.
    terminals[0]->ac = ACNodeCurrent({iGs, iGd, iGb});
    terminals[1]->ac = ACNodeCurrent({iDs, channel}, {iBd, iGd, iXbd});
    terminals[2]->ac = ACNodeCurrent({}, {iDs, channel, iBs, iGs, iXbs});
    terminals[3]->ac = ACNodeCurrent({iBd, iBs, iXbd, iXbs}, {iGb});
}

namespace {

// The channel thermal noise power: 8kT/3·|gm|, or for NLEV 3 the charge-based form.
double ChannelThermalPower(const CMosNoise& n, double b)
{
    if (n.selector != 3 || !n.chargeBased)
        return b * std::fabs(n.gm);
    const double t = std::fabs(n.vds) <= std::fabs(n.vdsat) && n.vdsat != 0.0 ? 1.0 - std::fabs(n.vds / n.vdsat) : 0.0;
    return b * std::fabs(n.overdriveCurrent) * (1.0 + t + t * t) / (1.0 + t) * n.gdsnoi;
}

// The flicker noise power K·X/Y by the selector.
double FlickerPower(const CMosNoise& n, double frequency)
{
    double area = 0.0;
    if (n.selector == 0)
        area = n.leff * n.leff;
    else if (n.selector >= 1 && n.selector <= 3)
        area = n.weff * n.leff;
    if (n.oxideCap <= 0.0 || area <= 0.0 || frequency <= 0.0 || n.kf == 0.0)
        return 0.0;
    const double k = n.kf / (n.oxideCap * area);
    if (n.selector <= 1)
        return k * std::pow(std::fabs(n.id), n.af) / frequency;
    return k * n.gm * n.gm / std::pow(frequency, n.af);
}

} // namespace

CMosNoisePowers MosChannelNoise(const CMosNoise& n, double kelvin, double frequency)
{
    CMosNoisePowers powers;
    powers.thermal = ChannelThermalPower(n, kEightThirdsBoltzmann * kelvin);
    powers.flicker = FlickerPower(n, frequency);
    return powers;
}

void AddMosNoiseSources(CNoiseSources& table, const CMosSmallSignal& s, double kelvin, const CMosNoisePowers& channel)
{
    const double a = ThermalNoiseFactor(kelvin);
    const int dp = s.nodes[5], sp = s.nodes[6];
    table.Add(s.nodes[1], dp, ThermalAmplitude(a, s.series.drain), "RD");
    table.Add(s.nodes[0], s.nodes[4], ThermalAmplitude(a, s.series.gate), "RG");
    table.Add(s.nodes[2], sp, ThermalAmplitude(a, s.series.source), "RS");
    table.Add(s.nodes[3], s.nodes[7], ThermalAmplitude(a, s.series.bulk), "RB");
    table.Add(dp, sp, std::sqrt(std::max(channel.thermal, 0.0)), "ID");
    table.Add(dp, sp, std::sqrt(std::max(channel.flicker, 0.0)), "FN");
}
