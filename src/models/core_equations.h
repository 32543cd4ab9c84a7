// The Jiles-Atherton model of a ferromagnetic core with hysteresis.
//
// D. C. Jiles and D. L. Atherton, "Theory of ferromagnetic hysteresis", J. Magn. Magn. Mater. 61
// (1986) 48-60, and J. Appl. Phys. 55 (1984) 2115: the magnetisation M splits into an irreversible
// part (domain-wall pinning) and a reversible part (wall bending). Our models have no mean-field
// coupling (the CORE model gives MS, A, C and K only), so the field the domains see is the core's
// own field HI:
//
//   anhysteretic    MAN(HI) = MS·L(HI/A),        L(x) = coth(x) − 1/x   (Langevin)
//   susceptibility  dM/dHI  = (MAN − M)/(δ·K) + C·dMAN/dHI,   δ = sign of the change of the field;
//                   the first term only while δ·(MAN − M) > 0 (pinning never drives M away from
//                   the anhysteretic curve)
//
// A core of path length PATH with an air gap GAP carries the applied field H = Σ N·I / PATH. The
// gap's field is B/µ0 (B is continuous across it), so Σ N·I = HI·PATH + M·GAP and the core's field
// is HI = H − M·GAP/PATH; the flux density is B = µ0·(HI + M) = µ0·(H + (1 − GAP/PATH)·M).
//
// The state moves only from the last accepted point: from (HL, ML) to the present applied field H
// the equation is integrated in H with equal fourth-order Runge-Kutta sub-steps, no longer than a
// tenth of the smaller of A and K (up to 20000 of them) and never longer than K (up to 1e6), in
// forward-mode derivative arithmetic, so that dM/dH of the result is the exact derivative of the
// computed M (the Newton Jacobian of the windings).
#pragma once

// What the core's load and the model check take of the CORE model, in SI units.
struct CJilesAthertonParams {
    double ms = 4e5;         // saturation magnetisation (A/m)
    double a = 25.0;         // shape parameter of the anhysteretic curve (A/m)
    double k = 25.0;         // domain-wall pinning constant (A/m)
    double c = 1e-3;         // domain-wall flexing constant (reversible fraction)
    double gapRatio = 0.0;   // GAP/PATH
};

// The last accepted state the integration starts from.
struct CCoreHistory {
    double h = 0.0;          // applied field HL (A/m)
    double m = 0.0;          // magnetisation ML (A/m)
    double direction = 1.0;  // δ of the last motion (+1 or −1), for a point that did not move
};

// The state at an applied field.
struct CCorePoint {
    double h = 0.0;          // applied field (A/m)
    double m = 0.0;          // magnetisation (A/m)
    double hi = 0.0;         // the core's own field HI = H − M·GAP/PATH
    double man = 0.0;        // MAN(HI)
    double dmdh = 0.0;       // dM/dH (by the applied field)
    double dbdh = 0.0;       // dB/dH = µ0·(1 + (1 − GAP/PATH)·dM/dH)  (H/m)
    double b = 0.0;          // B (tesla)
    double direction = 1.0;  // δ used
};

// The Langevin function L(x) and its first and second derivatives, accurate for every x.
struct CLangevin {
    double value;
    double slope;
    double curvature;
};
CLangevin Langevin(double x);

// The state at the applied field h, reached from the history. The number of sub-steps follows the
// distance.
CCorePoint AdvanceCore(const CJilesAthertonParams& params, const CCoreHistory& from, double h);

// The state at rest at the history's point (its susceptibility in the history's direction).
CCorePoint CoreAt(const CJilesAthertonParams& params, const CCoreHistory& at);

inline constexpr double kMu0 = 1.2566370614359173e-6;   // 4π·1e-7 H/m
