// EKV MOSFET equations (LEVEL 44): the static drain current, the intrinsic gate capacitances, and
// the model's working values for one device (defaults, geometry, temperature, bulk junctions,
// series resistances). Reference: M. Bucher, C. Lallement, C. Enz, F. Théodoloz, F. Krummenacher,
// "The EPFL-EKV MOSFET Model Equations for Simulation, Version 2.6", EPFL, 1999.
//
// Voltages are in device polarity (the type sign times the node differences), referred to the bulk:
// VG = vgs − vbs, VS = −vbs, VD = vds − vbs; Vt = k·T/q. A device with vds < 0 is evaluated with
// drain and source exchanged (vds ≥ 0 here).
//
// Static model:
//   RSCE      ξ = 0.28·(Leff/(NS·LK) − 0.1),  ΔV = 2·Q0/COX / (1 + (ξ + √(ξ² + 0.001936))/2)²
//   gate      VG' = VG − VTO(T) − ΔV + PHI + GAMMA·√PHI,  VG'' = (VG' + √(VG'² + 32·Vt²))/2
//   body      VS'' = (PHI + VS + √((PHI + VS)² + 16·Vt²))/2 (VD'' alike),
//             VP0 = VG'' − PHI − GAMMA·(√(VG'' + GAMMA²/4) − GAMMA/2),
//             γ0 = GAMMA − ηL·(√VS'' + √VD'') + ηW·√(VP0 + PHI + 0.1·Vt),  γ' = (γ0 + √(γ0² + 0.1·Vt))/2
//             (ηL = εsi/COX·LETA·NS/Leff, ηW = 3·εsi/COX·WETA·NP/Weff)
//   pinch-off VP = VG'' − PHI − γ'·(√(VG'' + γ'²/4) − γ'/2),  n = 1 + GAMMA/(2·√(VP + PHI + 4·Vt))
//   currents  if = F((VP − VS)/Vt),  ir = F((VP − VD)/Vt)
//   velocity  Vc = UCRIT·Leff,  VDSS = Vc·(√(1/4 + Vt/Vc·√if) − 1/2),
//   and CLM   VDSS' = Vc·(√(1/4 + Vt/Vc·(√if − 0.75·ln if)) − 1/2) + Vt·(ln(Vc/(2·Vt)) − 1),
//             ΔV = 4·Vt·√(LAMBDA·(√if − VDSS/Vt) + 1/64),  Vds = (VD − VS)/2,
//             Vip = √(VDSS² + ΔV²) − √((Vds − VDSS)² + ΔV²),  Lc = √(εsi·XJ/COX),
//             ΔL = LAMBDA·Lc·ln(1 + (Vds − Vip)/(Lc·UCRIT)),  L' = Leff − ΔL + (Vds + Vip)/UCRIT,
//             Leq = (L' + √(L'² + (Leff/10)²))/2,
//             ir' = F((VP − Vds − VS − √(VDSS'² + ΔV²) + √((Vds − VDSS')² + ΔV²))/Vt)
//   mobility  E0 ≠ 0: β = KP·Weff·(1 + COX/(εsi·E0)·GAMMA·√PHI) / (Leq·(1 + COX/(εsi·E0)·Vt·|qB + η·qI|)),
//             η = 1/2 (N channel) or 1/3 (P channel), qB and qI the normalised charges below;
//             E0 = 0: β = KP·Weff / (Leq·(1 + THETA·(VP + √(VP² + 2·Vt²))/2))
//   current   Ids = 2·n·β·Vt²·(if − ir')
//   impact    Vib = VD − VS − 2·IBN·VDSS;  Iib = Ids·IBA/IBB·Vib·exp(−IBB·Lc/Vib) when Vib > 0, from
//             the drain into the bulk
// F: the accurate interpolation (EKVINT = 0) solves v = 2y + ln y for y (i = y·(1 + y)) by
//     v > −0.35:        z0 = 2/(1.3 + v − ln(v + 1.6))
//     −15 < v ≤ −0.35:  z0 = 1.55 + e^−v
//     then z1 = (2 + z0)/(1 + v + ln z0),  y = (1 + v + ln z1)/(2 + z1)
//     −23 < v ≤ −15:    y = 1/(2 + e^−v);   v ≤ −23: y = e^v + 1e-64
//   the simple one (EKVINT = 1) is ln²(1 + e^(v/2)) (x = v/2 > 20: x²; x ≤ −18: (e^x + 1e-32)²).
//
// Intrinsic charges (normalised by COX·Weff·Leff·Vt), xf = √(1/4 + if), xr = √(1/4 + ir):
//   nq = 1 + GAMMA/(2·√(VP + PHI + 1e-6)),  qI = −nq·(4/3·(xf² + xf·xr + xr²)/(xf + xr) − 1),
//   qB = −GAMMA·√(VP + PHI + 1e-6)/Vt − (nq − 1)/nq·qI (VG' > 0; −VG'/Vt otherwise),  qG = −qI − qB.
// Capacitances: XQC = 1 the simple closed forms
//   cgs = 2/3·(1 − (xr² + xr + xf/2)/(xf + xr)²)·C,  cgd = 2/3·(1 − (xf² + xf + xr/2)/(xf + xr)²)·C,
//   cgb = GAMMA/(2·√(VP + PHI + 1e-6) + GAMMA)·(1 − cgs/C − cgd/C)·C,  C = COX·Weff·Leff;
// any other XQC the charge derivatives cgs = −∂QG/∂VS, cgd = −∂QG/∂VD, cgb = −∂QG/∂VB. EKVDYN = 0
// leaves the intrinsic capacitances at zero.
//
// Temperature (T device, Tnom reference, kelvin; Eg(T) = 1.16 − 7.02e-4·T²/(T + 1108)):
//   VTO(T) = VTO + AVTO/√(Weff·Leff) − type·TCV·(T − Tnom),  KP(T) = (1 + AKP/√(Weff·Leff))·KP·(T/Tnom)^BEX,
//   UCRIT(T) = UCRIT·(T/Tnom)^UCEX,  THETA(T) = THETA·(T/Tnom)^−2,  IBB(T) = IBB·(1 + IBBT·(T − Tnom)),
//   PHI(T) = PHI·T/Tnom − 3·Vt·ln(T/Tnom) − Eg(Tnom)·T/Tnom + Eg(T) (PB and PBSW alike),
//   IS, JS, JSW times exp(Eg(Tnom)/Vt(Tnom) − Eg(T)/Vt(T))·(T/Tnom)^XTI,
//   junction capacitances times 1 + M·(1 + 4e-4·(T − Tnom) − PB(T)/PB),
//   resistances times 1 + TR1·b + TR2·b², b = (T − Tnom)/Tnom.
//
// Units: volts, amperes, siemens, farads, metres, kelvin.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CModelValues;

// Parameter indices of the EKV model (the records of models/model_table_ekv.cpp, in their order).
enum EkvParam : int {
    kEkvLevel = 0, kEkvTnom, kEkvVto, kEkvKp, kEkvGamma, kEkvPhi, kEkvCox, kEkvXj, kEkvTheta, kEkvUcrit, kEkvDw,
    kEkvDl, kEkvLambda, kEkvWeta, kEkvLeta, kEkvIba, kEkvIbb, kEkvIbn, kEkvTcv, kEkvBex, kEkvUcex, kEkvIbbt,
    kEkvSatlim, kEkvKf, kEkvAf, kEkvIs, kEkvJs, kEkvJsw, kEkvN, kEkvCbd, kEkvCbs, kEkvCj, kEkvCjsw, kEkvMj, kEkvMjsw,
    kEkvFc, kEkvPb, kEkvPbsw, kEkvTt, kEkvCgso, kEkvCgdo, kEkvCgbo, kEkvRd, kEkvRs, kEkvRsh, kEkvRsc, kEkvRdc,
    kEkvXti, kEkvTr1, kEkvTr2, kEkvNlevel, kEkvEkvint, kEkvQ0, kEkvLk, kEkvE0, kEkvTMeasured, kEkvTAbs,
    kEkvTRelGlobal, kEkvTRelLocal, kEkvScalm, kEkvXqc, kEkvTox, kEkvNsub, kEkvUo, kEkvVfb, kEkvAvto, kEkvAgamma,
    kEkvAkp, kEkvEkvdyn, kEkvVmax, kEkvHdif, kEkvLdif, kEkvRg, kEkvRgsh, kEkvRb, kEkvRbsh, kEkvNlev, kEkvGdsnoi,
    kEkvLd, kEkvAcm, kEkvUpdate, kEkvWmlt, kEkvCjgate, kEkvL, kEkvW,
    kEkvParamCount
};
static_assert(kEkvParamCount == 85);

// Physical constants of the model.
inline constexpr double kEkvBoltzmannOverCharge = 8.617086918058125e-5;   // k/q, V/K
inline constexpr double kEkvSiliconPermittivity = 1.03594314e-10;         // εsi, F/m
inline constexpr double kEkvOxidePermittivity = 3.45314379969e-11;        // εox, F/m (COX from TOX)

// A model's parameters as given: each value with whether the model gives it (its statement, an
// AKO parent or a stepped value), and the channel type.
struct CEkvParameters {
    double value[kEkvParamCount] = {};
    bool given[kEkvParamCount] = {};
    double type = 1.0;   // +1 N channel, −1 P channel
};
CEkvParameters EkvParametersOf(const CModelValues& model);

// What an EKV element line gives (items not given hold 0 here; the .OPTIONS defaults and the model
// fill them in EkvValuesOf).
enum EkvLineItem : int {
    kEkvLineL = 0, kEkvLineW, kEkvLineAd, kEkvLineAs, kEkvLinePd, kEkvLinePs, kEkvLineNrd, kEkvLineNrs,
    kEkvLineNrb, kEkvLineNrg, kEkvLineNp, kEkvLineNs, kEkvLineScale, kEkvLineGeo, kEkvLineTemp, kEkvLineIc,
    kEkvLineItemCount
};
struct CEkvElementValues {
    double l = 0, w = 0, ad = 0, as = 0, pd = 0, ps = 0, nrd = 0, nrs = 0, nrb = 0, nrg = 0;
    double np = 1, ns = 1, scale = 1, geo = 0;
    double celsius = 0;                   // TEMP=
    double icVds = 0, icVgs = 0, icVbs = 0;
    uint32_t given = 0;                   // bit (1 << EkvLineItem) per item the line gives
    bool Given(EkvLineItem item) const { return (given >> item) & 1u; }
};

// The run's values the preparation reads: the nominal temperature and the size defaults.
struct CEkvRunDefaults {
    double tnomCelsius = 27.0;
    double defl = 0, defw = 0, defad = 0, defas = 0, defpd = 0, defps = 0, defnrd = 0, defnrs = 0;
};

// A message of the model's check: the parameter it names and what was done (fatal: the model
// cannot be run).
struct CEkvFinding {
    bool fatal = false;
    std::string text;
};

// One bulk junction (drain or source) at the device temperature.
struct CEkvJunction {
    double area = 0;         // as used by the area calculation method
    double perimeter = 0;
    double bottom = 0;       // zero-bias bottom capacitance
    double sidewall = 0;     // zero-bias sidewall capacitance
    double saturation = 0;   // saturation current
    double vcrit = 0;        // critical voltage of the step limiting
    double f2 = 0, f3 = 0, f4 = 0;   // the charge's continuation above FC·PB(T)
};

// The working values of one device: what the static model, the capacitances, the junctions and the
// series resistances read, all rebuilt from the parameters as given whenever they are made.
struct CEkvValues {
    double type = 1.0;
    double kelvin = 300.15, nominalKelvin = 300.15, vt = 0;
    double scale = 1;                 // SCALM (1 when not positive)
    // Geometry: the sizes as given (the element's, else the model's, else the .OPTIONS defaults;
    // the areas over scale²), and the effective length and width.
    struct CDrawn {
        double l = 0, w = 0, ad = 0, as = 0, pd = 0, ps = 0, nrd = 0, nrs = 0;
    } drawn;
    double leff = 0, weff = 0;
    double np = 1, ns = 1;            // parallel (M) and series (length) multipliers
    double mismatch = 0;              // 1/√(Weff·Leff)
    double letaTerm = 0, wetaTerm = 0;
    // Static model.
    double cox = 0, gamma = 0, xj = 0, lambda = 0, q0 = 0, lk = 0, e0 = 0, iba = 0, ibn = 0;
    double eta = 0.5;                 // E0 mobility weight of qI
    double vto = 0;                   // VTO(T), model polarity
    double kp = 0, phi = 0, ucrit = 0, theta = 0, ibb = 0;   // at T
    int ekvint = 0;                   // 0 accurate, 1 simple interpolation
    double xqc = 0;                   // 0 or 0.4: charge derivatives, 1: the simple forms
    bool dynamic = true;              // EKVDYN ≠ 0: intrinsic capacitances
    // Overlaps, junctions, series resistances.
    double cgso = 0, cgdo = 0, cgbo = 0;   // CGSO·Weff, CGDO·Weff, CGBO·Leff
    double pb = 0, mj = 0, mjsw = 0, fc = 0, tt = 0, nvt = 0;
    double depletionLimit = 0;        // FC·PB(T)
    CEkvJunction drain, source;
    double drainResistance = 0, sourceResistance = 0, gateResistance = 0, bulkResistance = 0;
    double drainConductance = 0, sourceConductance = 0, gateConductance = 0, bulkConductance = 0;
    // The junction and resistance parameters at the device temperature (VTO, KP, PHI, UCRIT, IBB
    // and PB at T are above): saturation densities and current, capacitances, the sidewall
    // potential, the resistances (RD and RS with their contact parts RDC and RSC).
    struct CAtTemperature {
        double is = 0, js = 0, jsw = 0, cbd = 0, cbs = 0, cj = 0, cjsw = 0, pbsw = 0;
        double rd = 0, rs = 0, rsh = 0, rdc = 0, rsc = 0;
    } atT;
    // Noise: the EKV equations of NLEVEL when the model gives it (ownNoise), otherwise the MOSFET
    // equations of the selector NLEV (2 when not given) with GDSNOI and 3.453133e-11/TOX
    // (TOX 1e-7 when not given) as their oxide capacitance.
    double kf = 0, af = 1;
    bool ownNoise = false;
    int noiseLevel = 1;
    int noiseSelector = 2;
    double gdsnoi = 1, noiseOxideCap = 0;
    // The effective sizes are positive (else the device cannot be evaluated).
    bool lengthPositive = true, widthPositive = true;
};

// The working values of a device of the model with the element's values at the device temperature
// (degrees Celsius, before the element's TEMP). The checks that replace or refuse a given value are
// appended to findings when it is not null.
CEkvValues EkvValuesOf(const CEkvParameters& p, const CEkvElementValues& line, const CEkvRunDefaults& run,
                       double deviceCelsius, std::vector<CEkvFinding>* findings);

// The interpolation function F and its parts: the normalised current i, √i and y (the root of
// v = 2y + ln y; for the simple form the factor s·e^x/(1 + e^x)).
struct CEkvInterpolation {
    double i = 0;
    double sqrtI = 0;
    double aux = 0;
};
CEkvInterpolation EkvInterpolate(double v);
CEkvInterpolation EkvInterpolateSimple(double v);

// The static model at vds ≥ 0 (the orientation the device is evaluated in), vbs, vgs.
struct CEkvStatic {
    double ids = 0;        // channel current
    double iib = 0;        // impact-ionisation current, drain to bulk
    double cd = 0;         // ids + iib
    // Derivatives of cd by VG (gm), VD (gds) and −VS (gms); gmbs of the channel current alone
    // (gms − gm − gds of ids).
    double gm = 0, gds = 0, gms = 0, gmbs = 0;
    // By vgs, vds and vbs: the channel current, then the impact-ionisation current.
    double idsVgs = 0, idsVds = 0, idsVbs = 0;
    double iibVgs = 0, iibVds = 0, iibVbs = 0;
    double vp = 0, n = 0, nVpVs = 0;     // pinch-off voltage, slope factor, n·(VP − VS)
    double forward = 0, reverse = 0, reversePrime = 0;   // if, ir, ir'
    double beta = 0;
    double vgPrime = 0, vgSmooth = 0;    // VG' and VG''
    double von = 0;                      // vgs − n·(VP − VS)
    double vdsat = 0;                    // VDSS
};
CEkvStatic EkvStatic(const CEkvValues& v, double vds, double vbs, double vgs);

// The intrinsic gate capacitances at vds ≥ 0, vbs, vgs (gate to source, drain and bulk).
struct CEkvCapacitances {
    double cgs = 0, cgd = 0, cgb = 0;
};
CEkvCapacitances EkvCapacitances(const CEkvValues& v, double vds, double vbs, double vgs);
