// The optimizer's four methods over a vector of at most 100 real numbers: Powell's direction set
// with Brent's line search, the Hooke-Jeeves pattern search, Levenberg-Marquardt (the MINPACK
// lmdif formulation, forward-difference Jacobian) and Differential Evolution. They learn the worth
// of a point only through the operations of COptimizer, which the run implements (one analysis
// run per evaluation).
#pragma once
#include "analysis/optimizer_setup.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int kOptMaxVars = 100;
// A point outside a parameter's range or one a constraint rejects.
constexpr double kOptRejected = 1e30;

class COptimizer {
public:
    virtual ~COptimizer() = default;
    // The objective at x (one analysis run); status: out.
    virtual double Evaluate(double* x, int& status) = 0;
    // Evaluates count points stored with a stride of 100 numbers (the first nvars used).
    void EvaluateAll(double* values, const double* members, int nvars, int count, int& status);
    // Moves each component into its parameter's range; whether any moved.
    virtual bool ClampToBounds(double* x) = 0;
    // Shows x as the latest progress point; the percent error of the latest evaluation.
    virtual double ShowPoint(const double* x) = 0;
    virtual void Tick() {}
    // The user asked to stop (Escape).
    virtual bool BreakRequested() { return false; }

    int OptimizePowell(double* x, int n, const COptimizerSettings& settings, int& iterations, bool percentMode);
    int OptimizeHookeJeeves(int n, const double* start, double* x, const COptimizerSettings& settings,
                            bool percentMode);
    int OptimizeLevenbergMarquardt(int m, int n, double* x);
    int OptimizeDifferentialEvolution(int n, double* x, std::vector<double>& population,
                                      const COptimizerSettings& settings);

    // The generator of Differential Evolution: state x 65539, sign bit cleared, x 4.656613e-10.
    // Each Differential Evolution entry seeds it, so a set-up gives the same points every run.
    void SeedRandom();
    double RandomUniform();

    int abort = 0;
    int lineSearchFailed = 0;
    bool stopRequested = false;   // a failed analysis or a break: the methods end at their next test
    // Powell's direction set: element (i, k) is component i of direction k.
    std::vector<std::array<double, kOptMaxVars>> directions =
        std::vector<std::array<double, kOptMaxVars>>(kOptMaxVars);
    double* residuals = nullptr;   // while set, Evaluate writes one residual per goal

private:
    bool BreakTest();
    void LineMinimize(double* p, double* xi, int n, double& fret);
    void BracketMinimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc);
    double BrentMinimize(double ax, double bx, double cx, double tolerance, double& xmin);
    double LineFunction(double t);
    double HookeBestNearby(double* delta, double* point, double minf, int n, int& status);
    int LMResiduals(const double* x, double* fvec);

    int lineDimension_ = 0;
    std::array<double, kOptMaxVars> lineOrigin_{};
    std::array<double, kOptMaxVars> lineDirection_{};
    int32_t randomState_ = 1111;
};
