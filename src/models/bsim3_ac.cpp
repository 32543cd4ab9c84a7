// The small-signal stamps of BSIM3 devices and their noise sources.
//
// At the operating point the last load stored the conductances and the charge derivatives; the AC
// admittance between the internal nodes (G', D', S', B' and the charge node Q) is
//     Y = G + jω·C
// with G the channel, substrate-current and junction conductances and C the intrinsic charge
// derivatives (in the device's terminals, whatever its mode), the overlap capacitances at the
// operating point and the junction capacitances. With ACNQSMOD the channel responds through one
// pole at the Elmore time constant τ of the load: gm, gds, gmbs and the drain and source rows of
// the intrinsic capacitances are divided by (1 + jωτ) (the gate row keeps the charge balance);
// with NQSMOD (and without ACNQSMOD) the intrinsic charges reach the terminals only through the
// charge node, as in the transient load. The series conductances join the internal nodes to the
// terminals. Every entry is added, zeros included, so that each device keeps one sequence of adds.
#include "models/bsim3_devices.h"

#include "models/device_support.h"
#include "models/mos_small_signal.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kChargeScaling = 1e-9;
enum : int { kG = 0, kD, kS, kB, kQ, kNodes };

// The device's admittance between its internal nodes at one frequency, split as the power pass
// reads it.
struct CBsim3Admittance {
    int nodes[kNodes] = {};
    int count = 4;                    // 5 with the charge node
    double re[kNodes][kNodes] = {};   // conductances (and the real part of the NQS pole)
    double im[kNodes][kNodes] = {};   // susceptances
    CComplex gm, gds, gmbs;           // the channel's, after the pole of ACNQSMOD
};

// Adds the current of a voltage-controlled source (from node `from` to node `to` of the admittance,
// controlled by columns) to the rows.
void AddRows(double (&y)[kNodes][kNodes], int from, int to, const double (&byColumn)[4])
{
    for (int col = 0; col < 4; ++col) {
        y[from][col] += byColumn[col];
        y[to][col] -= byColumn[col];
    }
}

CBsim3Admittance AdmittanceOf(const CBsim3Device& d, double omega)
{
    const CBsim3Model& model = *d.params;
    const CBsim3Size& size = *d.size;
    CBsim3Admittance y;
    y.nodes[kG] = d.gatePrime;
    y.nodes[kD] = d.drainPrime;
    y.nodes[kS] = d.sourcePrime;
    y.nodes[kB] = d.bulkPrime;
    y.nodes[kQ] = d.charge;
    const bool nqs = d.nqsMod != 0;
    const bool acnqs = d.acnqsMod != 0;
    if (nqs)
        y.count = 5;
    const bool normal = d.mode >= 0;

    // The channel pole of ACNQSMOD: 1/(1 + jωτ) = t2 − j·t3.
    double t2 = 1.0, t3 = 0.0;
    if (acnqs) {
        const double t0 = omega * d.taunet;
        t2 = 1.0 / (1.0 + t0 * t0);
        t3 = t0 * t2;
    }
    y.gm = {d.gm * t2, -d.gm * t3};
    y.gds = {d.gds * t2, -d.gds * t3};
    y.gmbs = {d.gmbs * t2, -d.gmbs * t3};

    // Channel: from the mode's drain to its source, controlled by the mode's gate, drain and bulk
    // voltages against its source.
    const int md = normal ? kD : kS, ms = normal ? kS : kD;
    auto channel = [&](double (&part)[kNodes][kNodes], double gm, double gds, double gmbs) {
        double by[4] = {};
        by[kG] = gm;
        by[md] = gds;
        by[kB] = gmbs;
        by[ms] = -(gm + gds + gmbs);
        AddRows(part, md, ms, by);
    };
    channel(y.re, y.gm.re, y.gds.re, y.gmbs.re);
    channel(y.im, y.gm.im, y.gds.im, y.gmbs.im);
    // Substrate current: from the mode's drain into the bulk.
    {
        double by[4] = {};
        by[kG] = d.gbgs;
        by[md] = d.gbds;
        by[kB] = d.gbbs;
        by[ms] = -(d.gbgs + d.gbds + d.gbbs);
        AddRows(y.re, md, kB, by);
    }
    // Junctions and the shunt.
    auto conductance = [&](double (&part)[kNodes][kNodes], int a, int b, double g) {
        part[a][a] += g;
        part[b][b] += g;
        part[a][b] -= g;
        part[b][a] -= g;
    };
    conductance(y.re, kB, kD, d.gbd);
    conductance(y.re, kB, kS, d.gbs);
    conductance(y.re, kD, kS, size.gshunt);

    // Intrinsic capacitances in the device's terminals (rows: charge of G, D, S, B; columns:
    // voltage of G, D, S, B). In reverse mode the stored drain values are the source's.
    double c[4][4] = {};
    if (!nqs || acnqs) {
        const double g[3] = {d.cggb, normal ? d.cgdb : d.cgsb, normal ? d.cgsb : d.cgdb};
        const double b[3] = {d.cbgb, normal ? d.cbdb : d.cbsb, normal ? d.cbsb : d.cbdb};
        const double csg = -(d.cggb + d.cbgb + d.cdgb), csd = -(d.cgdb + d.cbdb + d.cddb),
                     css = -(d.cgsb + d.cbsb + d.cdsb);
        const double dr[3] = {normal ? d.cdgb : csg, normal ? d.cddb : css, normal ? d.cdsb : csd};
        const double so[3] = {normal ? csg : d.cdgb, normal ? csd : d.cdsb, normal ? css : d.cddb};
        const double* rows[4] = {g, dr, so, b};
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 3; ++col)
                c[r][col] = rows[r][col];
            c[r][kB] = -(c[r][kG] + c[r][kD] + c[r][kS]);
        }
    }
    // The drain and source rows through the pole (their real part ωC·t3 is a conductance); the gate
    // row balances the charge.
    double cre[4][4] = {};
    for (int col = 0; col < 4; ++col) {
        for (const int r : {kD, kS}) {
            cre[r][col] = omega * c[r][col] * t3;
            c[r][col] *= t2;
        }
        if (acnqs) {
            c[kG][col] = -(c[kD][col] + c[kS][col] + c[kB][col]);
            cre[kG][col] = -(cre[kD][col] + cre[kS][col]);
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            y.im[r][col] += omega * c[r][col];
            y.re[r][col] += cre[r][col];
        }

    // Overlaps at the operating point and the junction capacitances.
    const CBsim3Overlap overlap = Bsim3OverlapCharges(model, size, d.vgs - d.vds, d.vgs, d.vgs - d.vbs);
    conductance(y.im, kG, kD, omega * overlap.cgdo);
    conductance(y.im, kG, kS, omega * overlap.cgso);
    conductance(y.im, kG, kB, omega * overlap.cgbo);
    conductance(y.im, kB, kD, omega * d.capbd);
    conductance(y.im, kB, kS, omega * d.capbs);

    if (nqs && !acnqs) {
        // The charge node: the relaxation gtau, the drain and source shares of its current, and the
        // transconductances of the quasi-static charge it follows.
        const double qcheq = -(d.qgate + d.qbulk);
        const CBsim3Partition part = Bsim3ChargePartition(d, model, size, qcheq, d.qdrn);
        const double t1 = d.qdef * d.gtau;
        const double gt[4] = {d.gtg, normal ? d.gtd : d.gts, normal ? d.gts : d.gtd, d.gtb};
        const double cq[4] = {d.cqgb, normal ? d.cqdb : d.cqsb, normal ? d.cqsb : d.cqdb, d.cqbb};
        const int byIndex[4] = {1, 0, 2, 3};   // ddxpart's order: drain, gate, source, bulk
        for (int col = 0; col < 4; ++col) {
            y.re[kG][col] -= gt[col];
            y.re[kD][col] += part.dxpart * gt[col] + t1 * part.ddxpart[byIndex[col]];
            y.re[kS][col] += part.sxpart * gt[col] + t1 * part.dsxpart[byIndex[col]];
            y.re[kQ][col] += gt[col];
            y.im[kQ][col] -= omega * cq[col];
        }
        y.re[kQ][kQ] += d.gtau;
        y.im[kQ][kQ] += omega * kChargeScaling;
        y.re[kD][kQ] += part.dxpart * d.gtau;
        y.re[kS][kQ] += part.sxpart * d.gtau;
        y.re[kG][kQ] -= d.gtau;
    } else if (nqs) {
        // ACNQSMOD decouples the charge node.
        y.im[kQ][kQ] += 1.0;
    }
    return y;
}

int StampBsim3(CAcLoadState& ac, const CBsim3Device& d)
{
    const CBsim3Admittance y = AdmittanceOf(d, ac.omega);
    for (int r = 0; r < y.count; ++r)
        for (int col = 0; col < y.count; ++col) {
            if (const int status = ACAddReal(ac, y.nodes[r], y.nodes[col], y.re[r][col]))
                return status;
            if (const int status = ACAddImag(ac, y.nodes[r], y.nodes[col], y.im[r][col]))
                return status;
        }
    const CBsim3Size& size = *d.size;
    const struct {
        int external, internal;
        double g;
    } series[] = {{d.gate, d.gatePrime, size.ggpr},
                  {d.drain, d.drainPrime, size.gdpr},
                  {d.source, d.sourcePrime, size.gspr},
                  {d.bulk, d.bulkPrime, size.gbpr}};
    for (const auto& s : series)
        if (const int status = ACAddAdmittance(ac, s.external, s.internal, s.g, false))
            return status;
    return kStatusOk;
}

void Bsim3Power(CAcLoadState& ac, CBsim3Device& d)
{
    const CBsim3Admittance y = AdmittanceOf(d, ac.omega);
    const CBsim3Size& size = *d.size;
    CPowerValues& power = *d.power;
    power.ClearAc();
    CComplex scratch;
    ACResistivePower(ac, power.dissipatedAC, scratch, size.gdpr, d.drain, d.drainPrime);
    ACResistivePower(ac, power.dissipatedAC, scratch, size.gspr, d.sourcePrime, d.source);
    ACResistivePower(ac, power.dissipatedAC, scratch, size.ggpr, d.gatePrime, d.gate);
    ACResistivePower(ac, power.dissipatedAC, scratch, size.gbpr, d.bulkPrime, d.bulk);
    ACResistivePower(ac, power.dissipatedAC, scratch, d.gds, d.drainPrime, d.sourcePrime);
    ACResistivePower(ac, power.dissipatedAC, scratch, d.gbd, d.bulkPrime, d.drainPrime);
    ACResistivePower(ac, power.dissipatedAC, scratch, d.gbs, d.bulkPrime, d.sourcePrime);
    const bool normal = d.mode >= 0;
    const int from = normal ? d.drainPrime : d.sourcePrime, to = normal ? d.sourcePrime : d.drainPrime;
    ACVoltageControlledPower(ac, power.generatedAC, scratch, y.gm, d.gatePrime, to, from, to);
    ACVoltageControlledPower(ac, power.generatedAC, scratch, y.gmbs, d.bulkPrime, to, from, to);
    // The stored power: every susceptance of the device between its internal nodes.
    for (int r = 0; r < y.count; ++r)
        for (int col = 0; col < y.count; ++col)
            if (y.im[r][col] != 0)
                ACTransCapacitivePower(ac, power.storedAC, scratch, y.im[r][col], y.nodes[col], 0, y.nodes[r], 0);
    // Terminal currents into the device: the admittance's current at each internal node.
    for (int r = 0; r < 4; ++r) {
        CComplex current;
        for (int col = 0; col < y.count; ++col) {
            const CComplex v = ac.Value(y.nodes[col]);
            current.re += y.re[r][col] * v.re - y.im[r][col] * v.im;
            current.im += y.re[r][col] * v.im + y.im[r][col] * v.re;
        }
        d.terminalCurrents[r == kG ? 0 : r == kD ? 1 : r == kS ? 2 : 3].ac = current;
    }
}

}  // namespace

int CBsim3Header::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CBsim3Device&>(*item);
        if (!device.params || !device.size)
            continue;
        if (flag == kAcPower) {
            Bsim3Power(ac, device);
            continue;
        }
        // Without ACNQSMOD the admittance is G + jω·C, the fixed part; the pole of ACNQSMOD makes
        // both parts follow ω, and the device stamps in the frequency pass.
        if ((device.acnqsMod == 0) != (ac.terms == kAcFixedTerms))
            continue;
        if (const int status = StampBsim3(ac, device))
            return status;
    }
    return kStatusOk;
}

int CBsim3Header::StampNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CBsim3Device&>(*item);
        if (!d.params || !d.size)
            continue;
        ac.noise.Owner(item);
        const CBsim3Model& model = *d.params;
        const CBsim3Size& size = *d.size;
        CMosSmallSignal s = MosSmallSignalNodes(d);
        s.series = {size.ggpr, size.gdpr, size.gspr, size.gbpr};
        CMosNoisePowers channel;
        if (model.nlevGiven) {
            // The model gives NLEV: the MOSFETs' noise equations by that selector (the channel
            // thermal noise 8kT/3·|gm| for NLEV 3 too), with the model's Cox and the effective size.
            CMosNoise n;
            n.selector = static_cast<int>(model.V(kB3Nlev));
            n.kf = model.kf;
            n.af = model.af;
            n.gdsnoi = model.V(kB3Gdsnoi);
            n.oxideCap = model.cox;
            n.gm = d.gm;
            n.id = d.cd;
            n.leff = size.leff;
            n.weff = size.weff * size.m;
            channel = MosChannelNoise(n, model.kelvin, ac.frequency);
        } else {
            CBsim3NoisePoint op;
            op.ueff = d.ueff;
            op.qinv = d.qinv;
            op.rds = d.rds;
            op.gm = d.gm;
            op.gds = d.gds;
            op.gmbs = d.gmbs;
            op.vds = std::fabs(d.vds);
            op.vdsat = d.vdsat;
            op.vdseff = d.vdseff;
            op.vgsteff = d.vgsteff;
            op.abulk = d.abulk;
            op.abovVgst2Vtm = d.abovVgst2Vtm;
            op.id = d.cd;
            const CBsim3Noise noise = Bsim3NoiseDensities(model, size, op, model.kelvin, ac.frequency);
            channel = {noise.thermal, noise.flicker};
        }
        AddMosNoiseSources(ac.noise, s, model.kelvin, channel);
    }
    return kStatusOk;
}
