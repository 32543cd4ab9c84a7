// The small-signal stamps of BSIM4 devices and their noise sources.
//
// At the operating point the last load stored its currents' derivatives and its charges; the AC
// admittance between the device's node roles is
//     Y = G + jω·C
// with G the nonlinear parts' derivatives (channel, impact ionisation, junctions, GIDL and GISL,
// gate tunnelling, RDSMOD series resistances, the gate-charge response) and the linear conductances
// (fixed series resistances, gate electrode, body network), and C the intrinsic, overlap and
// junction capacitances. With ACNQSMOD the channel responds through one pole at the device's time
// constant τ: the channel conductances and the drain and source rows of the intrinsic capacitances
// are divided by (1 + jωτ), and the gate row keeps the charge balance. With TRNQSMOD the charge node
// is decoupled (1 on its diagonal) and the intrinsic capacitances act at once. Every device issues
// the same sequence of adds at every pass: one per role pair it reserves, zeros included.
//
// Noise: one table entry per mechanism; with TNOIMOD 2 the channel's drain noise and the gate noise
// it induces are one correlated pair of entries.
#include "models/bsim4_devices.h"

#include "models/device_support.h"
#include "models/mos_small_signal.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>

namespace {

struct CBsim4Admittance {
    double re[kB4RoleCount][kB4RoleCount] = {};
    double im[kB4RoleCount][kB4RoleCount] = {};
};

void AddConductance(double (&y)[kB4RoleCount][kB4RoleCount], int a, int b, double g)
{
    y[a][a] += g;
    y[a][b] -= g;
    y[b][a] -= g;
    y[b][b] += g;
}

CBsim4Admittance AdmittanceOf(const CBsim4Device& d, double omega)
{
    const CBsim4Model& model = *d.params;
    const CBsim4Size& size = *d.size;
    CBsim4Admittance y;
    CBsim4Assembly dc;
    Bsim4AssembleDc(d, model, size, dc);
    // The pole of ACNQSMOD: 1/(1 + jωτ) = t2 − j·t3.
    double t2 = 1.0, t3 = 0.0;
    const bool acnqs = d.acnqsMod != 0;
    if (acnqs) {
        const double t0 = omega * d.q.taunet;
        t2 = 1.0 / (1.0 + t0 * t0);
        t3 = t0 * t2;
    }
    CBsim4Assembly channel;
    if (acnqs)
        Bsim4AddChannelCurrent(d, channel);
    for (int r = 0; r < kB4RoleCount; ++r)
        for (int c = 0; c < kB4RoleCount; ++c) {
            const double ch = channel.jacobian[r][c];
            y.re[r][c] = dc.jacobian[r][c] - ch + ch * t2;
            y.im[r][c] = -ch * t3;
        }
    if (!model.rdsMod) {
        AddConductance(y.re, kB4D, kB4Dp, size.drainConductance);
        AddConductance(y.re, kB4S, kB4Sp, size.sourceConductance);
    }
    if (d.rgateMod == 1)
        AddConductance(y.re, kB4G, kB4Gp, size.grgeltd);
    else if (d.rgateMod == 3)
        AddConductance(y.re, kB4G, kB4Gm, size.grgeltd);
    if (d.rbodyMod) {
        AddConductance(y.re, kB4Db, kB4Bp, size.grbpd);
        AddConductance(y.re, kB4Db, kB4B, size.grbdb);
        AddConductance(y.re, kB4Bp, kB4B, size.grbpb);
        AddConductance(y.re, kB4Bp, kB4Sb, size.grbps);
        AddConductance(y.re, kB4Sb, kB4B, size.grbsb);
    }

    CBsim4ChargeMatrix intrinsic, extrinsic;
    Bsim4AddIntrinsicCharges(d, intrinsic);
    Bsim4AddExtrinsicCharges(d, size, extrinsic);
    if (acnqs) {
        // The channel's drain and source rows through the pole; the gate row balances them.
        const int rows[2] = {kB4Dp, kB4Sp};
        for (int c = 0; c < kB4RoleCount; ++c) {
            double re = 0, im = 0;
            for (const int r : rows) {
                const double cap = intrinsic.c[r][c];
                y.re[r][c] += omega * cap * t3;
                y.im[r][c] += omega * cap * t2;
                re += omega * cap * t3;
                im += omega * cap * t2;
            }
            const double bulk = omega * intrinsic.c[kB4Bp][c];
            y.im[kB4Bp][c] += bulk;
            y.re[kB4Gp][c] -= re;
            y.im[kB4Gp][c] -= im + bulk;
        }
    } else {
        for (int r = 0; r < kB4RoleCount; ++r)
            for (int c = 0; c < kB4RoleCount; ++c)
                y.im[r][c] += omega * intrinsic.c[r][c];
    }
    for (int r = 0; r < kB4RoleCount; ++r)
        for (int c = 0; c < kB4RoleCount; ++c)
            y.im[r][c] += omega * extrinsic.c[r][c];
    if (d.trnqsMod)
        y.re[kB4Q][kB4Q] += 1.0;
    return y;
}

// The role pairs a device stamps, each once, in the order of its reserved elements.
struct CRolePairs {
    CBsim4RolePair pairs[82];
    int count = 0;
};
CRolePairs UniquePairs(const CBsim4Device& d)
{
    const CBsim4StampList& list = Bsim4StampList(d.rgateMod, Bsim4RdsMod(d), d.rbodyMod, d.trnqsMod);
    bool seen[kB4RoleCount][kB4RoleCount] = {};
    CRolePairs unique;
    for (int i = 0; i < list.count; ++i) {
        const CBsim4RolePair p = list.pairs[i];
        if (seen[p.row][p.column])
            continue;
        seen[p.row][p.column] = true;
        unique.pairs[unique.count++] = p;
    }
    return unique;
}

int StampBsim4(CAcLoadState& ac, const CBsim4Device& d)
{
    const CBsim4Admittance y = AdmittanceOf(d, ac.omega);
    const CBsim4NodeMap nodes = Bsim4Nodes(d);
    const CRolePairs pairs = UniquePairs(d);
    for (int i = 0; i < pairs.count; ++i) {
        const int r = pairs.pairs[i].row, c = pairs.pairs[i].column;
        if (const int status = ACAddReal(ac, nodes.node[r], nodes.node[c], y.re[r][c]))
            return status;
        if (const int status = ACAddImag(ac, nodes.node[r], nodes.node[c], y.im[r][c]))
            return status;
    }
    return kStatusOk;
}

void Bsim4Power(CAcLoadState& ac, CBsim4Device& d)
{
    const CBsim4Admittance y = AdmittanceOf(d, ac.omega);
    const CBsim4NodeMap nodes = Bsim4Nodes(d);
    CComplex current[kB4RoleCount];
    for (int r = 0; r < kB4RoleCount; ++r)
        for (int c = 0; c < kB4RoleCount; ++c) {
            const CComplex v = ac.Value(nodes.node[c]);
            current[r].re += y.re[r][c] * v.re - y.im[r][c] * v.im;
            current[r].im += y.re[r][c] * v.im + y.im[r][c] * v.re;
        }
    // Terminal currents: what the device draws at each terminal's node and the internal nodes behind it.
    auto sum = [&](std::initializer_list<int> roles) {
        CComplex total;
        for (const int role : roles) {
            total.re += current[role].re;
            total.im += current[role].im;
        }
        return total;
    };
    d.terminalCurrents[0].ac = sum({kB4G, kB4Gp, kB4Gm});
    d.terminalCurrents[1].ac = sum({kB4D, kB4Dp});
    d.terminalCurrents[2].ac = sum({kB4S, kB4Sp});
    d.terminalCurrents[3].ac = sum({kB4B, kB4Bp, kB4Db, kB4Sb});
    // The powers: the real part of every admittance dissipates, the imaginary part stores.
    CPowerValues& power = *d.power;
    power.ClearAc();
    for (int r = 0; r < kB4RoleCount; ++r) {
        const CComplex v = ac.Value(nodes.node[r]);
        CComplex re, im;
        for (int c = 0; c < kB4RoleCount; ++c) {
            const CComplex w = ac.Value(nodes.node[c]);
            re.re += y.re[r][c] * w.re;
            re.im += y.re[r][c] * w.im;
            im.re -= y.im[r][c] * w.im;
            im.im += y.im[r][c] * w.re;
        }
        // P = 0.5·V·conj(I) of each part.
        const CComplex pd{0.5 * (v.re * re.re + v.im * re.im), 0.5 * (v.im * re.re - v.re * re.im)};
        const CComplex ps{0.5 * (v.re * im.re + v.im * im.im), 0.5 * (v.im * im.re - v.re * im.im)};
        power.dissipatedAC.re += pd.re;
        power.dissipatedAC.im += pd.im;
        power.storedAC.re += ps.re;
        power.storedAC.im += ps.im;
        ac.dissipated.re += pd.re;
        ac.dissipated.im += pd.im;
        ac.stored.re += ps.re;
        ac.stored.im += ps.im;
    }
}

}  // namespace

int CBsim4Header::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& device = static_cast<CBsim4Device&>(*item);
        if (!device.params || !device.size)
            continue;
        if (flag == kAcPower) {
            Bsim4Power(ac, device);
            continue;
        }
        // Without ACNQSMOD the admittance is G + jω·C, the fixed part; the pole of ACNQSMOD makes
        // both parts follow ω, and the device stamps in the frequency pass.
        if ((device.acnqsMod == 0) != (ac.terms == kAcFixedTerms))
            continue;
        if (const int status = StampBsim4(ac, device))
            return status;
    }
    return kStatusOk;
}

int CBsim4Header::StampNoise(CThread& run)
{
    CAcLoadState& ac = run.engine.ac;
    for (CDeviceInstance* item = head; item; item = item->next) {
        const auto& d = static_cast<const CBsim4Device&>(*item);
        if (!d.params || !d.size)
            continue;
        const CBsim4Model& model = *d.params;
        const CBsim4Size& size = *d.size;
        const double kelvin = model.celsius + 273.15;
        ac.noise.Owner(item);
        auto add = [&](int a, int b, double density, const char* label) {
            ac.noise.Add(a, b, std::sqrt(std::max(density, 0.0)), label);
        };
        if (model.Given(kB4Nlev)) {
            // The model gives NLEV: the MOSFETs' noise equations by that selector.
            CMosSmallSignal s = MosSmallSignalNodes(d);
            s.series = {0.0, model.rdsMod ? d.dc.gdtot : size.drainConductance, model.rdsMod ? d.dc.gstot : size.sourceConductance,
                        0.0};
            CMosNoise n;
            n.selector = static_cast<int>(model.V(kB4Nlev));
            n.kf = model.V(kB4Kf);
            n.af = model.V(kB4Af);
            n.gdsnoi = model.V(kB4Gdsnoi);
            n.oxideCap = model.coxe;
            n.gm = d.dc.gm;
            n.id = d.dc.cd;
            n.leff = size.p.leff;
            n.weff = size.p.weff * size.nf;
            AddMosNoiseSources(ac.noise, s, kelvin, MosChannelNoise(n, kelvin, ac.frequency));
            continue;
        }
        CBsim4NoisePoint op;
        op.mode = d.mode >= 0 ? 1 : -1;
        op.vds = d.vds;
        op.cd = d.dc.cd;
        op.gm = d.dc.gm;
        op.gds = d.dc.gds;
        op.gmbs = d.dc.gmbs;
        op.IdovVds = d.dc.IdovVds;
        op.Vgsteff = d.dc.Vgsteff;
        op.Vdseff = d.dc.Vdseff;
        op.EsatL = d.dc.EsatL;
        op.ueff = d.dc.ueff;
        op.Abulk = d.dc.Abulk;
        op.AbovVgst2Vtm = d.dc.AbovVgst2Vtm;
        op.nstar = d.dc.nstar;
        op.qinv = d.dc.qinv;
        op.grdsw = d.dc.grdsw;
        op.noiGd0 = d.dc.noiGd0;
        op.rds = d.dc.rds;
        op.beta = d.dc.beta;
        op.gche = d.dc.gche;
        op.Coxeff = d.dc.Coxeff;
        op.gstot = d.dc.gstot;
        op.gdtot = d.dc.gdtot;
        op.gcrg = d.dc.gcrg;
        op.Igs = d.dc.Igs;
        op.Igd = d.dc.Igd;
        op.Igcs = d.dc.Igcs;
        op.Igcd = d.dc.Igcd;
        op.Igb = d.dc.Igb;
        const CBsim4Noise noise = Bsim4NoiseDensities(model, size, op, ac.frequency, kelvin);
        if (d.drainPrime != d.drain)
            add(d.drainPrime, d.drain, noise.rd, "RD");
        if (d.sourcePrime != d.source)
            add(d.sourcePrime, d.source, noise.rs, "RS");
        if (d.rgateMod == 1 || d.rgateMod == 2)
            add(d.gatePrime, d.gate, noise.rg, "RG");
        else if (d.rgateMod == 3)
            add(d.midGate, d.gate, noise.rg, "RG");
        if (d.rbodyMod) {
            add(d.bulkPrime, d.sourceBody, noise.rbps, "RBPSTN");
            add(d.bulkPrime, d.drainBody, noise.rbpd, "RBPDTN");
            add(d.bulkPrime, d.bulk, noise.rbpb, "RBPBTN");
            add(d.bulk, d.sourceBody, noise.rbsb, "RBSBTN");
            add(d.bulk, d.drainBody, noise.rbdb, "RBDBTN");
        }
        if (model.tnoiMod == 2) {
            // The drain noise (channel drain to channel source) and the gate noise it induces at the
            // channel's source side; the device's drain and source exchange roles in reversed mode.
            // The gate current's correlation with the drain current is j·c for currents into the
            // terminals; the table's entries are the currents the device drives out of its first
            // node, and their coefficient <i_drain·conj(i_gate)> is the conjugate, −j·c.
            const bool normal = d.mode >= 0;
            const int channelDrain = normal ? d.drainPrime : d.sourcePrime;
            const int channelSource = normal ? d.sourcePrime : d.drainPrime;
            // Both belong to the channel's thermal noise ("ID" in the noise report).
            ac.noise.AddCorrelated(channelDrain, channelSource, std::sqrt(std::max(noise.thermal, 0.0)), d.gatePrime,
                                   channelSource, std::sqrt(std::max(noise.gateInduced, 0.0)),
                                   CComplex{0.0, -noise.correlation}, nullptr, nullptr, "ID", "ID");
        } else {
            add(d.drainPrime, d.sourcePrime, noise.thermal, "ID");
        }
        add(d.drainPrime, d.sourcePrime, noise.flicker, "FN");
        add(d.gatePrime, d.sourcePrime, noise.shotGs, "IGSFN");
        add(d.gatePrime, d.drainPrime, noise.shotGd, "IGDFN");
        add(d.gatePrime, d.bulkPrime, noise.shotGb, "IGBFN");
    }
    return kStatusOk;
}
