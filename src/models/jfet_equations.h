// Junction FET equations: the channel current, the two gate junctions and their temperature rules.
//
// Voltages are those of the internal nodes (inside RD and RS), already multiplied by the type sign
// (+1 NJF, −1 PJF), so one set of equations serves both channel types.
//
// Channel (Shichman and Hodges, with the doping-tail fitting factor b; b = 1 is the plain
// square law), normal mode vds ≥ 0, vgst = vgs − VTO(T), β' = BETA(T)·area·(1 + LAMBDA·vds),
// bc = (1 − b)/(PB(T) − VTO(T)):
//     vgst ≤ 0             Id = 0
//     0 < vds < vgst       Id = β'·vds·(vds·(bc·vds − b) + vgst·(2b + 3bc·(vgst − vds)))
//     vds ≥ vgst           Id = β'·vgst²·(b + bc·vgst)
// Inverse mode (vds < 0): the same with drain and source exchanged (vgd in place of vgs, −vds in
// place of vds) and the current reversed.
//
// Gate junctions, gate to source and gate to drain, each (v its voltage, all currents times area):
//     Ign = IS(T)·(exp(v/(N·Vt)) − 1)
//     Igr = ISR(T)·(exp(v/(NR·Vt)) − 1)·((1 − v/PB(T))² + 0.005)^(M/2)
//   plus GMIN·v. Impact ionisation in the pinched-off end of the channel (normal mode, saturation
//   0 < vgst < vds): Ii = Id·ALPHA·vdif·exp(−VK/vdif), vdif = vds − vgst, a current from the drain
//   into the gate, carried by the gate-drain junction (the gate-source junction in inverse mode).
//
// Temperature (T device, Tnom reference, kelvin; Vt = k·T/q; band gap 1.11 eV):
//     VTO(T)  = VTO + VTOTC·(T − Tnom)          BETA(T) = BETA·1.01^(BETATCE·(T − Tnom))
//     IS(T)   = IS·exp((T/Tnom − 1)·1.11/(N·Vt))·(T/Tnom)^(XTI/N)       ISR(T) alike with NR
//     PB(T), CGS(T), CGD(T): the junction rules of the diode (built-in potential through the silicon
//     band gap, capacitance with the grading M).
//
// Charge: each gate junction keeps a depletion charge of its zero-bias capacitance with PB(T), M and
// beyond FC·PB(T) its quadratic continuation (solver/junction_charge.h).
#pragma once
#include <cstdint>

struct CModelValues;

// Parameter indices of the junction FET models (the rows of models/model_table_jfet.cpp follow them).
enum JfetParam : int {
    kJfetVto = 0, kJfetBeta, kJfetLambda, kJfetIs, kJfetRd, kJfetRs, kJfetCgd, kJfetCgs, kJfetM, kJfetPb,
    kJfetFc, kJfetVtotc, kJfetBetatce, kJfetXti, kJfetKf, kJfetAf,
    kJfetTMeasured, kJfetTAbs, kJfetTRelGlobal, kJfetTRelLocal,
    kJfetIsr, kJfetNr, kJfetN, kJfetAlpha, kJfetVk,
    kJfetParamCount,
    // The family's own value slots after the parameters, written by the model check and the
    // temperature update.
    kJfetSlotCelsius = kJfetParamCount,   // device temperature, °C
    kJfetSlotType,                        // +1 N channel, −1 P channel
    kJfetSlotDrainConductance,            // 1/RD per unit area (0 without RD)
    kJfetSlotSourceConductance,           // 1/RS per unit area (0 without RS)
    kJfetSlotVto,                         // VTO(T)
    kJfetSlotBeta,                        // BETA(T)
    kJfetValueCount
};
static_assert(kJfetParamCount == 25 && kJfetValueCount == 31);

// The model's parameters as the equations read them.
// The model's parameters as the equations read them; a default-made struct holds every
// parameter's default (the rows of models/model_table_jfet.cpp fill it).
struct CJfetParams {
    double vto, beta, lambda, is, rd, rs, cgd, cgs, m, pb;
    double fc, vtotc, betatce, xti, kf, af;
    double isr, nr, n, alpha, vk;
    double b = 1;   // doping-tail factor; the catalogue has no such parameter, so models keep 1

    CJfetParams();
};

// Reads the parameters from a JFET model's value slots.
CJfetParams JfetParamsOf(const CModelValues& model);

// The model at the device temperature (per unit area).
struct CJfetTemperatureValues {
    double kelvin = 0;
    double vt = 0;      // k·T/q
    double vto = 0;     // VTO(T)
    double beta = 0;    // BETA(T)
    double is = 0;      // IS(T)
    double isr = 0;     // ISR(T)
    double pb = 0;      // PB(T)
    double cgs = 0;     // CGS(T)
    double cgd = 0;     // CGD(T)
    // Charge coefficients for JunctionCharge: [0] the depletion limit FC·PB(T), [1..3] k0, k1, k2,
    // [4..5] the factors of JunctionChargeFactors.
    double charge[6] = {};
};

CJfetTemperatureValues JfetAtTemperature(const CJfetParams& params, double kelvin, double nominalKelvin);

// The currents of the intrinsic device at (vgs, vds) and their partial derivatives with respect to
// vgs and vds (vgd = vgs − vds). Currents are positive from gate to source (igs), gate to drain
// (igd) and drain to source through the channel (id).
struct CJfetCurrents {
    double igs = 0, igsVgs = 0, igsVds = 0;
    double igd = 0, igdVgs = 0, igdVds = 0;
    double id = 0, idVgs = 0, idVds = 0;
    // The parts the reports show: the gate junction conductances and the channel gm and gds (of the
    // normal or inverse mode, as SPICE reports them), and the ionisation current.
    double ggs = 0, ggd = 0, gm = 0, gds = 0;
    double ionisation = 0;
};
CJfetCurrents JfetIntrinsicCurrents(const CJfetParams& params, const CJfetTemperatureValues& values, double area,
                                    double vgs, double vds, double gmin);

// The channel current alone (exposed for the tests): current, d/dvgst and d/dvds for vds ≥ 0.
struct CJfetChannel {
    double id = 0, gm = 0, gds = 0;
};
CJfetChannel JfetChannelCurrent(const CJfetParams& params, const CJfetTemperatureValues& values, double area,
                                double vgst, double vds);
