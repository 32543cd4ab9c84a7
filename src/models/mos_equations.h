// MOSFET equations of levels 1, 2 and 3: drain current, bulk junctions, gate capacitances and the
// temperature dependence of the model.
//
// LEVEL 1 (Shichman and Hodges, IEEE JSSC SC-3, 1968, in the SPICE2 form of Vladimirescu and Liu,
// "The Simulation of MOS Integrated Circuits Using SPICE2", UCB/ERL M80/7, 1980), in normal mode
// (vds ≥ 0; otherwise drain and source change roles), β = KP·W/Leff, Leff = L − 2·LD:
//     Vth  = Vbi + γ·√(φ − vbs)                      (vbs > 0: √φ − vbs/(2√φ), at least 0)
//     cut-off     vgs ≤ Vth:          Id = 0
//     linear      vds < vgs − Vth:    Id = β·(1 + λ·vds)·vds·(vgs − Vth − vds/2)
//     saturation  vds ≥ vgs − Vth:    Id = β/2·(1 + λ·vds)·(vgs − Vth)²
// LEVEL 2 (the Grove-Frohman model of the same report): the bulk charge integrated along the
// channel, short- and narrow-channel threshold terms (XJ, DELTA), mobility degradation by the gate
// field (UCRIT, UEXP), saturation by the Grove-Frohman pinch-off or, with VMAX, by Baum's carrier
// velocity saturation (a quartic in the surface potential), channel-length modulation from LAMBDA
// or from the depletion width (NSUB, NEFF), and weak inversion NFS.
// LEVEL 3 (the semi-empirical short-channel model of the same report): threshold with the
// short-channel factor from XJ and the depletion width, narrow-width term DELTA, static feedback
// ETA, mobility modulation THETA, velocity saturation VMAX, channel-length modulation KAPPA and weak
// inversion NFS.
//
// Gate capacitances: Meyer's piecewise model (J. E. Meyer, RCA Review 32, 1971) as half-values per
// time point (the load sums two points; the saturation voltage is taken as at least 25 mV so that
// the source/drain split stays smooth near threshold), plus the overlaps CGSO·W, CGDO·W, CGBO·Leff.
// Bulk junctions: Is·(exp(v/(N·Vt)) − 1) with Is = JS·area + JSW·perimeter (IS when JS·area is 0),
// depletion charges of the bottom (CJ·area or CBD/CBS, MJ, PB) and sidewall (CJSW·perimeter, MJSW,
// PBSW) parts, continued linearly in capacitance above FC·PB.
// Temperature: the SPICE3 rules (β and mobility ∝ (T/Tnom)^−1.5, φ, Vbi, PB and the junction
// capacitances through the silicon band gap Eg(T) = 1.16 − 7.02e-4·T²/(T + 1108), the saturation
// currents by exp(Eg(Tnom)/Vt(Tnom) − Eg(T)/Vt(T))).
//
// Units: volts, amperes, siemens, farads, metres; temperatures in kelvin unless named celsius.
// All voltages here are in device polarity (type sign times the node differences).
#pragma once
#include "solver/junction_charge.h"

#include <algorithm>
#include <cstdint>

struct CModelValues;

// Parameter indices of the MOSFET model of levels 1 to 3 (models/model_table_mosfet.cpp).
enum MosParam : int {
    kMosLevel = 0, kMosVto, kMosKp, kMosL, kMosW, kMosGamma, kMosPhi, kMosLambda, kMosRd, kMosRs,
    kMosCbd, kMosCbs, kMosIs, kMosPb, kMosCgso, kMosCgdo, kMosCgbo, kMosRsh, kMosCj, kMosMj, kMosCjsw,
    kMosMjsw, kMosJs, kMosTox, kMosNsub, kMosNss, kMosNfs, kMosTpg, kMosXj, kMosLd, kMosWd, kMosUo,
    kMosUcrit, kMosUexp, kMosUtra, kMosVmax, kMosNeff, kMosXqc, kMosKf, kMosAf, kMosFc, kMosDelta,
    kMosTheta, kMosEta, kMosKappa, kMosRg, kMosRb, kMosRds, kMosJsw, kMosN, kMosPbsw, kMosTt, kMosNlev,
    kMosGdsnoi, kMosTMeasured, kMosTAbs, kMosTRelGlobal, kMosTRelLocal,
    kMosParamCount,
    // The family's own value slots after the parameters.
    // (The polarity is the device's own, from its model's type: it is never kept in the model,
    // which parts of both rows may share.)
    kMosSlotCelsius = kMosParamCount,   // device temperature, °C (temperature update)
    kMosSlotVto,                     // VTO(T)
    kMosSlotPhi,                     // PHI(T)
    kMosSlotKp,                      // KP(T)
    kMosValueCount
};
static_assert(kMosParamCount == 58 && kMosValueCount == 62);

// Physical constants (CODATA 2014) and the reference temperature of the band-gap rules.
constexpr double kMosBoltzmann = 1.38064852e-23;
constexpr double kMosCharge = 1.6021766208e-19;
constexpr double kMosReferenceKelvin = 300.15;
constexpr double kMosOxidePermittivity = 3.9 * 8.854214871e-12;
constexpr double kMosSiliconPermittivity = 11.7 * 8.854214871e-12;

// The model as the equations read it, after the model-level derivations (KP from UO and TOX, PHI,
// GAMMA and VTO from NSUB ...). Given flags where a default depends on whether a value was given.
// A default-made model holds every parameter's default (the rows of models/model_table_mosfet.cpp
// fill the parameter fields).
struct CMosModel {
    CMosModel();

    int32_t level = 1;
    double type = 1.0;
    // The parameters.
    double vto, kp, gamma, phi, lambda;
    double rd, rs, cbd, cbs, is, pb;
    double cgso, cgdo, cgbo, rsh, cj, mj, cjsw, mjsw, js;
    double tox, nsub, nss, nfs, tpg, xj, ld, wd, uo;
    double ucrit, uexp, neff;
    double vmax, fc, delta, theta, eta, kappa;
    double rg, rb, rds, jsw, n, pbsw, tt;
    double defaultL, defaultW;   // L and W
    bool cbdGiven = false, cbsGiven = false, cjGiven = false, cjswGiven = false;
    // Derived at model level.
    double oxideCapFactor = 0;       // εox/TOX, F/m² (0 without TOX: no gate capacitance)
    double narrowFactor = 0;         // LEVEL 3: DELTA·π/2·εsi/Cox
    double depletionWidthCoeff = 0;  // LEVEL 3: √(2εsi/(q·NSUB))
    double alpha = 0;                // LEVEL 3: 2εsi/(q·NSUB)
    double xjInverse = 0;            // LEVEL 3: 1/XJ (0 without XJ)
    double ldOverXj = 0;             // LEVEL 3: LD/XJ
};

// The parameter fields from the model's value slots; a parameter not given keeps its field.
void ReadMosParameters(CMosModel& model, const CModelValues& values);

// Reads and derives the model at the nominal temperature (kelvin). type is +1 or −1.
CMosModel MosModelOf(const CModelValues& values, double type, double nominalKelvin);

// The model at the device temperature.
struct CMosTemperature {
    double kelvin = 0;
    double vt = 0;            // k·T/q
    double kp = 0;            // KP(T)
    double uo = 0;            // UO(T), cm²/V·s
    double phi = 0;           // PHI(T)
    double sqrtPhi = 0;       // √PHI(T)
    double vbi = 0;           // built-in voltage of the threshold (device polarity... times type)
    // The level-1 threshold at vbs = 0 (device polarity) and its fall per volt of reverse bulk bias
    // there, GAMMA/(2√PHI(T)), as the channel forms them.
    double zeroBiasVon = 0, zeroBiasBodySlope = 0;
    double vto = 0;           // VTO(T) (model polarity)
    double is = 0;            // IS(T)
    double js = 0;            // JS(T)
    double jsw = 0;           // JSW(T)
    double pb = 0;            // PB(T)
    double pbsw = 0;          // PBSW(T)
    double cbd = 0, cbs = 0, cj = 0, cjsw = 0;   // capacitances at T
    double depletionLimit = 0;    // FC·PB(T)
    double depletionLimitSw = 0;  // FC·PBSW(T)
    CDepletionFactors bottomFactors, sidewallFactors;   // of PB(T), MJ and of PBSW(T), MJSW
    // (1 − FC)^−MJ and (1 − FC)^−MJSW: the capacitances' factors at the depletion limits.
    double bottomForwardPower = 0, sidewallForwardPower = 0;
};
CMosTemperature MosAtTemperature(const CMosModel& model, double kelvin, double nominalKelvin);

// Drain current and its derivatives in normal mode (vds ≥ 0) at vgs, vds, vbs (device polarity),
// for one device of effective size leff × weff and multiplier m. gm, gds and gmbs are the partial
// derivatives of the id returned (levels 2 and 3 carry them through every term of the current);
// where the model has a corner (vds = vdsat, vgs = von, vbs = 0) they are the slope of one side.
struct CMosChannel {
    double id = 0.0;
    double gm = 0.0;
    double gds = 0.0;
    double gmbs = 0.0;
    double von = 0.0;
    double vdsat = 0.0;
};
struct CMosGeometry {
    double leff = 0;
    double weff = 0;
    double beta = 0;        // KP(T)·m·weff/leff
    double oxideCap = 0;    // Cox·leff·weff·m
    double multiplier = 1;
    // The level-3 channel's terms of the size alone (MosSizeTerms; every evaluation used them).
    double inverseLeff = 0;      // 1/leff
    double staticFeedback = 0;   // ETA·8.15e-22/(Cox·leff³): the threshold's fall per drain volt
    double narrowBody = 0;       // the narrow-width factor over weff
    double velocityLength = 0;   // leff·VMAX
};
// Fills the size terms of g from its leff and weff (after either changes; level 3 only).
void MosSizeTerms(const CMosModel& model, CMosGeometry& g);
CMosChannel MosChannelLevel1(const CMosModel& model, const CMosTemperature& t, const CMosGeometry& g,
                             double vgs, double vds, double vbs);
CMosChannel MosChannelLevel2(const CMosModel& model, const CMosTemperature& t, const CMosGeometry& g,
                             double vgs, double vds, double vbs);
CMosChannel MosChannelLevel3(const CMosModel& model, const CMosTemperature& t, const CMosGeometry& g,
                             double vgs, double vds, double vbs);

// Meyer's gate capacitances (half-values of one time point) of a device in normal mode.
struct CMeyerCaps {
    double gs = 0.0;
    double gd = 0.0;
    double gb = 0.0;
};
// (Inline: the one load that calls it runs it at every evaluation.)
inline CMeyerCaps MeyerCapacitances(double vgs, double vgd, double von, double vdsat, double phi, double oxideCap)
{
    CMeyerCaps caps;
    const double vgst = vgs - von;
    // A saturation voltage of at least 25 mV keeps the split between source and drain smooth where
    // the channel barely conducts.
    vdsat = std::max(vdsat, 0.025);
    if (vgst <= -phi) {
        caps.gb = oxideCap / 2.0;
    } else if (vgst <= -phi / 2.0) {
        caps.gb = -vgst * oxideCap / (2.0 * phi);
    } else if (vgst <= 0.0) {
        caps.gb = -vgst * oxideCap / (2.0 * phi);
        const double gs = vgst * oxideCap / (1.5 * phi) + oxideCap / 3.0;
        const double vds = vgs - vgd;
        caps.gs = gs;
        if (vds < vdsat) {
            const double vddif = 2.0 * vdsat - vds;
            const double vddif1 = vdsat - vds;
            const double vddif2 = vddif * vddif;
            caps.gd = gs * (1.0 - vdsat * vdsat / vddif2);
            caps.gs = gs * (1.0 - vddif1 * vddif1 / vddif2);
        }
    } else {
        const double vds = vgs - vgd;
        if (vdsat <= vds) {
            caps.gs = oxideCap / 3.0;
        } else {
            const double vddif = 2.0 * vdsat - vds;
            const double vddif1 = vdsat - vds;
            const double vddif2 = vddif * vddif;
            caps.gd = oxideCap * (1.0 - vdsat * vdsat / vddif2) / 3.0;
            caps.gs = oxideCap * (1.0 - vddif1 * vddif1 / vddif2) / 3.0;
        }
    }
    return caps;
}

// Zero-bias junction values of one bulk junction and its charge coefficients.
struct CMosJunction {
    double bottom = 0;      // zero-bias bottom capacitance
    double sidewall = 0;    // zero-bias sidewall capacitance
    double saturation = 0;  // saturation current
    double vcrit = 0;       // critical voltage of the step limiting
};
// Charge and capacitance of a bulk junction at v (the depletion parts; the transit-time part is the
// caller's).
struct CMosJunctionCharge {
    double charge = 0.0;
    double capacitance = 0.0;
};
CMosJunctionCharge MosBiasedJunctionCharge(const CMosModel& model, const CMosTemperature& t, const CMosJunction& j,
                                           double v);
// A junction at zero bias (the source of a device tied to its bulk, in most circuits) holds no
// charge, and its capacitance is the zero-bias one of its two parts: what the depletion formulas
// give there, without the call.
inline CMosJunctionCharge MosJunctionCharge(const CMosModel& model, const CMosTemperature& t, const CMosJunction& j,
                                            double v)
{
    if (v == 0.0 && t.depletionLimit > 0.0 && t.depletionLimitSw > 0.0)
        return {0.0, j.bottom + j.sidewall};
    return MosBiasedJunctionCharge(model, t, j, v);
}
