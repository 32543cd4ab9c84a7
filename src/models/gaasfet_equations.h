// GaAs MESFET equations of the GASFET models: the channel current of LEVEL 1 to 3, the Schottky
// gate junctions, the gate charge and the temperature rules.
//
// Voltages are those of the intrinsic device (inside RG, RD and RS). In normal mode (vds ≥ 0) with
// vgst = vgs − VTO(T) and β = BETA(T)·area:
//
//   LEVEL 1, Curtice (W. R. Curtice, "A MESFET model for use in the design of GaAs integrated
//   circuits", IEEE Trans. MTT-28, 1980):
//       Id = β·vgst²·(1 + LAMBDA·vds)·tanh(ALPHA·vds)                         vgst > 0, else 0
//   LEVEL 2, Statz or Raytheon (H. Statz et al., "GaAs FET device and circuit simulation in SPICE",
//   IEEE Trans. ED-34, 1987):
//       Id = β·vgst²/(1 + B·vgst)·(1 + LAMBDA·vds)·K(vds)                      vgst > 0, else 0
//       K  = 1 − (1 − ALPHA·vds/3)³ for vds < 3/ALPHA, else 1
//   LEVEL 3, TriQuint TOM (A. J. McCamant, G. D. McCormack, D. H. Smith, "An improved GaAs MESFET
//   model for SPICE", IEEE Trans. MTT-38, 1990): the threshold moves with the drain voltage and the
//   current is reduced by its own power (of a unit area: the area multiplies Id),
//       VT = VTO(T) − GAMMA·vds,   Id0 = β·(vgs − VT)^Q·K(vds),   Id = Id0/(1 + DELTA·vds·Id0)
//       (LAMBDA and B are not part of this level).
// Inverse mode (vds < 0): the same with drain and source exchanged (vgd for vgs, −vds for vds) and
// the current reversed. TAU, the conduction delay, is read but not applied: the channel follows the
// present gate voltage in every analysis.
//
// Gate junctions, gate to source and gate to drain (v the junction voltage):
//     I = area·IS(T)·(exp(v/(N·Vt)) − 1) + GMIN·v
//
// Gate charge:
//   LEVEL 1: a depletion charge per junction of CGS·area (CGD·area) with VBI(T), M and, beyond
//   FC·VBI, its linear-capacitance continuation;
//   LEVEL 2 and 3: the gate capacitances of Statz et al., with s = √((vgs − vgd)² + ALPHA⁻²),
//       Ve = ½(vgs + vgd + s),   r = √((Ve − VTO)² + VDELTA²),   Vn = min(½(Ve + VTO + r), VMAX)
//       K1 = ½(1 + (Ve − VTO)/r),   K2 = ½(1 + (vgs − vgd)/s),   K3 = ½(1 − (vgs − vgd)/s)
//       Cgs = CGS·K1·K2/√(1 − Vn/VBI) + CGD·K3,   Cgd = CGS·K1·K3/√(1 − Vn/VBI) + CGD·K2
//   (K1 = 0 once Vn is held at VMAX); the load integrates them as incremental charges from the last
//   accepted point. A fixed CDS·area lies between drain and source at every level.
//
// Temperature (T device, Tnom reference, kelvin): VTO(T) = VTO + VTOTC·(T − Tnom),
// BETA(T) = BETA·1.01^(BETATCE·(T − Tnom)), IS(T) = IS·exp((T/Tnom − 1)·EG/(N·Vt))·(T/Tnom)^(XTI/N),
// VBI(T) and the zero-bias capacitances by the junction rules of the diode, RG, RD, RS times
// (1 + TRx1·(T − Tnom)).
#pragma once
#include <cstdint>

struct CModelValues;

// Parameter indices of the GASFET model (models/model_table_jfet.cpp holds their records).
enum GaasfetParam : int {
    kGfLevel = 0, kGfVto, kGfAlpha, kGfBeta, kGfB, kGfLambda, kGfGamma, kGfDelta, kGfQ, kGfTau,
    kGfRg, kGfRd, kGfRs, kGfIs, kGfN, kGfM, kGfVbi, kGfCgd, kGfCgs, kGfCds, kGfFc, kGfVdelta, kGfVmax,
    kGfEg, kGfXti, kGfVtotc, kGfBetatce, kGfTrg1, kGfTrd1, kGfTrs1, kGfKf, kGfAf,
    kGfTMeasured, kGfTAbs, kGfTRelGlobal, kGfTRelLocal,
    kGfParamCount,
    // The family's own value slots after the parameters (written by the model check and the
    // temperature update).
    kGfSlotCelsius = kGfParamCount,   // device temperature, °C
    kGfSlotGateConductance,           // 1/RG (0 without RG)
    kGfSlotDrainConductance,          // 1/RD per unit area (0 without RD)
    kGfSlotSourceConductance,         // 1/RS per unit area (0 without RS)
    kGfSlotVto,                       // VTO(T)
    kGfSlotBeta,                      // BETA(T)
    kGfValueCount
};
static_assert(kGfParamCount == 36 && kGfValueCount == 42);

// Parameter indices of the Parker-Skellern model (GASFET LEVEL 4; models/model_table_parker_skellern.cpp
// holds their records): the junction and temperature parameters of the other levels, then its own.
enum ParkerSkellernParam : int {
    kPsLevel = 0, kPsVto, kPsBeta, kPsRg, kPsRd, kPsRs, kPsIs, kPsN, kPsVbi, kPsCgd, kPsCgs, kPsCds, kPsFc,
    kPsEg, kPsXti, kPsVtotc, kPsBetatce, kPsTrg1, kPsTrd1, kPsTrs1, kPsKf, kPsAf, kPsTMeasured, kPsTAbs,
    kPsTRelGlobal, kPsTRelLocal, kPsAcgam, kPsDelta, kPsHfeta, kPsHfe1, kPsHfe2, kPsHfgam, kPsHfg1, kPsHfg2,
    kPsIbd, kPsLambda, kPsLfgam, kPsLfg1, kPsLfg2, kPsMvst, kPsMxi, kPsP, kPsQ, kPsTaud, kPsTaug, kPsVbd,
    kPsVst, kPsXc, kPsXi, kPsZ,
    kPsParamCount
};
static_assert(kPsParamCount == 50);

// The model's parameters as the equations read them; a default-made struct holds the defaults of the
// records (the rows of models/model_table_jfet.cpp bind each real field).
struct CGaasfetParams {
    int32_t level = 1;
    double vto, alpha, beta, b, lambda, gamma, delta, q, tau;
    double rg, rd, rs, is, n, m, vbi, cgd, cgs, cds, fc;
    double vdelta, vmax, eg, xti, vtotc, betatce, trg1, trd1, trs1;
    double kf, af;
    CGaasfetParams();
};

// Reads the parameters from a GASFET model's value slots (a slot not given keeps its default;
// models/model_table_jfet.cpp).
CGaasfetParams GaasfetParamsOf(const CModelValues& model);

// The model at the device temperature (currents and capacitances per unit area).
struct CGaasfetTemperatureValues {
    double kelvin = 0;
    double vt = 0;     // k·T/q
    double vto = 0;    // VTO(T)
    double beta = 0;   // BETA(T)
    double is = 0;     // IS(T)
    double vbi = 0;    // VBI(T)
    double cgs = 0;    // CGS(T)
    double cgd = 0;    // CGD(T)
    double rg = 0, rd = 0, rs = 0;
    // Charge coefficients of a unit junction for JunctionCharge: [0] FC·VBI(T), [1..3] k0, k1, k2,
    // [4..5] the factors of JunctionChargeFactors.
    double charge[6] = {};
};
CGaasfetTemperatureValues GaasfetAtTemperature(const CGaasfetParams& params, double kelvin, double nominalKelvin);

// The channel current of normal mode (vds ≥ 0) at (vgs, vds) of the level, and its partial
// derivatives by vgs and vds.
struct CGaasfetChannel {
    double id = 0, gm = 0, gds = 0;
};
CGaasfetChannel GaasfetChannelCurrent(const CGaasfetParams& params, const CGaasfetTemperatureValues& values,
                                      double area, double vgs, double vds);
// The same for a unit area.
CGaasfetChannel GaasfetUnitChannel(const CGaasfetParams& params, const CGaasfetTemperatureValues& values, double vgs,
                                   double vds);

// The intrinsic DC currents at (vgs, vds) with their partial derivatives by vgs and vds
// (vgd = vgs − vds): igs gate to source, igd gate to drain, id drain to source through the channel.
// gm and gds are those of the conducting mode, as the reports show them.
struct CGaasfetCurrents {
    double igs = 0, ggs = 0;
    double igd = 0, ggd = 0;
    double id = 0, idVgs = 0, idVds = 0;
    double gm = 0, gds = 0;
};
CGaasfetCurrents GaasfetIntrinsicCurrents(const CGaasfetParams& params, const CGaasfetTemperatureValues& values,
                                          double area, double vgs, double vds, double gmin);

// The Statz gate capacitances of LEVEL 2 and 3 at (vgs, vgd), area included.
struct CStatzCapacitances {
    double cgs = 0, cgd = 0;
};
CStatzCapacitances StatzCapacitances(const CGaasfetParams& params, const CGaasfetTemperatureValues& values,
                                     double area, double vgs, double vgd);
