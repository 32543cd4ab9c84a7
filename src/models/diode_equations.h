// Diode equations: the junction current, its temperature dependence and the junction charge.
//
// LEVEL 1 (SPICE2G, after Nagel, "SPICE2: A Computer Program to Simulate Semiconductor Circuits",
// 1975, and the SPICE3 diode), vd the junction voltage, vte = N·Vt, Is = IS(T)·area:
//     vd ≥ −3·vte:              Id = Is·(exp(vd/vte) − 1)
//     −BVeff < vd < −3·vte:     Id = −Is·(1 + (3·vte/(e·vd))³)
//     vd ≤ −BVeff (BV > 0):     Id = −Is·exp(−(BVeff + vd)/(NBV·Vt))      NBV defaults to N
//   BVeff is BV moved so that the breakdown current is about IBV at vd = −BV (the current matching
//   of SPICE2G with the breakdown slope: xbv = BV − NBV·Vt·ln(IBV/Is + 1 − xbv/Vt), solved by
//   iteration; Is here the saturation current per unit area, so the breakdown current scales with
//   the area as every other current does).
// LEVEL 2 (the PSpice form, PSpice Reference Manual, "Diode"), all currents times the area:
//     Id    = Inrm·Kinj + Irec·Kgen − Irevh − Irevl
//     Inrm  = IS·(exp(vd/(N·Vt)) − 1)          Kinj = sqrt(IKF/(IKF + Inrm))   (1 when IKF = 0)
//     Irec  = ISR·(exp(vd/(NR·Vt)) − 1)         Kgen = ((1 − vd/VJ(T))² + 0.005)^(M/2)
//     Irevh = IBV·exp(−(vd + BV)/(NBV·Vt))      Irevl = IBVL·exp(−(vd + BV)/(NBVL·Vt))   (BV > 0)
// Both levels add GMIN·vd (and vd/RL for a leakage resistance RL > 0) across the junction.
//
// Temperature (T device, Tnom reference, kelvin; Vt = k·T/q):
//     IS(T)  = IS·exp((T/Tnom − 1)·EG/(N·Vt))·(T/Tnom)^(XTI/N)         (ISR alike with NR)
//     VJ(T), CJO(T): the SPICE3 rules through the silicon band gap Eg(T) = 1.16 − 7.02e-4·T²/(T + 1108)
//     LEVEL 2 only: IKF·(1 + TIKF·ΔT), BV·(1 + TBV1·ΔT + TBV2·ΔT²), RS·(1 + TRS1·ΔT + TRS2·ΔT²)
//
// Charge (solver/junction_charge.h): depletion charge of CJO(T)·area with VJ(T), M, and beyond
// FC·VJ(T) its quadratic continuation; plus the transit-time charge TT·Id.
//
// Units: volts, amperes, siemens, farads, coulombs; temperatures in kelvin unless named celsius.
#pragma once
#include <cstdint>

struct CModelValues;

// Physical constants of the thermal voltage (CODATA 2014).
constexpr double kBoltzmann = 1.38064852e-23;      // J/K
constexpr double kElectronCharge = 1.6021766208e-19;  // C

// Parameter indices of the diode model (the diode parameter table, models/model_table_diode.cpp).
enum DiodeParam : int {
    kDiodeLevel = 0, kDiodeIs, kDiodeN, kDiodeIsr, kDiodeNr, kDiodeIkf, kDiodeBv, kDiodeIbv, kDiodeNbv,
    kDiodeIbvl, kDiodeNbvl, kDiodeRs, kDiodeTt, kDiodeCjo, kDiodeVj, kDiodeM, kDiodeFc, kDiodeEg,
    kDiodeXti, kDiodeTikf, kDiodeTbv1, kDiodeTbv2, kDiodeTrs1, kDiodeTrs2, kDiodeKf, kDiodeAf, kDiodeRl,
    kDiodeTMeasured, kDiodeTAbs, kDiodeTRelGlobal, kDiodeTRelLocal,
    kDiodeParamCount,
    // The family's own value slots after the parameters, written by the temperature update.
    kDiodeSlotCelsius = kDiodeParamCount,   // device temperature, °C
    kDiodeSlotIs,                            // IS(T)
    kDiodeSlotVj,                            // VJ(T)
    kDiodeSlotCjo,                           // CJO(T)
    kDiodeSlotBv,                            // breakdown voltage the load uses (0: no breakdown)
    kDiodeSlotRs,                            // RS(T)
    kDiodeValueCount
};
static_assert(kDiodeParamCount == 31 && kDiodeValueCount == 37);

// The model's parameters as the equations read them.
// The model parameters by name; a default-made struct holds every parameter's default (the rows of
// models/model_table_diode.cpp fill it).
struct CDiodeParams {
    int32_t level = 1;   // 1 SPICE2G, 2 PSpice
    double is, n, isr, nr, ikf;
    double bv, ibv, nbv, ibvl, nbvl;
    double rs, tt, cjo, vj, m, fc, eg, xti;
    double tikf, tbv1, tbv2, trs1, trs2;
    double kf, af, rl;

    CDiodeParams();
};

// Reads the parameters from a diode model's value slots (LEVEL other than 2 counts as 1; at LEVEL 1
// NBV not given is N).
CDiodeParams DiodeParamsOf(const CModelValues& model);

// The model at the device temperature (per unit area).
struct CDiodeTemperatureValues {
    double kelvin = 0;
    double vt = 0;            // k·T/q
    double vte = 0;           // N·Vt
    double is = 0;            // IS(T)
    double isr = 0;           // ISR(T)
    double ikf = 0;           // IKF(T)
    double bv = 0;            // breakdown voltage of the load: BVeff (LEVEL 1), BV(T) (LEVEL 2); 0 none
    double vtb = 0;           // LEVEL 1: NBV·Vt, the slope of the breakdown current
    double rs = 0;            // RS(T)
    double vj = 0;            // VJ(T)
    double cjo = 0;           // CJO(T)
    // Charge coefficients for JunctionCharge: [0] the depletion limit FC·VJ(T), [1..3] k0, k1, k2,
    // [4..5] the factors of JunctionChargeFactors.
    double charge[6] = {};
};

// The parameters at the device temperature. reltol bounds the LEVEL 1 current matching.
CDiodeTemperatureValues DiodeAtTemperature(const CDiodeParams& params, double kelvin, double nominalKelvin,
                                           double reltol);

// The critical voltage of a junction with saturation current is: above it, steps are limited.
double DiodeCriticalVoltage(double vte, double is);

// Junction current and its derivative (GMIN and RL included).
struct CDiodeCurrent {
    double current = 0;
    double conductance = 0;
};
CDiodeCurrent DiodeJunctionCurrent(const CDiodeParams& params, const CDiodeTemperatureValues& values,
                                   double area, double vd, double gmin);

// Limits a Newton step of the junction voltage: the forward junction and, with breakdown, the
// mirrored reverse junction at −bv. limited becomes 1 when the step was compressed, else 0.
double LimitDiodeVoltage(double vnew, double vold, double vte, double vcrit, double bv, int* limited);
