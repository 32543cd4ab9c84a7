// The lossy transmission line's responses, for the time loop (convolution) and the AC stamps.
//
// A line of length LEN with R, L, G, C per unit length, port currents i1, i2 flowing into its +
// terminals and port voltages v1, v2, obeys at every port (wave form of the telegrapher's line)
//     Y0·v1 - i1 = P·(Y0·v2 + i2)        and the same with the ports exchanged,
// with the characteristic admittance Y0(s) = sqrt((G + sC)/(R + sL)) and the propagation factor
// P(s) = exp(-LEN·sqrt((R + sL)(G + sC))). In the time domain the products become convolutions with
// three kernels: Y0, P and Y0·P ("transfer"). We keep each kernel as its ramp response
// Ramp(t) = inverse Laplace of K(s)/s², so that the response to a port quantity that is linear
// between the accepted time points is a sum of differences of ramps (exact for such inputs).
//
// Cases, after the lossy-line convolution method of J. S. Roychowdhury and D. O. Pederson,
// "Efficient transient simulation of lossy interconnect", DAC 1991:
//  - RLC (G = 0): with a = R/(2L), T = LEN·sqrt(LC) and Yinf = sqrt(C/L)
//      Y0: Yinf·[δ(t) + a·e^(-at)·(I1(at) - I0(at))]
//      P:  e^(-aT)·δ(t - T) + aT·e^(-at)·I1(a·u)/u,                       u = sqrt(t² - T²), t > T
//      Y0·P: Yinf·[e^(-aT)·δ(t - T) + a·e^(-at)·(t·I1(a·u)/u - I0(a·u))],  t > T
//    (I0, I1 the modified Bessel functions); the smooth tails are integrated once into tables.
//  - RC (L = G = 0): with k = LEN·sqrt(RC), closed forms from the diffusion line's responses
//    sqrt(s), exp(-k·sqrt(s)) and sqrt(s)·exp(-k·sqrt(s)).
//  - LC (R = G = 0): the lossless delay T with the real admittance Yinf.
//  - RG (L = C = 0): no memory; the line is its exact resistive two-port (LtraRgCoefficients).
// The same RG two-port, evaluated with the line's R and G, is the line at DC.
#pragma once
#include <cstdint>
#include <vector>

// The special case of a line, by the per-length values that are not zero.
enum class LtraCase : int32_t {
    kUnsupported = 0,   // RLCG, RL, GL, GC and the other combinations
    kRlc = 37,
    kRc = 38,
    kRg = 39,
    kLc = 40,
};

struct LtraLineValues {
    double r = 0.0;
    double l = 0.0;
    double g = 0.0;
    double c = 0.0;
    double len = 0.0;
};

LtraCase ClassifyLossyLine(const LtraLineValues& line);

// The resistive two-port of a line without reactance (and of every line at DC), with the current
// i2 into port 2:  v1 = ch·v2 - a·i2,  i1 = b·v2 - ch·i2.
struct LtraRgTwoPort {
    double ch = 1.0;
    double sh = 0.0;
    double a = 0.0;   // sqrt(R/G)·sh, R·LEN when G is at most 1e-10
    double b = 0.0;   // sqrt(G/R)·sh, G·LEN when R is at most 1e-10
};
LtraRgTwoPort LtraRgCoefficients(const LtraLineValues& line);

// Exponentially scaled modified Bessel functions of the first kind, x >= 0: e^(-x)·I0(x),
// e^(-x)·I1(x), and e^(-x)·(I0(x) - I1(x)) without the loss of digits of the difference.
double ScaledBesselI0(double x);
double ScaledBesselI1(double x);
double ScaledBesselI0MinusI1(double x);

// The three convolution kernels of a line of the RLC, RC or LC case.
enum LtraKernel : int {
    kLtraAdmittance = 0,    // Y0
    kLtraPropagation = 1,   // P
    kLtraTransfer = 2,      // Y0·P
};

class LtraResponses {
public:
    LtraResponses() = default;
    LtraResponses(const LtraLineValues& line, LtraCase lineCase);

    // The ramp response of the kernel at t (0 for t <= 0). The RLC tables grow as later times are
    // asked for.
    double Ramp(int kernel, double t);
    // The kernel's value at DC, K(0): the response to a port quantity that was constant before
    // the first time point.
    double DcGain(int kernel) const { return dcGain_[kernel]; }
    // The delay of the line (0 for the RC line).
    double Delay() const { return delay_; }
    // The admittance Yinf of the lossless part (sqrt(C/L)); for the RC line sqrt(C/R).
    double Admittance() const { return admittance_; }

private:
    // A smooth kernel tail h on [start, ∞), kept as its first and second integrals H1, H2 from
    // start at nodes spaced by max(first step, a fiftieth of the distance from start); between
    // nodes H2 is the cubic through the end values and slopes (H2' = H1).
    struct Tail {
        int kernel = 0;
        double start = 0.0;
        double firstStep = 0.0;
        std::vector<double> at;
        std::vector<double> h1;
        std::vector<double> h2;
    };
    double TailValue(int kernel, double t) const;
    void Extend(Tail& tail, double until) const;
    double TailRamp(Tail& tail, double t) const;

    LtraCase case_ = LtraCase::kUnsupported;
    double alpha_ = 0.0;        // R/(2L)
    double delay_ = 0.0;        // T
    double admittance_ = 0.0;   // Yinf
    double diffusion_ = 0.0;    // k = LEN·sqrt(RC) of the RC line
    double dcGain_[3] = {0.0, 0.0, 0.0};
    Tail tails_[3];
};
