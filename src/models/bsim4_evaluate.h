// BSIM4 bias-dependent equations (Berkeley BSIM4.8 compact model): the junction diodes with their
// trap-assisted tunnelling, the DC channel with impact ionisation, GIDL/GISL and the gate-tunnelling
// currents, the intrinsic charges of capMod 0, 1 and 2 with the NQS values, the junction and overlap
// charges, and the noise densities, as pure functions of the model's working values, the instance's
// size and temperature values (models/bsim4_equations.h) and the bias.
//
// Frames. Every voltage is in device polarity (the type sign times the node differences). The
// channel and the intrinsic charges work in normal mode: when the terminal vds < 0 the caller has
// exchanged drain and source and passes Vds = −vds ≥ 0, Vgs = vgd and Vbs = vbd, with mode = −1.
// Unless a field says otherwise, a derivative is a partial against the gate, drain and bulk
// voltages of that normal-mode device with its source held; the source partial is minus their sum.
// The quantities the published load evaluates at the terminal voltages whatever the mode (the
// junctions, GIDL and GISL, the gate-to-source/drain overlap tunnelling, the bias-dependent series
// resistances and the overlap charges) keep the terminal frame: each field says its frame.
//
// Every current and conductance is computed as a CBiasValue (models/bias_value.h), so each stored
// conductance and capacitance is the exact derivative of the value the same lines compute (the
// published load's hand-written derivatives differ from it in a few places; see bsim4_channel.cpp).
//
// Multiplier: NF (number of fingers) scales the currents, conductances and charges where the
// published load scales them (a field says "instance" when it is scaled, "one finger" otherwise).
//
// Files: bsim4_channel.cpp (junction currents, channel, gate currents, resistances),
// bsim4_charges.cpp (intrinsic, NQS, junction and overlap charges), bsim4_noise.cpp (noise).
#pragma once
#include "models/bias_value.h"
#include "models/bsim4_equations.h"

// ---- Constants of the bias-dependent equations ----
// (kB4ExpThreshold, kB4MaxExp, kB4MinExp, kB4Eps0 and kB4EpsSi are those of bsim4_equations.h.)
constexpr double kB4ExplThreshold = 100.0;   // tunnelling (GIDL/GISL) exponentials
constexpr double kB4MaxExpl = 2.688117142e43;
constexpr double kB4MinExpl = 3.720075976e-44;
constexpr double kB4InvChargeDc = 6.241457005723417e18;   // 1/q, q = 1.60219e-19 C (nstar)
constexpr double kB4Delta3 = 0.02, kB4Delta4 = 0.02, kB4Delta1 = 0.02;

// Poly-silicon gate depletion: the effective gate voltage for the gate-to-channel voltage vgs, with
// phi = vfb + φs, the gate doping ngate (only 1e18 < ngate < 1e35 deplete), the gate permittivity
// epsgate (0: none) and the oxide capacitance coxe. The derivatives ride on vgs.
CBiasValue Bsim4PolyDepletion(double phi, double ngate, double epsgate, double coxe, const CBiasValue& vgs);
// The same with a plain voltage: the effective voltage and its slope d(vgs_eff)/d(vgs). Returns 0.
int Bsim4PolyDepletion(double phi, double ngate, double epsgate, double coxe, double vgs, double& vgsEff,
                       double& dvgsEffDvg);

// The effective gate drive Vgsteff of the gate overdrive vgst (the DC channel with MSTAR and VOFFCBN,
// the charges of CVCHARGEMOD with MSTARCV and VOFFCBNCV), with its derivatives.
CBiasValue Bsim4GateDrive(const CBiasValue& vgst, const CBiasValue& n, double vtm, double mstar, double voffcbn,
                          double coxe, double cdep0);

// ---- Bias of one evaluation ----
struct CBsim4Bias {
    // Normal-mode channel voltages (Vds ≥ 0) and the mode they came from.
    double vds = 0, vgs = 0, vbs = 0;
    int mode = 1;              // +1: terminal drain is the channel drain; −1: exchanged
    // Junction voltages as the caller chose them (vbs, vbd of the terminals, or the body-side nodes
    // vsbs, vdbd with rbodyMod), device polarity.
    double vbsJct = 0, vbdJct = 0;
    // External gate and mid gate against the internal source (rgateMod 3 overlap charges), and the
    // external drain and source against the internal source (rdsMod 1 series currents).
    double vges = 0, vgms = 0, vdes = 0, vses = 0;
    double gmin = 1e-12;       // the run's GMIN, in parallel with each junction

    // The terminal voltages of the internal device (source referenced) the mode gives back.
    double TerminalVds() const { return mode > 0 ? vds : -vds; }
    double TerminalVgs() const { return mode > 0 ? vgs : vgs - vds; }
    double TerminalVbs() const { return mode > 0 ? vbs : vbs - vds; }
};
// The bias from terminal voltages (internal drain, gate and body against the internal source, device
// polarity): exchanges drain and source when vds < 0; the junction voltages are vbs and vbs − vds.
CBsim4Bias Bsim4BiasFromTerminals(double vds, double vgs, double vbs, double gmin);

// ---- Junction diodes (terminal frame) ----
// cbs, cbd: bulk-to-source and bulk-to-drain diode currents of the instance (dioMod form, GMIN and
// the trap-assisted tunnelling currents included); gbs = ∂cbs/∂vbsJct, gbd = ∂cbd/∂vbdJct.
struct CBsim4Junctions {
    double cbs = 0, gbs = 0, cbd = 0, gbd = 0;
};
CBsim4Junctions Bsim4JunctionCurrents(const CBsim4Model& model, const CBsim4Size& size, double vbsJct,
                                      double vbdJct, double gmin);

// ---- DC channel, gate currents and resistances ----
struct CBsim4Dc {
    CBsim4Junctions junction;   // cbs, gbs, cbd, gbd

    // Threshold and subthreshold values (one finger).
    double von = 0;        // threshold voltage Vth at this bias (used for limiting)
    double thetavth = 0;   // DVT0·θ(Leff), the short-channel factor of the threshold
    double nstar = 0;      // Vtm/q·(Coxe + εsi/Xdep + CIT), the flicker-noise density term
    // Poly depletion of the terminal gate-source and gate-drain voltages and their slopes.
    double vgs_eff = 0, vgd_eff = 0, dvgs_eff_dvg = 1, dvgd_eff_dvg = 1;
    double Vgsteff = 0;    // effective gate drive
    double Abulk = 0;      // bulk-charge factor before the KETA factor (noise input)
    double ueff = 0, EsatL = 0, vdsat = 0, Vdseff = 0;
    double Coxeff = 0;     // effective oxide capacitance of the DC model (charge centroid)
    double AbovVgst2Vtm = 0;   // Abulk (with KETA) / (Vgsteff + 2Vtm)
    double rds = 0;        // source-drain resistance of rdsMod 0 (one finger), 0 with rdsMod 1
    double grdsw = 0;      // NF/Rds, 0 when Rds ≤ 0 or with rdsMod 1
    double beta = 0;       // ueff·Coxeff·Weff/Leff (one finger; the noise and gcrg input)
    double gche = 0;       // the channel conductance term of the drain current (one finger)

    // Drain current (instance), normal mode: cd flows from the channel drain to the channel source.
    double cd = 0, gm = 0, gds = 0, gmbs = 0;   // gm = ∂cd/∂Vgs, gds = ∂cd/∂Vds, gmbs = ∂cd/∂Vbs
    double IdovVds = 0;    // Ids = cd/Vdseff before the source-end velocity limit, floored at 1e-9, ×NF
    // Impact-ionisation current (instance), channel drain to bulk; gbgs, gbds, gbbs its partials.
    double csub = 0, gbgs = 0, gbds = 0, gbbs = 0;

    // GIDL at the terminal drain (drain to bulk) and GISL at the terminal source (source to bulk), instance.
    // ggidld, ggidlg, ggidlb: partials of Igidl against the terminal vds, vgs, vbs (source held);
    // ggidls = −(ggidld + ggidlg + ggidlb).
    double Igidl = 0, ggidld = 0, ggidlg = 0, ggidlb = 0, ggidls = 0;
    // ggisls, ggislg, ggislb: partials of Igisl against the terminal source, gate and bulk voltages
    // with the terminal drain held (vsd, vgd, vbd); ggisld = −(ggisls + ggislg + ggislb).
    double Igisl = 0, ggisld = 0, ggislg = 0, ggislb = 0, ggisls = 0;

    // Gate-to-channel tunnelling (instance, normal mode): Igcs to the channel source, Igcd to the
    // channel drain, with their normal-mode partials; gIgcss and gIgcds are the negated sums.
    double Igcs = 0, gIgcsg = 0, gIgcsd = 0, gIgcss = 0, gIgcsb = 0;
    double Igcd = 0, gIgcdg = 0, gIgcdd = 0, gIgcds = 0, gIgcdb = 0;
    // Gate-to-source/drain overlap tunnelling (instance, terminal frame): Igs depends on the terminal
    // vgs (gIgsg = ∂Igs/∂vgs, gIgss = −gIgsg), Igd on the terminal vgd (gIgdg, gIgdd = −gIgdg).
    double Igs = 0, gIgsg = 0, gIgss = 0;
    double Igd = 0, gIgdg = 0, gIgdd = 0;
    // Gate-to-body tunnelling (instance, normal mode), gIgbs the negated sum.
    double Igb = 0, gIgbg = 0, gIgbd = 0, gIgbs = 0, gIgbb = 0;

    // Gate-charge-response conductance (rgateMod > 1 or an NQS mode; instance, normal mode; with
    // rgateMod 2 in series with the electrode conductance), gcrgs the negated sum.
    double gcrg = 0, gcrgg = 0, gcrgd = 0, gcrgs = 0, gcrgb = 0;
    // rdsMod 1: the source series conductance gstot = gs/(1 + gs·Rs(vgs, vbs)) and its bias terms
    // gstotd, gstotg, gstotb = vses·∂gstot/∂(vds, vgs, vbs) (terminal, source referenced),
    // gstots = −(their sum); the drain gdtot = gd/(1 + gd·Rd(vgd, vbd)), gdtotg, gdtotb =
    // (vdes − vds)·∂gdtot/∂(vgd, vbd), gdtots = 0, gdtotd = −(their sum). All 0 with rdsMod 0.
    double gstot = 0, gstotd = 0, gstotg = 0, gstots = 0, gstotb = 0;
    double gdtot = 0, gdtotd = 0, gdtotg = 0, gdtots = 0, gdtotb = 0;

    // Noise values: tnoiMod 0 the inversion charge qinv (instance), tnoiMod 2 noiGd0 (instance).
    double qinv = 0, noiGd0 = 0;

    // Intermediates the charge model continues from (normal mode, one finger).
    double Vds = 0, Vgs = 0, Vbs = 0;
    int mode = 1;
    CBiasValue vbseff, phis, sqrtPhis, nFactor, vgsEff, vgst, abulk0, vth;
};
CBsim4Dc Bsim4Channel(const CBsim4Model& model, const CBsim4Size& size, const CBsim4Bias& bias);
// The same into a stored operating point (the load's, without a copy of the record).
void Bsim4Channel(const CBsim4Model& model, const CBsim4Size& size, const CBsim4Bias& bias, CBsim4Dc& out);

// ---- Charges ----
// Intrinsic charges (instance, normal mode) by capMod 0, 1, 2 with cvchargeMod and XPART (XPART < 0:
// all zero) and the sixteen capacitances c<x><y>b = ∂q<x>/∂V<y> (x, y of gate, drain, source, bulk;
// partials against the normal-mode terminal voltages; the source column is the negated sum of the
// others and qsrc = −(qgate + qbulk + qdrn)). Reverse mode: these are of the exchanged device.
struct CBsim4Intrinsic {
    double qgate = 0, qbulk = 0, qdrn = 0, qsrc = 0;
    double cggb = 0, cgdb = 0, cgsb = 0, cgbb = 0;
    double cdgb = 0, cddb = 0, cdsb = 0, cdbb = 0;
    double csgb = 0, csdb = 0, cssb = 0, csbb = 0;
    double cbgb = 0, cbdb = 0, cbsb = 0, cbbb = 0;
    // NQS (trnqsMod or acnqsMod): qcheq = −(qbulk + qgate), cqgb, cqdb, cqsb, cqbb its partials,
    // gtau = 1e-9·gcrg/(Coxe·WeffCV·NF·LeffCV), taunet = 1/(gcrg/(Coxe·WeffCV·NF·LeffCV)) with acnqsMod.
    double qcheq = 0, cqgb = 0, cqdb = 0, cqsb = 0, cqbb = 0, gtau = 0, taunet = 0;
};
CBsim4Intrinsic Bsim4IntrinsicCharges(const CBsim4Model& model, const CBsim4Size& size, const CBsim4Dc& dc);

// Junction depletion charges and capacitances (instance, terminal frame): qbs, capbs = ∂qbs/∂vbsJct.
struct CBsim4JunctionCharges {
    double qbs = 0, capbs = 0, qbd = 0, capbd = 0;
};
CBsim4JunctionCharges Bsim4JunctionCharges(const CBsim4Model& model, const CBsim4Size& size, double vbsJct,
                                           double vbdJct);

// Overlap charges (instance, terminal frame): qgso at vgsx and qgdo at vgdx, the terminal vgs and vgd
// (vgms and vgms − vds with rgateMod 3); capMod 0 linear, else the bias-dependent CGSL/CGDL form;
// cgso = ∂qgso/∂vgsx, cgdo = ∂qgdo/∂vgdx.
struct CBsim4Overlap {
    double qgso = 0, cgso = 0, qgdo = 0, cgdo = 0;
};
CBsim4Overlap Bsim4OverlapCharges(const CBsim4Model& model, const CBsim4Size& size, double vgsx, double vgdx);

// ---- Noise ----
// The stored operating point the densities read (as the load keeps it).
struct CBsim4NoisePoint {
    int mode = 1;
    double vds = 0;                 // terminal vds
    double cd = 0, gm = 0, gds = 0, gmbs = 0, IdovVds = 0;
    double Vgsteff = 0, Vdseff = 0, EsatL = 0, ueff = 0, Abulk = 0, AbovVgst2Vtm = 0, nstar = 0;
    double qinv = 0, grdsw = 0, noiGd0 = 0, rds = 0, beta = 0, gche = 0;
    double Coxeff = 0;              // the charge-centroid oxide capacitance (TNOIMOD 2's gate charge)
    double gstot = 0, gdtot = 0;    // rdsMod 1
    double gcrg = 0;                // rgateMod 2
    double Igs = 0, Igd = 0, Igcs = 0, Igcd = 0, Igb = 0;
};
// Power densities (A²/Hz) of the instance's sources between the nodes named; a source whose nodes
// the caller finds equal is not registered. thermal and flicker are between dP and sP.
struct CBsim4Noise {
    double rd = 0, rs = 0;          // (dP, d), (sP, s): 4kT·gdpr, 4kT·gspr (TNOIMOD 1 adjusted)
    double rg = 0;                  // (gP, g) rgateMod 1 and 2, (gM, g) rgateMod 3
    // Body resistances (rbodyMod): (bP, sb), (bP, db), (bP, b), (b, sb), (b, db).
    double rbps = 0, rbpd = 0, rbpb = 0, rbsb = 0, rbdb = 0;
    double thermal = 0;             // channel thermal noise (TNOIMOD 2: the drain part of the pair)
    double flicker = 0;             // flicker noise at the frequency
    double shotGs = 0, shotGd = 0, shotGb = 0;   // (gP, sP), (gP, dP), (gP, bP): 2q·|I|
    // TNOIMOD 2: the gate noise the channel induces, between gP and the channel's source side, and
    // the imaginary part c of the correlation j·c of the drain noise (channel drain to channel source)
    // with it. Both 0 for the other thermal noise models.
    double gateInduced = 0, correlation = 0;
};
CBsim4Noise Bsim4NoiseDensities(const CBsim4Model& model, const CBsim4Size& size, const CBsim4NoisePoint& op,
                                double frequency, double kelvin);
// The unified flicker-noise density Ssi of FNOIMOD 1 at |Vds|, frequency and temperature (kelvin).
double Bsim4FlickerNoiseSsi(const CBsim4Model& model, const CBsim4Size& size, const CBsim4NoisePoint& op,
                            double absVds, double frequency, double kelvin);
