// BSIM4 charges: the intrinsic charges of capMod 0 (piecewise, by region), 1 (smooth, single
// expression) and 2 (charge-thickness model with the inversion-charge centroid), partitioned by
// XPART, the NQS values, the junction depletion charges and the overlap charges (see
// bsim4_evaluate.h). The intrinsic charges continue from the channel's bias-dependent intermediates,
// so every capacitance is the exact derivative of the charge returned.
#include "models/bsim4_evaluate.h"

#include <cmath>

namespace {

using CB4 = CBiasValue;

// Vdseff of the charge model: the smooth minimum of Vds and VdsatCV with DELTA_4, 0 at Vds = 0.
[[gnu::always_inline]] inline CB4 VdseffCV(const CB4& vdsatCV, const CB4& vds)
{
    if (vds.v == 0.0)
        return CB4(0.0);
    // At t0 < 0 (Vds above VdsatCV − δ) the sum t0 + t1 is a small difference of two nearly equal
    // numbers. The second form divides by t1 − t0 instead and keeps its digits. Both are the same
    // function, since t1² − t0² = 4δ·VdsatCV.
    const CB4 t0 = vdsatCV - vds - kB4Delta4;
    const CB4 t1 = Sqrt(t0 * t0 + 4.0 * kB4Delta4 * vdsatCV);
    if (t0.v >= 0.0)
        return vdsatCV - 0.5 * (t0 + t1);
    return vdsatCV * (1.0 - 2.0 * kB4Delta4 / (t1 - t0));
}

// Smooth flat-band clamp: Vfbeff = Vfb − ½(V3 + √(V3² ± 4δVfb)), V3 = Vfb − Vgs_eff + Vbseff − δ.
[[gnu::always_inline]] inline CB4 FlatBandEffective(double vfb, const CB4& vgsEff, const CB4& vbseffCV)
{
    const CB4 v3 = vfb - vgsEff + vbseffCV - kB4Delta3;
    // The sign of Vfb picks the term so that the radicand is V3² + 4δ|Vfb| and cannot go negative.
    // With V3 far below 0 the result tends to Vfb; far above 0 it tends to Vgs_eff − Vbseff + δ,
    // so Vfbeff − Vfb is the accumulation drive.
    const CB4 t0 = vfb <= 0.0 ? Sqrt(v3 * v3 - 4.0 * kB4Delta3 * vfb) : Sqrt(v3 * v3 + 4.0 * kB4Delta3 * vfb);
    return vfb - 0.5 * (v3 + t0);
}

// The depletion charge under the gate: coxWL·K1ox·(√(K1ox²/4 + T3) − K1ox/2), linear below 0.
CB4 DepletionCharge(double coxWL, double k1ox, const CB4& t3)
{
    const double t0 = 0.5 * k1ox;
    CB4 t1;
    // K1ox = 0 has to be caught before the division by it. The linear and root branches meet at T3
    // = 0 with the same value K1ox/2 and the same slope 1/K1ox, so neither charge nor capacitance
    // jumps there.
    if (k1ox == 0.0)
        t1 = CB4(0.0);
    else if (t3.v < 0.0)
        t1 = t0 + t3 / k1ox;
    else
        t1 = Sqrt(t0 * t0 + t3);
    return coxWL * k1ox * (t1 - t0);
}

// The subthreshold-smoothed gate drive of the charge model: cvchargeMod 0 the NOFF/VOFFCV form,
// otherwise the DC form with MINVCV and VOFFCVL.
CB4 VgsteffCV(const CBsim4Model& m, const CBsim4Size& s, const CBsim4Dc& dc)
{
    const double vtm = m.vtm;
    const CB4& n = dc.nFactor;
    const CB4& vgst = dc.vgst;
    if (m.cvChargeMod == 0) {
        // Computes t0·ln(1 + e^x), which passes through 0.693·t0 at x = 0. Above the threshold it
        // is x·t0 to working precision and the exponential is skipped before it can overflow;
        // below, the exponential is held at its floor and only the dependence through t0 remains.
        const CB4 t0 = vtm * (n * s.p.noff);
        const CB4 x = (vgst - s.p.voffcv) / t0;
        if (x.v > kB4ExpThreshold)
            return vgst - s.p.voffcv;
        if (x.v < -kB4ExpThreshold)
            return t0 * std::log(1.0 + kB4MinExp);
        return t0 * Log(1.0 + Exp(x));
    }
    return Bsim4GateDrive(vgst, n, vtm, s.p.mstarcv, s.p.voffcbncv, m.coxe, s.p.cdep0);
}

// The source charge follows from neutrality, so the four charges sum to zero and so does each
// column of capacitances. Derivatives are carried for gate, drain and bulk against the source; the
// source entry is minus their sum, as a common shift of the terminals changes no charge. With g =
// 3, d = −1, b = −0.5, cs is −1.5. Note the argument orders: qb comes before qd, and fill writes
// gate, drain, source, bulk.
void Capacitances(CBsim4Intrinsic& c, const CB4& qg, const CB4& qb, const CB4& qd)
{
    const CB4 qs = -(qg + qb + qd);
    c.qgate = qg.v;
    c.qbulk = qb.v;
    c.qdrn = qd.v;
    c.qsrc = qs.v;
    auto fill = [](const CB4& q, double& cg, double& cd, double& cs, double& cb) {
        cg = q.g;
        cd = q.d;
        cb = q.b;
        cs = -(q.g + q.d + q.b);
    };
    fill(qg, c.cggb, c.cgdb, c.cgsb, c.cgbb);
    fill(qd, c.cdgb, c.cddb, c.cdsb, c.cdbb);
    fill(qs, c.csgb, c.csdb, c.cssb, c.csbb);
    fill(qb, c.cbgb, c.cbdb, c.cbsb, c.cbbb);
}

} // namespace

CBsim4Intrinsic Bsim4IntrinsicCharges(const CBsim4Model& m, const CBsim4Size& s, const CBsim4Dc& dc)
{
    CBsim4Intrinsic out;
    // A negative XPART switches the charge model off: the result goes back as constructed, and the
    // NQS values are skipped too.
    if (m.V(kB4Xpart) < 0.0)
        return out;
    // The last three arguments seed the derivatives by gate, drain and bulk voltage; they must
    // stay in that order for Capacitances to read them correctly.
    const CB4 Vds(dc.Vds, 0, 1, 0), Vbs(dc.Vbs, 0, 0, 1);
    const CB4& vgsEff = dc.vgsEff;
    const double nf = s.nf;
    // The finger count enters here, so the intrinsic charges are for the whole device and must not
    // be multiplied by nf again.
    const double coxWL = m.coxe * s.p.weffCV * s.p.leffCV * nf;
    const double xpart = m.V(kB4Xpart);
    CB4 qgate, qbulk, qdrn;

    if (m.capMod == 0) {
        // Under reverse body bias capMod 0 takes the raw Vbs, while the smooth models below take
        // the channel's limited vbseff.
        const CB4 vbseffCV = dc.vbseff.v < 0.0 ? Vbs : s.p.phi - dc.phis;
        const double vfb = s.p.vfbcv;
        const CB4 vth = vfb + s.p.phi + s.p.k1ox * dc.sqrtPhis;
        const CB4 vgst = vgsEff - vth;
        const CB4 arg1 = vgsEff - vbseffCV - vfb;
        // Regions are tested in rising gate bias: accumulation up to flat band, depletion up to
        // threshold, then inversion. The first two have no channel charge, so the bulk mirrors the
        // gate; both give zero charge at arg1 = 0.
        if (arg1.v <= 0.0) {
            qgate = coxWL * arg1;
            qbulk = -qgate;
            qdrn = CB4(0.0);
        } else if (vgst.v <= 0.0) {
            const double t1 = 0.5 * s.p.k1ox;
            qgate = coxWL * s.p.k1ox * (Sqrt(t1 * t1 + arg1) - t1);
            qbulk = -qgate;
            qdrn = CB4(0.0);
        } else {
            const double twoThirdCoxWL = 2.0 * coxWL / 3.0;
            const CB4 abulkCV = dc.abulk0 * s.p.abulkCVfactor;
            const CB4 vdsat = vgst / abulkCV;
            const bool saturated = xpart > 0.5 ? vdsat.v <= Vds.v : Vds.v >= vdsat.v;
            // Here t2 is the channel charge, −⅔·coxWL·vgst. The drain gets none of it for XPART
            // above 0.5, 40 % below 0.5 and half at exactly 0.5; the source gets the rest through
            // neutrality.
            if (saturated) {
                qgate = coxWL * (vgsEff - vfb - s.p.phi - vdsat / 3.0);
                const CB4 t2 = -twoThirdCoxWL * vgst;
                qbulk = -(qgate + t2);
                qdrn = xpart > 0.5 ? CB4(0.0) : (xpart < 0.5 ? 0.4 * t2 : 0.5 * t2);
            } else {
                const CB4 alphaz = vgst / vdsat;
                // Vds is below vdsat in this branch, so t1 stays above vdsat and the divisions by
                // it are well defined.
                const CB4 t1 = 2.0 * vdsat - Vds;
                const CB4 t2 = Vds / (3.0 * t1);
                const CB4 t3 = t2 * Vds;
                const CB4 t4 = 0.25 * coxWL * alphaz;
                qgate = coxWL * (vgsEff - vfb - s.p.phi - 0.5 * (Vds - t3));
                if (xpart > 0.5) {
                    // In units of coxWL·vgst, at Vds = 0 t4·t7 and t4·t8 are both −0.5, an even
                    // split. At Vds = vdsat, t3 is vdsat/3, t7 is 0 and t4·t8 is −2/3, which joins
                    // the saturated branch.
                    const CB4 t7 = 2.0 * Vds - t1 - 3.0 * t3;
                    const CB4 t8 = t3 - t1 - 2.0 * Vds;
                    qdrn = t4 * t7;
                    qbulk = -(qgate + qdrn + t4 * t8);
                } else if (xpart < 0.5) {
                    // At Vds = vdsat, t6 is 3.2·vdsat² and t8 is 1/(3·vdsat), so the drain charge
                    // is −0.267·coxWL·vgst: 40 % of the saturated −2/3.
                    const CB4 t6 = 8.0 * vdsat * vdsat - 6.0 * vdsat * Vds + 1.2 * Vds * Vds;
                    const CB4 t8 = t2 / t1;
                    qdrn = t4 * (Vds - t1 - t8 * t6);
                    qbulk = -(qgate - t4 * (2.0 * (t1 + t3)));
                } else {
                    qdrn = -t4 * (t1 + t3);
                    qbulk = -(qgate + qdrn + qdrn);
                }
            }
        }
    } else {
        const CB4 vbseffCV = dc.vbseff.v < 0.0 ? dc.vbseff : s.p.phi - dc.phis;
        const CB4 vgsteff = VgsteffCV(m, s, dc);
        const CB4 abulkCV = dc.abulk0 * s.p.abulkCVfactor;
        CB4 qsrc;
        if (m.capMod == 1) {
            const double vfb = s.vfbzb;
            const CB4 vfbeff = FlatBandEffective(vfb, vgsEff, vbseffCV);
            const CB4 qac0 = coxWL * (vfbeff - vfb);
            const CB4 qsub0 = DepletionCharge(coxWL, s.p.k1ox, vgsEff - vfbeff - vbseffCV - vgsteff);
            const CB4 vdsatCV = vgsteff / abulkCV;
            const CB4 vdseffCV = VdseffCV(vdsatCV, Vds);
            const CB4 t0 = abulkCV * vdseffCV;
            // The 1e-20 keeps the divisor nonzero when vgsteff vanishes. In saturation t0 equals
            // vgsteff, t3 becomes vdsatCV/6 and the gate term is vgsteff − vdsatCV/3, as in capMod
            // 0.
            CB4 t1 = 12.0 * (vgsteff - 0.5 * t0 + 1.0e-20);
            const CB4 t3 = t0 * (vdseffCV / t1);
            qgate = coxWL * (vgsteff - 0.5 * vdseffCV + t3);
            qbulk = coxWL * (1.0 - abulkCV) * (0.5 * vdseffCV - t3);
            if (xpart > 0.5) {
                // t1 is reused with the factor 24 from here, so t3 has to be formed beforehand.
                // With t0 = vgsteff the bracket is 0.5 + 0.25 − 0.083 = 2/3 of vgsteff: the source
                // holds the whole channel charge.
                t1 = t1 + t1;
                qsrc = -coxWL * (0.5 * vgsteff + 0.25 * t0 - t0 * t0 / t1);
            } else if (xpart < 0.5) {
                const CB4 u1 = t1 / 12.0;
                const CB4 u2 = 0.5 * coxWL / (u1 * u1);
                const CB4 u3 = vgsteff * (2.0 * t0 * t0 / 3.0 + vgsteff * (vgsteff - 4.0 * t0 / 3.0)) -
                               2.0 * t0 * t0 * t0 / 15.0;
                qsrc = -u2 * u3;
            } else {
                qsrc = -0.5 * (qgate + qbulk);
            }
            // Accumulation and depletion charge go to the gate and, negated, to the bulk, so they
            // leave the channel charge and its partition untouched.
            qgate = qgate + (qac0 + qsub0);
            qbulk = qbulk - (qac0 + qsub0);
            qdrn = -(qgate + qbulk + qsrc);
        } else {
            // Charge-thickness model.
            const double epssubl = m.epssub;
            const double vfb = s.vfbzb;
            const CB4 vfbeff = FlatBandEffective(vfb, vgsEff, vbseffCV);
            const double cox = s.coxp;
            double tox = 1.0e8 * s.toxp;
            CB4 tcen;
            {
                const CB4 t0 = (vgsEff - vbseffCV - vfb) / tox;
                const CB4 tmp = t0 * s.p.acde;
                // The exponent is limited on both sides; outside the limits the thickness is a
                // constant with zero derivatives.
                if (-kB4ExpThreshold < tmp.v && tmp.v < kB4ExpThreshold)
                    tcen = s.p.ldeb * Exp(tmp);
                else if (tmp.v <= -kB4ExpThreshold)
                    tcen = CB4(s.p.ldeb * kB4MinExp);
                else
                    tcen = CB4(s.p.ldeb * kB4MaxExp);
                // A smooth minimum with ldeb: a thickness of 0 maps to 0, and a very large one
                // approaches ldeb from below.
                const double link = 1.0e-3 * s.toxp;
                const CB4 v3 = s.p.ldeb - tcen - link;
                const CB4 v4 = Sqrt(v3 * v3 + 4.0 * link * s.p.ldeb);
                tcen = s.p.ldeb - 0.5 * (v3 + v4);
            }
            // Oxide and centroid capacitance in series; ccen equal to cox would halve the result.
            // coxWLcen depends on bias, hence its derivatives travel with every charge built from
            // it.
            CB4 ccen = epssubl / tcen;
            CB4 coxeff = cox / (cox + ccen) * ccen;
            CB4 coxWLcen = coxWL * coxeff / m.coxe;
            const CB4 qac0 = coxWLcen * (vfbeff - vfb);
            // The same expression as DepletionCharge, written out because the prefactor here
            // carries derivatives and that function takes a plain double.
            const CB4 qsub0 = [&] {
                const double t0 = 0.5 * s.p.k1ox;
                const CB4 t3 = vgsEff - vfbeff - vbseffCV - vgsteff;
                CB4 t1;
                if (s.p.k1ox == 0.0)
                    t1 = CB4(0.0);
                else if (t3.v < 0.0)
                    t1 = t0 + t3 / s.p.k1ox;
                else
                    t1 = Sqrt(t0 * t0 + t3);
                return coxWLcen * s.p.k1ox * (t1 - t0);
            }();
            // Gate-bias dependent surface-potential shift.
            double denomi, t0k;
            // Without body effect the general denominator would be zero, so a separate pair is
            // used.
            if (s.p.k1ox <= 0.0) {
                denomi = 0.25 * s.p.moin * m.vtm;
                t0k = 0.5 * s.p.sqrtPhi;
            } else {
                denomi = s.p.moin * m.vtm * s.p.k1ox * s.p.k1ox;
                t0k = s.p.k1ox * s.p.sqrtPhi;
            }
            const CB4 deltaPhi = m.vtm * Log(1.0 + (2.0 * t0k + vgsteff) * vgsteff / denomi);
            // Smooth clamp that keeps the drive from going negative: at vgsteff = 0 it gives
            // 0.5·(−0.001 + 0.001) = 0. For vgsteff = 1 and deltaPhi = 0.1, u0 is 0.899 and vgDP
            // about 0.9001.
            const CB4 u0 = vgsteff - deltaPhi - 0.001;
            const CB4 vgDP = 0.5 * (u0 + Sqrt(u0 * u0 + vgsteff * 0.004));
            // The inversion centroid uses twice the divisor of the accumulation one. From here
            // ccen, coxeff and coxWLcen are overwritten, so qac0 and qsub0 must already be
            // computed.
            tox = tox + tox;
            {
                const CB4 t0 = (vgsteff + s.vtfbphi2) / tox;
                const CB4 tcen2 = m.V(kB4Ados) * 1.9e-9 / (1.0 + Exp(m.V(kB4Bdos) * 0.7 * Log(t0)));
                ccen = epssubl / tcen2;
                coxeff = cox / (cox + ccen) * ccen;
                coxWLcen = coxWL * coxeff / m.coxe;
            }
            const CB4 vdsatCV = vgDP / abulkCV;
            const CB4 vdseffCV = VdseffCV(vdsatCV, Vds);
            const CB4 t0 = abulkCV * vdseffCV;
            const CB4& t1 = vgDP;
            CB4 t2 = 12.0 * (t1 - 0.5 * t0 + 1.0e-20);
            const CB4 t3 = t0 / t2;
            qgate = coxWLcen * (t1 - t0 * (0.5 - t3));
            qbulk = coxWLcen * (1.0 - abulkCV) * (0.5 * vdseffCV - t0 * vdseffCV / t2);
            if (xpart > 0.5) {
                qsrc = -coxWLcen * (t1 / 2.0 + t0 / 4.0 - 0.5 * t0 * t0 / t2);
            } else if (xpart < 0.5) {
                t2 = t2 / 12.0;
                const CB4 u3 = 0.5 * coxWLcen / (t2 * t2);
                const CB4 u4 = t1 * (2.0 * t0 * t0 / 3.0 + t1 * (t1 - 4.0 * t0 / 3.0)) - 2.0 * t0 * t0 * t0 / 15.0;
                qsrc = -u3 * u4;
            } else {
                // At this point qgate holds just the inversion charge, without the bulk share; the
                // halving must precede the next step.
                qsrc = -0.5 * qgate;
            }
            // Uses qbulk before the following line changes it. Swapping the two would count qac0 +
            // qsub0 twice in the gate charge.
            qgate = qgate + (qac0 + qsub0 - qbulk);
            qbulk = qbulk - (qac0 + qsub0);
            qdrn = -(qgate + qbulk + qsrc);
        }
    }
    Capacitances(out, qgate, qbulk, qdrn);

    if (s.trnqsMod != 0 || s.acnqsMod != 0) {
        // The channel charge, drain plus source, as the negative of gate plus bulk.
        const CB4 qcheq = -(qbulk + qgate);
        out.qcheq = qcheq.v;
        out.cqgb = qcheq.g;
        out.cqdb = qcheq.d;
        out.cqbb = qcheq.b;
        out.cqsb = -(qcheq.g + qcheq.d + qcheq.b);
        // Channel relaxation rate: conductance over total oxide capacitance. gtau is this rate
        // scaled by 1e-9, taunet its inverse.
        const double t1 = dc.gcrg / (m.coxe * s.p.weffCV * nf * s.p.leffCV);
        out.gtau = 1.0e-9 * t1;
        if (s.acnqsMod != 0)
            out.taunet = 1.0 / t1;
    }
    return out;
}

CBsim4JunctionCharges Bsim4JunctionCharges(const CBsim4Model& m, const CBsim4Size& s, double vbsJct,
                                           double vbdJct)
{
    struct CPart {
        double c0, mj, pb;
    };
    // One junction: the bottom, sidewall and gate-edge parts.
    auto junction = [](const CPart (&parts)[3], double v, double& q, double& c) __attribute__((always_inline)) {
        q = 0.0;
        c = 0.0;
        // The limit of both bias branches: no charge, and the plain sum of the zero-bias
        // capacitances.
        if (v == 0.0) {
            for (const CPart& p : parts)
                c += p.c0;
            return;
        }
        if (v < 0.0) {
            // (Parts with the same grading and potential share their power: the sidewall and the
            // gate-edge sidewall of most cards.)
            double lastMj = 0.0, lastPb = 0.0, lastSarg = 0.0;
            // Guards the first part, when the last* values do not yet belong to any computed
            // power.
            bool reuse = false;
            for (const CPart& p : parts) {
                if (p.c0 <= 0.0)
                    continue;
                const double arg = 1.0 - v / p.pb;
                const double sarg = reuse && p.mj == lastMj && p.pb == lastPb
                                        ? lastSarg
                                        : (p.mj == 0.5 ? 1.0 / std::sqrt(arg) : std::exp(-p.mj * std::log(arg)));
                lastMj = p.mj;
                lastPb = p.pb;
                lastSarg = sarg;
                reuse = true;
                // arg·sarg is arg^(1 − mj), so q is the integral of c from 0 and is negative in
                // reverse bias; mj must differ from 1. For c0 = 1, pb = 1, mj = 0.5, v = −3: arg =
                // 4, sarg = 0.5, q = −2, c = 0.5.
                q += p.pb * p.c0 * (1.0 - arg * sarg) / (1.0 - p.mj);
                c += p.c0 * sarg;
            }
            return;
        }
        // Forward bias continues with the tangent of c at 0, which avoids the singularity of the
        // power law at v = pb. For c0 = 1, mj = 0.5, pb = 1, v = 0.4: c = 1.2 and q = 0.44.
        double c0 = 0.0, slope = 0.0;
        for (const CPart& p : parts) {
            c0 += p.c0;
            slope += p.c0 * p.mj / p.pb;
        }
        q = v * (c0 + 0.5 * v * slope);
        c = c0 + v * slope;
    };
    const double gateEdge = s.p.weffCJ * s.nf;
    const CPart source[3] = {{m.sunitAreaTempJctCap * s.aseff, m.V(kB4Mjs), m.phiBS},
                             {m.sunitLengthSidewallTempJctCap * s.pseff, m.V(kB4Mjsws), m.phiBSWS},
                             {m.sunitLengthGateSidewallTempJctCap * gateEdge, m.V(kB4Mjswgs),
                              m.phiBSWGS}};
    const CPart drain[3] = {{m.dunitAreaTempJctCap * s.adeff, m.V(kB4Mjd), m.phiBD},
                            {m.dunitLengthSidewallTempJctCap * s.pdeff, m.V(kB4Mjswd), m.phiBSWD},
                            {m.dunitLengthGateSidewallTempJctCap * gateEdge, m.V(kB4Mjswgd),
                             m.phiBSWGD}};
    CBsim4JunctionCharges out;
    junction(source, vbsJct, out.qbs, out.capbs);
    junction(drain, vbdJct, out.qbd, out.capbd);
    return out;
}

CBsim4Overlap Bsim4OverlapCharges(const CBsim4Model& m, const CBsim4Size& s, double vgsx, double vgdx)
{
    CBsim4Overlap out;
    auto overlap = [&](double v, double c0, double cl, double kappa, double& q, double& c) {
        if (m.capMod == 0) {
            q = c0 * v;
            c = c0;
            return;
        }
        // The gate slot merely carries d/dv here, so qq.g is the capacitance belonging to qq.v.
        const CB4 vv(v, 1, 0, 0);
        const CB4 t0 = vv + kB4Delta1;
        // t2 is a smooth minimum of v + δ and 0. It stays negative, so with a positive kappa the
        // root below has an argument above 1. For large positive v it fades out and the charge
        // tends to (c0 + t3)·v.
        const CB4 t2 = 0.5 * (t0 - Sqrt(t0 * t0 + 4.0 * kB4Delta1));
        const double t3 = s.p.weffCV * cl;
        const CB4 t4 = Sqrt(1.0 - 4.0 * t2 / kappa);
        const CB4 qq = (c0 + t3) * vv - t3 * (t2 + 0.5 * kappa * (t4 - 1.0));
        q = qq.v;
        c = qq.g;
    };
    overlap(vgsx, s.p.cgso, s.p.cgsl, s.p.ckappas, out.qgso, out.cgso);
    overlap(vgdx, s.p.cgdo, s.p.cgdl, s.p.ckappad, out.qgdo, out.cgdo);
    const double nf = s.nf;
    // The charges so far are per finger; charge and capacitance are scaled together so that one
    // remains the derivative of the other.
    out.qgso *= nf;
    out.cgso *= nf;
    out.qgdo *= nf;
    out.cgdo *= nf;
    return out;
}
