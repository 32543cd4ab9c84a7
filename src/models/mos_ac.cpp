// The small-signal stamps of MOSFET levels 1 to 3: the conductances the load left at the operating
// point, the Meyer capacitances (twice the stored half-values) with the overlaps, the junction
// capacitances, and the series conductances of all four terminals, which are stamped (as zeros)
// also when a device has none, so that every device keeps one sequence of adds; and their noise
// sources.
#include "models/mos_devices.h"
#include "models/mos_noise.h"

#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "models/device_support.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>

namespace {

struct CMosAcValues {
    double xgs, xgd, xgb, xbd, xbs;   // ω × the capacitances
    double xnrm, xrev;                // 1, 0 in normal mode; 0, 1 with drain and source exchanged
};

CMosAcValues AcValuesOf(const CMosfetDevice& d, double omega)
{
    CMosAcValues v{};
    v.xgs = omega * (2 * d.meyer.gs + d.cgso);
    v.xgd = omega * (2 * d.meyer.gd + d.cgdo);
    v.xgb = omega * (2 * d.meyer.gb + d.cgbo);
    v.xbd = omega * d.capbd;
    v.xbs = omega * d.capbs;
    v.xnrm = d.mode > 0 ? 1.0 : 0.0;
    v.xrev = 1.0 - v.xnrm;
    return v;
}

int StampMosfet(CAcLoadState& ac, const CMosfetDevice& d)
{
    const CMosAcValues v = AcValuesOf(d, ac.omega);
    const int g = d.gate, dr = d.drain, s = d.source, b = d.bulk;
    const int gp = d.gatePrime, dp = d.drainPrime, sp = d.sourcePrime, bp = d.bulkPrime;
    const double ggpr = d.gateConductance, gdpr = d.drainConductance, gspr = d.sourceConductance,
                 gbpr = d.bulkConductance;
    const double gm = d.gm, gds = d.gds, gmbs = d.gmbs, gbd = d.gbd, gbs = d.gbs;
    const double dn = v.xnrm - v.xrev;
    struct Add {
        int row, col;
        double value;
        bool imaginary;
    };
    const Add adds[] = {
        {gp, gp, v.xgd + v.xgs + v.xgb, true},
        {bp, bp, v.xbd + v.xgb + v.xbs, true},
        {dp, dp, v.xbd + v.xgd, true},
        {sp, sp, v.xbs + v.xgs, true},
        {gp, bp, -v.xgb, true},
        {gp, dp, -v.xgd, true},
        {gp, sp, -v.xgs, true},
        {bp, gp, -v.xgb, true},
        {bp, dp, -v.xbd, true},
        {bp, sp, -v.xbs, true},
        {dp, gp, -v.xgd, true},
        {dp, bp, -v.xbd, true},
        {sp, gp, -v.xgs, true},
        {sp, bp, -v.xbs, true},
        {g, g, ggpr, false},
        {gp, gp, ggpr, false},
        {g, gp, -ggpr, false},
        {gp, g, -ggpr, false},
        {dr, dr, gdpr, false},
        {s, s, gspr, false},
        {bp, bp, gbs + gbd + gbpr, false},
        {bp, b, -gbpr, false},
        {b, bp, -gbpr, false},
        {b, b, gbpr, false},
        {dp, dp, gdpr + gds + gbd + v.xrev * (gm + gmbs), false},
        {sp, sp, gspr + gds + gbs + v.xnrm * (gm + gmbs), false},
        {dr, dp, -gdpr, false},
        {s, sp, -gspr, false},
        {bp, dp, -gbd, false},
        {bp, sp, -gbs, false},
        {dp, dr, -gdpr, false},
        {dp, gp, dn * gm, false},
        {dp, bp, dn * gmbs - gbd, false},
        {dp, sp, -(gds + v.xnrm * (gm + gmbs)), false},
        {sp, gp, -dn * gm, false},
        {sp, s, -gspr, false},
        {sp, bp, -(gbs + dn * gmbs), false},
        {sp, dp, -(gds + v.xrev * (gm + gmbs)), false},
    };
    for (const Add& add : adds)
        if (const int status = (add.imaginary ? ACAddImag : ACAddReal)(ac, add.row, add.col, add.value))
            return status;
    return kStatusOk;
}

void MosfetPower(CAcLoadState& ac, CMosfetDevice& d)
{
    const CMosAcValues v = AcValuesOf(d, ac.omega);
    const int gp = d.gatePrime, dp = d.drainPrime, sp = d.sourcePrime, bp = d.bulkPrime;
    CPowerValues& power = *d.power;
    power.ClearAc();
    CComplex scratch;
    ACResistivePower(ac, power.dissipatedAC, scratch, d.drainConductance, d.drain, dp);
    ACResistivePower(ac, power.dissipatedAC, scratch, d.sourceConductance, d.source, sp);
    ACResistivePower(ac, power.dissipatedAC, scratch, d.gateConductance, d.gate, gp);
    ACResistivePower(ac, power.dissipatedAC, scratch, d.bulkConductance, d.bulk, bp);
    CComplex iBd, iBs, iDs;
    ACResistivePower(ac, power.dissipatedAC, iBd, d.gbd, bp, dp);
    ACResistivePower(ac, power.dissipatedAC, iBs, d.gbs, bp, sp);
    ACResistivePower(ac, power.dissipatedAC, iDs, d.gds, dp, sp);
    // The channel: from D' to S' in normal mode, from S' to D' with the two exchanged.
    const bool normal = d.mode > 0;
    const int from = normal ? dp : sp, to = normal ? sp : dp, reference = normal ? sp : dp;
    CComplex iGm, iGmbs;
    ACVoltageControlledPower(ac, power.generatedAC, iGm, {d.gm, 0.0}, gp, reference, from, to);
    ACVoltageControlledPower(ac, power.generatedAC, iGmbs, {d.gmbs, 0.0}, bp, reference, from, to);
    CComplex channel = ACNodeCurrent({iGm, iGmbs});
    if (!normal)
        channel = {-channel.re, -channel.im};   // as a current from D' to S'
    CComplex iGs, iGd, iGb, iXbd, iXbs;
    ACCapacitivePower(ac, power.storedAC, iGs, v.xgs, gp, sp);
    ACCapacitivePower(ac, power.storedAC, iGd, v.xgd, gp, dp);
    ACCapacitivePower(ac, power.storedAC, iGb, v.xgb, gp, bp);
    ACCapacitivePower(ac, power.storedAC, iXbd, v.xbd, bp, dp);
    ACCapacitivePower(ac, power.storedAC, iXbs, v.xbs, bp, sp);
    // Terminal currents into the device: the sums of the element currents at each internal node.
    d.terminalCurrents[0].ac = ACNodeCurrent({iGs, iGd, iGb});
    d.terminalCurrents[1].ac = ACNodeCurrent({iDs, channel}, {iBd, iGd, iXbd});
    d.terminalCurrents[2].ac = ACNodeCurrent({}, {iDs, channel, iBs, iGs, iXbs});
    d.terminalCurrents[3].ac = ACNodeCurrent({iBd, iBs, iXbd, iXbs}, {iGb});
}

} // namespace

namespace {

// The channel thermal noise power of one device (P of √P): 8kT/3·|gm|, or for NLEV 3 the
// charge-based form 8kT/3·|β(Vgs' − Vth)|·(1 + t + t²)/(1 + t)·GDSNOI.
double ChannelThermalPower(const CMosfetDevice& d, int selector, double b, double gdsnoi)
{
    if (selector != 3)
        return b * std::fabs(d.gm);
    const double vgs = d.mode > 0 ? d.vgs : d.vgs - d.vds;
    const double t = std::fabs(d.vds) <= std::fabs(d.vdsat) && d.vdsat != 0.0 ? 1.0 - std::fabs(d.vds / d.vdsat) : 0.0;
    return b * std::fabs(d.geometry.beta * (vgs - d.von)) * (1.0 + t + t * t) / (1.0 + t) * gdsnoi;
}

} // namespace

int CMosfetHeader::StampNoise(CThread& run)
{
    constexpr int kDefaultSelector = 2;
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CMosfetDevice&>(*item);
        CMosNoiseInputs in;
        in.drain = d.drain;
        in.gate = d.gate;
        in.source = d.source;
        in.bulk = d.bulk;
        in.drainPrime = d.drainPrime;
        in.gatePrime = d.gatePrime;
        in.sourcePrime = d.sourcePrime;
        in.bulkPrime = d.bulkPrime;
        in.drainConductance = d.drainConductance;
        in.gateConductance = d.gateConductance;
        in.sourceConductance = d.sourceConductance;
        in.bulkConductance = d.bulkConductance;
        in.kelvin = d.atTemperature ? d.atTemperature->kelvin : run.temperature + kKelvinOffset;
        in.selector = static_cast<int>(ModelValueOr(d.model, kMosNlev, kDefaultSelector));
        in.thermalPower = ChannelThermalPower(d, in.selector, kEightThirdsBoltzmann * in.kelvin,
                                              ModelValueOr(d.model, kMosGdsnoi, 1.0));
        in.kf = ModelValueOr(d.model, kMosKf, 0.0);
        in.af = ModelValueOr(d.model, kMosAf, 1.0);
        in.cox = d.params ? d.params->oxideCapFactor : 0.0;
        in.leff = d.geometry.leff;
        in.weff = d.geometry.weff;
        in.gm = d.gm;
        in.id = d.cd;
        AddMosNoiseSources(ac.noise, in, ac.frequency);
    }
    return kStatusOk;
}

void AddMosNoiseSources(CNoiseSources& table, const CMosNoiseInputs& in, double frequency)
{
    const double a = ThermalNoiseFactor(in.kelvin);
    table.Add(in.drain, in.drainPrime, ThermalAmplitude(a, in.drainConductance));
    table.Add(in.gate, in.gatePrime, ThermalAmplitude(a, in.gateConductance));
    table.Add(in.source, in.sourcePrime, ThermalAmplitude(a, in.sourceConductance));
    table.Add(in.bulk, in.bulkPrime, ThermalAmplitude(a, in.bulkConductance));
    table.Add(in.drainPrime, in.sourcePrime, std::sqrt(std::max(in.thermalPower, 0.0)));
    double area = 0.0;
    if (in.selector == 0)
        area = in.leff * in.leff;
    else if (in.selector >= 1 && in.selector <= 3)
        area = in.weff * in.leff;
    double flicker = 0.0;
    if (in.cox > 0.0 && area > 0.0 && frequency > 0.0) {
        const double k = in.kf / (in.cox * area);
        flicker = in.selector <= 1 ? k * std::pow(std::fabs(in.id), in.af) / frequency
                                   : k * in.gm * in.gm / std::pow(frequency, in.af);
    }
    table.Add(in.drainPrime, in.sourcePrime, std::sqrt(std::max(flicker, 0.0)));
}

int CMosfetHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CMosfetDevice&>(*item);
        if (flag == kAcPower) {
            MosfetPower(ac, device);
            continue;
        }
        if (const int status = StampMosfet(ac, device))
            return status;
    }
    return kStatusOk;
}
