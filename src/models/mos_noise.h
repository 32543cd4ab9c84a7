// The noise sources of one MOSFET, shared by the MOSFET families of levels 1 to 3, BSIM1 and BSIM2:
// the thermal noise of the four series resistances, the channel's thermal noise and its flicker
// noise by the noise-equation selector NLEV (SPICE3's MOSFET noise, with NLEV choosing the flicker
// form):
//   resistances  (D, D'), (G, G'), (S, S'), (B, B'): √(4kT·g)
//   channel      (D', S'): √P, P the family's channel thermal power (8kT/3·|gm| as a rule)
//   flicker      (D', S'): √(KF/(Cox·E)·X/Y) with, by NLEV, 0: E = Leff², X = |Id|^AF, Y = f;
//                1: E = Weff·Leff, X = |Id|^AF, Y = f; 2 and 3: E = Weff·Leff, X = gm², Y = f^AF;
//                no flicker noise for another selector or without Cox.
#pragma once

struct CNoiseSources;

struct CMosNoiseInputs {
    int drain = 0, gate = 0, source = 0, bulk = 0;
    int drainPrime = 0, gatePrime = 0, sourcePrime = 0, bulkPrime = 0;
    double drainConductance = 0, gateConductance = 0, sourceConductance = 0, bulkConductance = 0;
    double kelvin = 300.15;
    int selector = 2;            // NLEV (2 when the model does not give it)
    double thermalPower = 0;     // P of the channel's thermal noise
    double kf = 0, af = 1;
    double cox = 0;              // oxide capacitance per area of the family's Cox unit
    double leff = 0, weff = 0;
    double gm = 0, id = 0;
};

// Adds the six entries of one device to the point's table at the frequency.
void AddMosNoiseSources(CNoiseSources& table, const CMosNoiseInputs& in, double frequency);
