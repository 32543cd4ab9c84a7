// BSIM4 noise densities: series and gate resistances, the body-resistance network, channel thermal
// noise (tnoiMod 0 charge-based, tnoiMod 1 holistic with its partition factors, tnoiMod 2 the
// drain noise with the gate noise it induces and their correlation), flicker noise
// (fnoiMod 0 simple, fnoiMod 1 unified) and the gate-current shot noise (see bsim4_evaluate.h).
#include "models/bsim4_evaluate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFourK = 5.5224904e-23;      // 4k, J/K
constexpr double kTwoQ = 3.2043836e-19;       // 2q, C
constexpr double kBoltzmann = 1.3806226e-23;  // k, J/K
constexpr double kQ2K = 3.5440838440603305e-61;   // q²·k
constexpr double kInvQ = 6.241449993689894e18;    // 1/q
constexpr double kPi = 3.141592653589793;

double PowGuarded(double x, double e) { return x > 0.0 ? std::exp(e * std::log(x)) : 0.0; }

// The correlated channel noise of TNOIMOD 2 (the BSIM4 4.8 manual's thermal noise model with induced
// gate noise). With η = 1 − Vdseff·Abulk/(Vgsteff + 2Vtm) the charge-sheet integrals over the channel
// give the drain noise factor γ, the induced gate noise factor δ and the cross factor ε, each scaled
// by the velocity-saturation length ratio r = Leff/Lvsat = 1/(1 + Vdseff/EsatL):
//   γ = r·((1 + η)/2 + (1 − η)²/(6·t)),  t = 1 + η + 2·Abulk·Vtm/Vgsteff
//   δ = ((1 + η)/t² − (5(1 + η) + t)(1 − η)²/(15 t⁴) + (1 − η)⁴/(9 t⁵)) / (6 r³)
//   ε = (u − u³/3) / (6 r),  u = (1 − η)/t
// In a long saturated channel γ = 2/3, δ = 16/135 and ε/√(γδ) = 0.395; RNOIA, RNOIB and RNOIC
// scale the three so that their defaults keep these values (3·0.577² ≈ 3.75·0.5164² ≈
// 2.5316·0.395 ≈ 1), TNOIA, TNOIB and TNOIC add the short-channel growth with (Vgsteff/EsatL)²·Leff.
// Densities: drain 4kT·γ·gd0, gate 4kT·δ·(ω·C0)²/gd0 at low frequency (below), gd0 = noiGd0 and C0 the
// channel's gate capacitance Coxeff·WeffCV·NF·LeffCV; the gate current's correlation with the drain
// current is j·c, c = ε/√(γδ)·2.5316·RNOIC-factor. c is held within [0, 1]: beyond 1 (TNOIC far
// above fitted values) the pair's power could turn negative.
void CorrelatedChannelNoise(const CBsim4Model& m, const CBsim4Size& s, const CBsim4NoisePoint& op,
                            double frequency, double fourKT, CBsim4Noise& out)
{
    const double leff = s.p.leff;
    const double drive = (op.Vgsteff / op.EsatL) * (op.Vgsteff / op.EsatL) * leff;
    const double eta = 1.0 - op.Vdseff * op.AbovVgst2Vtm;
    const double below = 1.0 - eta, above = 1.0 + eta;
    const double t = above + 2.0 * op.Abulk * m.vtm / op.Vgsteff;
    const double r = 1.0 / (1.0 + op.Vdseff / op.EsatL);
    const double t2 = t * t, t4 = t2 * t2;
    const double below2 = below * below;
    const double gammaShape = r * (0.5 * above + below2 / (6.0 * t));
    const double deltaShape =
        (above / t2 - (5.0 * above + t) * below2 / (15.0 * t4) + below2 * below2 / (9.0 * t4 * t)) / (6.0 * r * r * r);
    const double u = below / t;
    const double epsilonShape = (u - u * u * u / 3.0) / (6.0 * r);

    const double betaPart = m.V(kB4Rnoia) * (1.0 + drive * m.V(kB4Tnoia));
    const double thetaPart = m.V(kB4Rnoib) * (1.0 + drive * m.V(kB4Tnoib));
    const double cPart = m.V(kB4Rnoic) * (1.0 + drive * m.V(kB4Tnoic));
    const double gamma = gammaShape * 3.0 * betaPart * betaPart;
    const double delta = deltaShape * 3.75 * thetaPart * thetaPart;
    const double shapes = gammaShape * deltaShape;
    const double c = shapes > 0.0 ? epsilonShape / std::sqrt(shapes) * 2.5316 * cPart : 0.0;

    const double gd0 = op.noiGd0;
    out.thermal = fourKT * gamma * gd0;
    // The induced gate noise (ω·σ)² times the drain's, with σ = C0/gd0·√(δ/γ), levels off at the
    // drain noise's density as ω·σ grows past 1: Sd·(ωσ)²/(1 + (ωσ)²).
    const double c0 = op.Coxeff * s.p.weffCV * s.nf * s.p.leffCV;
    const double sigma = gd0 > 0.0 && gamma > 0.0 ? c0 / gd0 * std::sqrt(delta / gamma) : 0.0;
    const double omegaSigma = 2.0 * kPi * frequency * sigma;
    const double ratio = omegaSigma * omegaSigma;
    out.gateInduced = out.thermal * ratio / (1.0 + ratio);
    out.correlation = std::clamp(c, 0.0, 1.0);
}

} // namespace

double Bsim4FlickerNoiseSsi(const CBsim4Model& m, const CBsim4Size& s, const CBsim4NoisePoint& op, double absVds,
                            double frequency, double kelvin)
{
    const double leffNoise = s.p.leff - 2.0 * m.V(kB4Lintnoi);
    const double leffSq = leffNoise * leffNoise;
    const double esat = 2.0 * s.vsattemp / op.ueff;
    double delClm = 0.0;
    const double em = m.V(kB4Em);
    if (em > 0.0) {
        const double t0 = ((absVds - op.Vdseff) / s.p.litl + em) / esat;
        delClm = std::max(s.p.litl * std::log(std::max(t0, 1e-38)), 0.0);
    }
    const double ef = m.V(kB4Ef);
    const double fEf = PowGuarded(frequency, ef);
    const double noia = m.V(kB4Noia), noib = m.V(kB4Noib), noic = m.V(kB4Noic);
    const double coxe = m.coxe;
    const double n0 = coxe * op.Vgsteff * kInvQ;
    const double nl = coxe * op.Vgsteff * (1.0 - op.AbovVgst2Vtm * op.Vdseff) * kInvQ;
    const double t1 = kQ2K * kelvin * std::fabs(op.cd) * op.ueff;
    const double t2 = 1.0e10 * fEf * op.Abulk * coxe * leffSq;
    const double t3 = noia * std::log(std::max((n0 + op.nstar) / (nl + op.nstar), 1e-38));
    const double t4 = noib * (n0 - nl);
    const double t5 = noic * 0.5 * (n0 * n0 - nl * nl);
    const double t6 = kBoltzmann * kelvin * op.cd * op.cd;
    const double t7 = 1.0e10 * fEf * leffSq * s.p.weff * s.nf;
    const double t8 = noia + noib * nl + noic * nl * nl;
    const double t9 = (nl + op.nstar) * (nl + op.nstar);
    return t1 / t2 * (t3 + t4 + t5) + t6 / t7 * delClm * t8 / t9;
}

CBsim4Noise Bsim4NoiseDensities(const CBsim4Model& m, const CBsim4Size& s, const CBsim4NoisePoint& op,
                                double frequency, double kelvin)
{
    CBsim4Noise out;
    const double fourKT = kFourK * kelvin;
    const double leff = s.p.leff;

    // Series resistances. TNOIMOD 1 moves the part θ² of the channel noise to the channel's source
    // end: the source-side conductance (the drain's in reversed mode) grows by the factor
    // 1 + θ²·g/(Ids/Vdseff).
    double gdpr = m.rdsMod == 0 ? s.drainConductance : op.gdtot;
    double gspr = m.rdsMod == 0 ? s.sourceConductance : op.gstot;
    double beta = 0.0, theta = 0.0;
    if (m.tnoiMod == 1) {
        const double r = op.Vgsteff / op.EsatL;
        beta = m.V(kB4Rnoia) * (1.0 + r * r * m.V(kB4Tnoia) * leff);
        theta = std::min({m.V(kB4Rnoib) * (1.0 + r * r * m.V(kB4Tnoib) * leff), 0.9, 0.9 * beta});
        if (op.vds >= 0.0)
            gspr *= 1.0 + theta * theta * gspr / op.IdovVds;
        else
            gdpr *= 1.0 + theta * theta * gdpr / op.IdovVds;
    }
    out.rd = fourKT * gdpr;
    out.rs = fourKT * gspr;

    // Gate resistance.
    if (s.rgateMod == 1 || s.rgateMod == 3) {
        out.rg = fourKT * s.grgeltd;
    } else if (s.rgateMod == 2) {
        const double t = op.gcrg != 0.0 ? 1.0 + s.grgeltd / op.gcrg : 1.0;
        out.rg = fourKT * s.grgeltd / (t * t);
    }

    // Body resistances.
    if (s.rbodyMod != 0) {
        out.rbps = fourKT * s.grbps;
        out.rbpd = fourKT * s.grbpd;
        out.rbpb = fourKT * s.grbpb;
        out.rbsb = fourKT * s.grbsb;
        out.rbdb = fourKT * s.grbdb;
    }

    // Channel thermal noise.
    if (m.tnoiMod == 0) {
        const double invGrdsw = (m.rdsMod == 0 && op.grdsw > 0.0) ? 1.0 / op.grdsw : 0.0;
        const double t0 = op.ueff * std::fabs(op.qinv);
        out.thermal = fourKT * m.V(kB4Ntnoi) * t0 / (leff * leff + t0 * invGrdsw);
    } else if (m.tnoiMod == 1) {
        // The holistic form: (β·(gm + gmbs) + gds)² − θ²·(gm + gmbs + gds)², over Ids/Vdseff, with the
        // partition factors β = RNOIA·(1 + TNOIA·Leff·(Vgsteff/EsatL)²) and θ of RNOIB and TNOIB.
        // The θ² part, moved to the source end, cancels at low frequency only.
        const double gsum = op.gm + op.gmbs;
        const double t0 = gsum + op.gds;
        const double t1 = beta * gsum + op.gds;
        out.thermal = fourKT * (t1 * t1 - theta * theta * t0 * t0) / op.IdovVds;
    } else if (m.tnoiMod == 2) {
        CorrelatedChannelNoise(m, s, op, frequency, fourKT, out);
    }

    // Flicker noise.
    if (m.fnoiMod == 0) {
        const double cd = std::max(std::fabs(op.cd), 1e-38);
        out.flicker = m.V(kB4Kf) * PowGuarded(cd, m.V(kB4Af)) /
                      (PowGuarded(frequency, m.V(kB4Ef)) * leff * leff * m.coxe);
    } else {
        const double ssi = Bsim4FlickerNoiseSsi(m, s, op, std::fabs(op.vds), frequency, kelvin);
        const double swi = m.V(kB4Noia) * kBoltzmann * kelvin * op.cd * op.cd /
                           (PowGuarded(frequency, m.V(kB4Ef)) * s.nf * s.p.weff * leff * 1.0e10 * op.nstar *
                            op.nstar);
        const double sum = swi + ssi;
        out.flicker = sum > 0.0 ? swi * ssi / sum : 0.0;
    }

    // Gate-current shot noise; in reversed mode the channel parts belong to the other side.
    const double igcs = op.mode >= 0 ? op.Igcs : op.Igcd;
    const double igcd = op.mode >= 0 ? op.Igcd : op.Igcs;
    out.shotGs = kTwoQ * std::fabs(op.Igs + igcs);
    out.shotGd = kTwoQ * std::fabs(op.Igd + igcd);
    out.shotGb = kTwoQ * std::fabs(op.Igb);
    return out;
}
