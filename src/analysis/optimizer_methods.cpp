/*
 * Minimizes a cost over at most kOptMaxVars variables by four methods: Powell's direction sets,
 * Hooke-Jeeves pattern search, Levenberg-Marquardt and differential evolution. The methods meet
 * the circuit through Evaluate, which gives a cost and sets a status; Levenberg-Marquardt also has
 * it fill the array that the member residuals points to. Powell works through LineMinimize, which
 * stores a line in members that BracketMinimum and BrentMinimize then sample through LineFunction.
 * The direction matrix and the starting population must be filled in before their methods run. A
 * stop request is latched in stopRequested and abort, which the loops look at between evaluations.
 */
#include "analysis/optimizer_methods.h"

#include "support/status_codes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <numbers>

// Puts the generator back to a fixed start, so the draws that follow repeat exactly. Differential
// evolution does not call this itself: a run that is to be repeatable needs the call before it.
void COptimizer::SeedRandom()
{
    randomState_ = 1111;
}

// A multiplicative generator: the new state is the old one times 65539, cut to 31 bits. After the
// seed 1111 the state is 72813829 and the draw about 0.0339. An odd state stays odd, so from this
// seed a draw is never 0.
double COptimizer::RandomUniform()
{
    // 32-bit wrap-around, then the sign bit cleared.
    auto state = static_cast<uint32_t>(randomState_) * 65539u;
    state &= 0x7FFFFFFFu;
    randomState_ = static_cast<int32_t>(state);
    // The factor is 2^-31 rounded slightly upwards, so the largest states give a value just above
    // 1. Code that turns a draw into an index must clamp it.
    return randomState_ * 4.656613e-10;
}

// Members lie kOptMaxVars doubles apart whatever nvars is, so member i starts at i * kOptMaxVars.
// Each is evaluated from a local copy, which keeps the population itself unchanged.
void COptimizer::EvaluateAll(double* values, const double* members, int nvars, int count, int& status)
{
    double point[kOptMaxVars];
    for (int i = 0; i < count; ++i) {
        std::copy(members + static_cast<size_t>(i) * kOptMaxVars,
                  members + static_cast<size_t>(i) * kOptMaxVars + nvars, point);
        values[i] = Evaluate(point, status);
    }
}

// Latches a stop: once one of the three sources is seen, both flags are set, and every later call
// returns true without asking BreakRequested again.
bool COptimizer::BreakTest()
{
    if (stopRequested || BreakRequested() || abort) {
        stopRequested = true;
        abort = 1;
        return true;
    }
    return false;
}

// ---- Powell ----

double COptimizer::LineFunction(double t)
{
    // The point at t on the line set by LineMinimize: t = 0 is the origin, t = 1 one whole
    // direction away. The members must be set before the first call. The status is dropped, so the
    // searches go by the returned cost alone.
    double point[kOptMaxVars];
    for (int j = 0; j < lineDimension_; ++j)
        point[j] = lineOrigin_[static_cast<size_t>(j)] + t * lineDirection_[static_cast<size_t>(j)];
    int ignored = 0;
    return Evaluate(point, ignored);
}

// Widens ax, bx, cx downhill until the middle point is no higher than the ends, which is what
// BrentMinimize needs to start. The points stay in order along the line, rising or falling. It
// gives up with the points it has as soon as a value reaches 1e30 in size.
void COptimizer::BracketMinimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc)
{
    constexpr double kGold = 1.618034;
    constexpr double kLimit = 100.0;
    constexpr double kTiny = 1e-20;
    constexpr double kHuge = 1e30;
    const auto huge = [](std::initializer_list<double> values) {
        for (const double v : values)
            if (!(std::fabs(v) < kHuge))
                return true;
        return false;
    };
    fa = LineFunction(ax);
    fb = LineFunction(bx);
    // Makes a to b the downhill direction, so the search has to extend on the far side of b only.
    // From 0 and 1 the first cx is then 2.618, or -1.618 after a swap.
    if (fb > fa) {
        std::swap(ax, bx);
        std::swap(fa, fb);
    }
    cx = bx + kGold * (bx - ax);
    fc = LineFunction(cx);
    while (fb > fc) {
        if (huge({ax, bx, cx, fa, fb, fc}))
            return;
        const double r = (bx - ax) * (fb - fc);
        const double q = (bx - cx) * (fb - fa);
        const double denominator = 2.0 * std::copysign(std::max(std::fabs(q - r), kTiny), q - r);
        // The vertex of the parabola through the three points. For the cost (t - 2)^2 at 0, 1 and
        // 2.618, r is 0.618, q is 4.854 and u comes out as 2. kTiny keeps the division defined
        // when the points lie on a straight line.
        double u = bx - ((bx - cx) * q - (bx - ax) * r) / denominator;
        const double ulim = bx + kLimit * (cx - bx);
        if (huge({r, q, u, ulim}))
            return;
        double fu;
        // The vertex lies between b and c. If it is below c, then b, u, c bracket the minimum; if
        // it is above b, then a, b, u do. Otherwise it was no help and a golden step past c
        // replaces it.
        if ((bx - u) * (u - cx) > 0.0) {
            fu = LineFunction(u);
            if (fu < fc) {
                ax = bx;
                bx = u;
                fa = fb;
                fb = fu;
                return;
            }
            if (fu > fb) {
                cx = u;
                fc = fu;
                return;
            }
            u = cx + kGold * (cx - bx);
            fu = LineFunction(u);
        } else if ((cx - u) * (u - ulim) > 0.0) {
            fu = LineFunction(u);
            if (fu < fc) {
                bx = cx;
                cx = u;
                u = cx + kGold * (cx - bx);
                fb = fc;
                fc = fu;
                fu = LineFunction(u);
            }
        } else if ((u - ulim) * (ulim - cx) >= 0.0) {
            u = ulim;
            fu = LineFunction(u);
        } else {
            u = cx + kGold * (cx - bx);
            fu = LineFunction(u);
        }
        // Drops the oldest point and moves on, so the next round again works with the three latest
        // ones.
        ax = bx;
        bx = cx;
        cx = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
}

// Narrows the bracket a..b around x, the best point so far, while w and v keep the next best ones
// for the parabola. Steps are parabolic where that can be relied on and golden sections otherwise.
// The bracket must come from BracketMinimum, with bx between ax and cx.
double COptimizer::BrentMinimize(double ax, double bx, double cx, double tolerance, double& xmin)
{
    constexpr double kGolden = 0.381966;
    constexpr double kFloor = 1e-10;
    double a = std::min(ax, cx), b = std::max(ax, cx);
    double x = bx, w = bx, v = bx;
    double fx = LineFunction(x);
    double fw = fx, fv = fx;
    double d = 0.0, e = 0.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double xm = 0.5 * (a + b);
        // The tolerance is relative to x; the floor keeps it above zero when the minimum lies at t
        // = 0.
        const double tol1 = tolerance * std::fabs(x) + kFloor;
        const double tol2 = 2.0 * tol1;
        // True once both ends of the bracket are within tol2 of x. With x = 2 and a tolerance of
        // 0.01, tol2 is 0.04, so a bracket from 1.97 to 2.03 ends the search.
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            xmin = x;
            return fx;
        }
        // e is the step before the last one. It starts at 0, so the first round is always a golden
        // section.
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            // The parabola's step p / q is refused unless it is under half the step before last
            // and lands inside the bracket. This forces the steps to shrink; otherwise the larger
            // part of the bracket is cut by the golden fraction.
            if (std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x)) {
                e = x >= xm ? a - x : b - x;
                d = kGolden * e;
            } else {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = std::copysign(tol1, xm - x);
            }
        } else {
            e = x >= xm ? a - x : b - x;
            d = kGolden * e;
        }
        // Never samples closer to x than tol1, where the difference between two costs would be
        // mostly rounding.
        const double u = std::fabs(d) >= tol1 ? x + d : x + std::copysign(tol1, d);
        const double fu = LineFunction(u);
        if (stopRequested)
            break;
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            w = x;
            x = u;
            fv = fw;
            fw = fx;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    // Reached after 100 rounds or on a stop request. The best point so far is still returned, and
    // the flag makes OptimizePowell end instead of starting further sweeps on an unfinished
    // search.
    lineSearchFailed = 1;
    xmin = x;
    return fx;
}

// Moves p to the minimum along xi and replaces xi by the displacement really made: with xi = 2 and
// a minimum at t = 1.5, xi becomes 3 and p grows by 3. OptimizePowell relies on this when it
// stores xi as a new direction.
void COptimizer::LineMinimize(double* p, double* xi, int n, double& fret)
{
    lineDimension_ = n;
    for (int j = 0; j < n; ++j) {
        lineOrigin_[static_cast<size_t>(j)] = p[j];
        lineDirection_[static_cast<size_t>(j)] = xi[j];
    }
    double ax = 0.0, xx = 1.0, bx = 0.0, fa = 0.0, fx = 0.0, fb = 0.0;
    BracketMinimum(ax, xx, bx, fa, fx, fb);
    double xmin = 0.0;
    fret = BrentMinimize(ax, xx, bx, 0.01, xmin);
    for (int j = 0; j < n; ++j) {
        xi[j] *= xmin;
        p[j] += xi[j];
    }
    int ignored = 0;
    // The search may have sampled another point last. Evaluating p again makes the accepted point
    // the latest one evaluated; fret keeps the value from the search.
    Evaluate(p, ignored);
}

// Each sweep minimizes along every column of directions in turn, then decides whether the sweep's
// total move should replace one of them. x holds the current point throughout, so it is usable on
// every return. The method never fills directions itself.
int COptimizer::OptimizePowell(double* x, int n, const COptimizerSettings& settings, int& iterations,
                               bool percentMode)
{
    lineSearchFailed = 0;
    int status = 0;
    double fret = Evaluate(x, status);
    if (status)
        return status;
    double pt[kOptMaxVars], ptt[kOptMaxVars], xit[kOptMaxVars];
    std::copy(x, x + n, pt);
    double previousPercent = -1.0;
    iterations = 1;
    for (;;) {
        const double fp = fret;
        int ibig = 0;
        double del = 0.0;
        for (int k = 0; k < n; ++k) {
            for (int j = 0; j < n; ++j)
                xit[j] = directions[static_cast<size_t>(j)][static_cast<size_t>(k)];
            const double fptt = fret;
            LineMinimize(x, xit, n, fret);
            if (BreakTest())
                return kStatusStoppedByUser;
            // Remembers the direction that changed the cost most in this sweep; it is the
            // candidate for replacement below.
            if (std::fabs(fptt - fret) > del) {
                del = std::fabs(fptt - fret);
                ibig = k;
            }
        }
        // Stops when a whole sweep gains too little: with a tolerance of 0.01, going from 10 to
        // 9.96 gives 0.1996 >= 0.08 and ends the run. While both costs are above 9.99e29 in size
        // the test is left out, since two equal huge values would otherwise pass as convergence.
        if (!(std::fabs(fp) > 9.99e29 && std::fabs(fret) > 9.99e29) &&
            (lineSearchFailed || settings.powellTol * (std::fabs(fp) + std::fabs(fret)) >= 2.0 * std::fabs(fp - fret))) {
            status = 0;
            Evaluate(x, status);
            return status;
        }
        // Mirrors the sweep's start through its end, so a move from 1 to 3 is tried at 5, and
        // keeps the move itself as a possible direction. pt must be updated last, because both
        // values are made from the old one.
        for (int j = 0; j < n; ++j) {
            ptt[j] = 2.0 * x[j] - pt[j];
            xit[j] = x[j] - pt[j];
            pt[j] = x[j];
        }
        const double fptt = Evaluate(ptt, status);
        if (status)
            return status;
        if (BreakTest())
            return kStatusStoppedByUser;
        if (fptt < fp) {
            // A negative t means the sweep's direction is still worth following. With fp = 10,
            // fret = 6, del = 3 and fptt = 5 it is 6 - 75 = -69, so the direction is taken; with
            // fptt = 9 it is 14 - 3 = 11 and the old set stays.
            const double t = 2.0 * (fp - 2.0 * fret + fptt) * std::pow(fp - fret - del, 2) - del * std::pow(fp - fptt, 2);
            if (t < 0.0) {
                LineMinimize(x, xit, n, fret);
                for (int j = 0; j < n; ++j)
                    directions[static_cast<size_t>(j)][static_cast<size_t>(ibig)] = xit[j];
            }
        }
        const double percent = ShowPoint(x);
        if (percentMode &&
            (settings.powellPercentTol > percent || settings.powellRelPercentTol > std::fabs(previousPercent - percent)))
            return 0;
        previousPercent = percent;
        if (++iterations > 100)
            return 0;
    }
}

// ---- Hooke-Jeeves ----

double COptimizer::HookeBestNearby(double* delta, double* point, double minf, int n, int& status)
{
    double z[kOptMaxVars];
    std::copy(point, point + n, z);
    for (int i = 0; i < n && status == 0; ++i) {
        z[i] = point[i] + delta[i];
        double f = Evaluate(z, status);
        if (status)
            break;
        if (f < minf) {
            minf = f;
            continue;
        }
        delta[i] = -delta[i];
        z[i] = point[i] + delta[i];
        f = Evaluate(z, status);
        if (status)
            break;
        if (f < minf)
            minf = f;
        else
            z[i] = point[i];
    }
    std::copy(z, z + n, point);
    return minf;
}

// Explores around the base point xbefore, then keeps jumping on in the direction that helped while
// the cost falls. When nothing helps, all steps shrink by rho, which must lie below 1 for that.
// The result is always taken from xbefore, not from a trial point.
int COptimizer::OptimizeHookeJeeves(int n, const double* start, double* x, const COptimizerSettings& settings,
                                    bool percentMode)
{
    const double rho = settings.hookeRho;
    const double epsilon = settings.hookeEpsilon;
    const int itermax = settings.hookeIterMax;
    double xbefore[kOptMaxVars], newx[kOptMaxVars], delta[kOptMaxVars];
    for (int i = 0; i < n; ++i) {
        newx[i] = xbefore[i] = start[i];
        // Steps are proportional to the start values; a variable starting at 0 would get no step
        // at all, so it takes rho itself.
        delta[i] = std::fabs(start[i] * rho);
        if (delta[i] == 0.0)
            delta[i] = rho;
    }
    double steplength = rho;
    int status = 0;
    double fbefore = Evaluate(newx, status);
    if (status)
        return status;
    using Clock = std::chrono::steady_clock;
    int iters = 0;
    // steplength follows the shrinking of the steps. With rho = 0.5 and epsilon = 0.001 it goes
    // from 0.5 to 0.00098 in nine reductions, and then the loop ends.
    while (iters < itermax && steplength > epsilon) {
        if (status)
            break;
        ++iters;
        auto noted = Clock::now();
        std::copy(xbefore, xbefore + n, newx);
        double newf = HookeBestNearby(delta, newx, fbefore, n, status);
        if (status)
            break;
        bool keep = true;
        while (newf < fbefore && keep) {
            if (BreakTest()) {
                std::copy(xbefore, xbefore + n, x);
                return kStatusStoppedByUser;
            }
            if (settings.hookeTol * (std::fabs(newf) + std::fabs(fbefore)) >= 2.0 * std::fabs(newf - fbefore)) {
                std::copy(xbefore, xbefore + n, x);
                return status;
            }
            // The pattern move: the new point becomes the base and the next trial goes as far
            // again beyond it, from 1 over 1.5 to 2. The signs of delta are turned the same way,
            // so the exploration first tries the side that has just paid off.
            for (int i = 0; i < n; ++i) {
                delta[i] = newx[i] <= xbefore[i] ? -std::fabs(delta[i]) : std::fabs(delta[i]);
                const double old = xbefore[i];
                xbefore[i] = newx[i];
                newx[i] = 2.0 * newx[i] - old;
            }
            ClampToBounds(newx);
            fbefore = newf;
            newf = HookeBestNearby(delta, newx, fbefore, n, status);
            if (status || newf >= fbefore)
                break;
            // Goes on only if some variable is more than half its step away from the base.
            // Otherwise the gain may be nothing but rounding and the jumps could go on without
            // real progress.
            keep = false;
            for (int i = 0; i < n; ++i)
                if (std::fabs(newx[i] - xbefore[i]) > 0.5 * std::fabs(delta[i]))
                    keep = true;
            if (Clock::now() - noted > std::chrono::milliseconds(1000)) {
                noted = Clock::now();
                Tick();
            }
        }
        // The last trial brought no gain over the base, so the next round looks closer around it.
        // delta and steplength must shrink together, as the loop's end is judged by steplength
        // alone.
        if (newf >= fbefore) {
            steplength *= rho;
            for (int i = 0; i < n; ++i)
                delta[i] *= rho;
        }
        if (abort)
            break;
        const double percent = ShowPoint(xbefore);
        if (percentMode && settings.hookePercentTol > percent)
            break;
    }
    std::copy(xbefore, xbefore + n, x);
    return status;
}

// ---- Levenberg-Marquardt ----
// After the published MINPACK routines lmdif, lmpar, qrfac, qrsolv and enorm (J. J. More, B. S.
// Garbow, K. E. Hillstrom, Argonne National Laboratory, 1980; see the README's acknowledgment).

namespace {

// The relative rounding level that the tests below measure against, and the tiny value that stands
// in where a parameter must not be 0.
constexpr double kOptEpsmch = 1.2e-16;
constexpr double kOptDwarf = 1e-38;

// Length of a vector from three sums, for large, middle and small entries. The outer two are kept
// relative to their largest entry, so squaring neither overflows nor vanishes. For 3 and 4 only
// the middle sum is used: 25, giving 5. A result that is infinite or NaN is returned as 0, which
// callers cannot tell from a zero vector.
double OptEnorm(int n, const double* x)
{
    constexpr double kRdwarf = 3.834e-20;
    constexpr double kRgiant = 1.304e19;
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, x1max = 0.0, x3max = 0.0;
    const double agiant = kRgiant / n;
    for (int i = 0; i < n; ++i) {
        const double xabs = std::fabs(x[i]);
        if (xabs > kRdwarf && xabs < agiant) {
            s2 += xabs * xabs;
        } else if (xabs <= kRdwarf) {
            if (xabs > x3max) {
                s3 = 1.0 + s3 * std::pow(x3max / xabs, 2);
                x3max = xabs;
            } else if (xabs != 0.0) {
                s3 += std::pow(xabs / x3max, 2);
            }
        } else if (xabs > x1max) {
            // A new largest entry rescales the sum: after 1e20 with s1 = 1, the entry 2e20 gives 1
            // + 0.25 = 1.25, and 2e20 * sqrt(1.25) is the right length.
            s1 = 1.0 + s1 * std::pow(x1max / xabs, 2);
            x1max = xabs;
        } else {
            s1 += std::pow(xabs / x1max, 2);
        }
    }
    double norm;
    if (s1 != 0.0)
        norm = x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
    else if (s2 != 0.0)
        norm = s2 >= x3max ? std::sqrt(s2 * (1.0 + (x3max / s2) * (x3max * s3))) : std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
    else
        norm = x3max * std::sqrt(s3);
    return std::isfinite(norm) ? norm : 0.0;
}

// QR factorization with column pivoting of the m x n matrix a (column-major, leading dimension lda).
void OptQrfac(int m, int n, double* a, int lda, int* ipvt, double* rdiag, double* acnorm, double* wa)
{
    for (int j = 0; j < n; ++j) {
        acnorm[j] = OptEnorm(m, a + j * lda);
        rdiag[j] = acnorm[j];
        wa[j] = rdiag[j];
        ipvt[j] = j;
    }
    const int minmn = std::min(m, n);
    for (int j = 0; j < minmn; ++j) {
        int kmax = j;
        for (int k = j; k < n; ++k)
            if (rdiag[k] > rdiag[kmax])
                kmax = k;
        // Taking the longest remaining column first pushes dependent columns to the end, where the
        // solvers look for zero diagonals. Only kmax gets its norms back, since place j is given
        // its final value below.
        if (kmax != j) {
            for (int i = 0; i < m; ++i)
                std::swap(a[i + j * lda], a[i + kmax * lda]);
            rdiag[kmax] = rdiag[j];
            wa[kmax] = wa[j];
            std::swap(ipvt[j], ipvt[kmax]);
        }
        double ajnorm = OptEnorm(m - j, a + j + j * lda);
        if (ajnorm == 0.0) {
            rdiag[j] = 0.0;
            continue;
        }
        // Gives ajnorm the sign of the diagonal entry, so adding 1 below cannot cancel. The column
        // (3, 4) becomes (1.6, 0.8) with R's diagonal -5; (-3, 4) becomes (1.6, -0.8) with 5.
        if (a[j + j * lda] < 0.0)
            ajnorm = -ajnorm;
        for (int i = j; i < m; ++i)
            a[i + j * lda] /= ajnorm;
        a[j + j * lda] += 1.0;
        for (int k = j + 1; k < n; ++k) {
            double sum = 0.0;
            for (int i = j; i < m; ++i)
                sum += a[i + j * lda] * a[i + k * lda];
            const double temp = sum / a[j + j * lda];
            for (int i = j; i < m; ++i)
                a[i + k * lda] -= temp * a[i + j * lda];
            // Updates the remaining norm without summing the column again. Once it has fallen to
            // about 5e-8 of its last exact value, rounding dominates and it is computed afresh.
            if (rdiag[k] != 0.0) {
                const double t = a[j + k * lda] / rdiag[k];
                rdiag[k] *= std::sqrt(std::max(0.0, 1.0 - t * t));
                if (0.05 * std::pow(rdiag[k] / wa[k], 2) <= kOptEpsmch) {
                    rdiag[k] = OptEnorm(m - j - 1, a + (j + 1) + k * lda);
                    wa[k] = rdiag[k];
                }
            }
        }
        rdiag[j] = -ajnorm;
    }
}

// Solves the least-squares subproblem with the diagonal d (MINPACK qrsolv).
void OptQrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb, double* x,
            double* sdiag, double* wa)
{
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i)
            r[i + j * ldr] = r[j + i * ldr];
        x[j] = r[j + j * ldr];
        wa[j] = qtb[j];
    }
    for (int j = 0; j < n; ++j) {
        const int l = ipvt[j];
        if (diag[l] != 0.0) {
            for (int k = j; k < n; ++k)
                sdiag[k] = 0.0;
            sdiag[j] = diag[l];
            double qtbpj = 0.0;
            for (int k = j; k < n; ++k) {
                if (sdiag[k] == 0.0)
                    continue;
                double sin, cos;
                // Divides the smaller by the larger so the quotient stays at most 1. For 3 and 4
                // the cotangent is 0.75, sin is 0.8 and cos 0.6, and the diagonal becomes 1.8 +
                // 3.2 = 5.
                if (std::fabs(r[k + k * ldr]) < std::fabs(sdiag[k])) {
                    const double cotan = r[k + k * ldr] / sdiag[k];
                    sin = 0.5 / std::sqrt(0.25 + 0.25 * cotan * cotan);
                    cos = sin * cotan;
                } else {
                    const double tan = sdiag[k] / r[k + k * ldr];
                    cos = 0.5 / std::sqrt(0.25 + 0.25 * tan * tan);
                    sin = cos * tan;
                }
                r[k + k * ldr] = cos * r[k + k * ldr] + sin * sdiag[k];
                const double temp = cos * wa[k] + sin * qtbpj;
                qtbpj = -sin * wa[k] + cos * qtbpj;
                wa[k] = temp;
                for (int i = k + 1; i < n; ++i) {
                    const double t = cos * r[i + k * ldr] + sin * sdiag[i];
                    sdiag[i] = -sin * r[i + k * ldr] + cos * sdiag[i];
                    r[i + k * ldr] = t;
                }
            }
        }
        sdiag[j] = r[j + j * ldr];
        // Puts R's own diagonal back, since OptLmpar solves with the same R repeatedly and the
        // caller still needs it for the predicted reduction.
        r[j + j * ldr] = x[j];
    }
    // From the first zero on the diagonal, the remaining unknowns are set to 0; this gives a
    // solution for dependent columns without dividing by zero.
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        if (sdiag[j] == 0.0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa[j] = 0.0;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        double sum = 0.0;
        for (int i = j + 1; i < nsing; ++i)
            sum += r[i + j * ldr] * wa[i];
        wa[j] = (wa[j] - sum) / sdiag[j];
    }
    // Undoes the column exchanges, so x is in the order of the variables again.
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa[j];
}

// The Levenberg-Marquardt parameter (MINPACK lmpar).
void OptLmpar(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb, double delta,
           double& par, double* x, double* sdiag, double* wa1, double* wa2)
{
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        wa1[j] = qtb[j];
        if (r[j + j * ldr] == 0.0 && nsing == n)
            nsing = j;
        if (nsing < n)
            wa1[j] = 0.0;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        wa1[j] /= r[j + j * ldr];
        const double temp = wa1[j];
        for (int i = 0; i < j; ++i)
            wa1[i] -= r[i + j * ldr] * temp;
    }
    for (int j = 0; j < n; ++j)
        x[ipvt[j]] = wa1[j];
    for (int j = 0; j < n; ++j)
        wa2[j] = diag[j] * x[j];
    double dxnorm = OptEnorm(n, wa2);
    double fp = dxnorm - delta;
    // The undamped step already fits: with delta = 1 a length of 1.08 is accepted and par is 0.
    if (fp <= 0.1 * delta) {
        par = 0.0;
        return;
    }
    // A lower bound above 0 needs a division by every diagonal entry of R, so with dependent
    // columns it stays 0.
    double parl = 0.0;
    if (nsing >= n) {
        for (int j = 0; j < n; ++j) {
            const int l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int i = 0; i < j; ++i)
                sum += r[i + j * ldr] * wa1[i];
            wa1[j] = (wa1[j] - sum) / r[j + j * ldr];
        }
        const double temp = OptEnorm(n, wa1);
        parl = ((fp / delta) / temp) / temp;
    }
    for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        for (int i = 0; i <= j; ++i)
            sum += r[i + j * ldr] * qtb[i];
        wa1[j] = sum / diag[ipvt[j]];
    }
    const double gnorm = OptEnorm(n, wa1);
    double paru = gnorm / delta;
    if (paru == 0.0)
        paru = kOptDwarf / std::min(delta, 0.1);
    par = std::max(par, parl);
    par = std::min(par, paru);
    if (par == 0.0)
        par = gnorm / dxnorm;
    for (int iter = 1;; ++iter) {
        if (par == 0.0)
            par = std::max(kOptDwarf, 0.001 * paru);
        const double temp = std::sqrt(par);
        for (int j = 0; j < n; ++j)
            wa1[j] = temp * diag[j];
        OptQrsolv(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2);
        for (int j = 0; j < n; ++j)
            wa2[j] = diag[j] * x[j];
        dxnorm = OptEnorm(n, wa2);
        const double previous = fp;
        fp = dxnorm - delta;
        if (std::fabs(fp) <= 0.1 * delta || (parl == 0.0 && fp <= previous && previous < 0.0) || iter == 10)
            return;
        for (int j = 0; j < n; ++j) {
            const int l = ipvt[j];
            wa1[j] = diag[l] * (wa2[l] / dxnorm);
        }
        for (int j = 0; j < n; ++j) {
            wa1[j] /= sdiag[j];
            const double t = wa1[j];
            for (int i = j + 1; i < n; ++i)
                wa1[i] -= r[i + j * ldr] * t;
        }
        const double norm = OptEnorm(n, wa1);
        const double parc = ((fp / delta) / norm) / norm;
        // A step that is too long means par is too small, so par becomes the lower bound; a step
        // that is too short makes it the upper one. The correction parc is then applied, but never
        // below the lower bound.
        if (fp > 0.0)
            parl = std::max(parl, par);
        if (fp < 0.0)
            paru = std::min(paru, par);
        par = std::max(parl, par + parc);
    }
}

// Keeps the magnitude within [1e-50, 1e50] with its sign; 0 stays 0.
double OptClampMagnitude(double value)
{
    if (value == 0.0)
        return 0.0;
    return std::copysign(std::clamp(std::fabs(value), 1e-50, 1e50), value);
}

} // namespace

// x must hold kOptMaxVars numbers, not just the variables in use, since all of them are copied.
// The member residuals is set for this one call, so evaluations by other methods do not write into
// fvec.
int COptimizer::LMResiduals(const double* x, double* fvec)
{
    double point[kOptMaxVars];
    std::copy(x, x + kOptMaxVars, point);
    residuals = fvec;
    int status = 0;
    Evaluate(point, status);
    residuals = nullptr;
    return status;
}

// Each round builds a Jacobian by differences, factors it and tries damped steps until one is
// accepted. m must be at least n, as the solvers keep n values in wa4 and n rows in fjac. A failed
// evaluation just ends the run with the last accepted point and the result 0; lack of memory is
// the one status returned.
int COptimizer::OptimizeLevenbergMarquardt(int m, int n, double* x)
{
    std::vector<double> fvec, diag, qtf, fjac, wa1, wa2, wa3, wa4;
    std::vector<int> ipvt;
    try {
        fvec.assign(static_cast<size_t>(m), 0.0);
        diag.assign(static_cast<size_t>(n), 0.0);
        qtf.assign(static_cast<size_t>(n), 0.0);
        fjac.assign(static_cast<size_t>(m) * static_cast<size_t>(n), 0.0);
        wa1.assign(static_cast<size_t>(n), 0.0);
        wa2.assign(static_cast<size_t>(n), 0.0);
        wa3.assign(static_cast<size_t>(n), 0.0);
        wa4.assign(static_cast<size_t>(m), 0.0);
        ipvt.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    constexpr double ftol = 1e-14, xtol = 1e-14, gtol = 1e-14, epsfcn = 1e-14, factor = 100.0;
    // Counts the evaluations for the Jacobian too, so 3 variables get 400. It is tested after a
    // trial step, so a Jacobian under way is always finished.
    const int maxfev = 100 * (n + 1);
    const int ldfjac = m;
    // Every point handed to the residuals holds 100 numbers.
    std::vector<double> xFull(kOptMaxVars, 0.0), trial(kOptMaxVars, 0.0);
    std::copy(x, x + n, xFull.begin());
    int nfev = 1;
    if (LMResiduals(xFull.data(), fvec.data()))
        return 0;
    double fnorm = OptEnorm(m, fvec.data());
    double par = 0.0, delta = 0.0, xnorm = 0.0;
    const double eps = std::sqrt(std::max(epsfcn, kOptEpsmch));
    for (int iter = 1;; ++iter) {
        // The forward-difference Jacobian.
        for (int j = 0; j < n; ++j) {
            const double temp = xFull[static_cast<size_t>(j)];
            // The step is 1e-7 of the value: 5 is moved by 5e-7, and a variable at 0 by 1e-7
            // outright.
            double h = eps * std::fabs(temp);
            if (h == 0.0)
                h = eps;
            xFull[static_cast<size_t>(j)] = temp + h;
            const int status = LMResiduals(xFull.data(), wa4.data());
            ++nfev;
            // Restored before the status is looked at, because the exit at done copies xFull into
            // x.
            xFull[static_cast<size_t>(j)] = temp;
            if (status)
                goto done;
            for (int i = 0; i < m; ++i)
                fjac[static_cast<size_t>(i + j * ldfjac)] = (wa4[static_cast<size_t>(i)] - fvec[static_cast<size_t>(i)]) / h;
        }
        OptQrfac(m, n, fjac.data(), ldfjac, ipvt.data(), wa1.data(), wa2.data(), wa3.data());
        // The first Jacobian sets the scale of each variable, with 1 for one that has no effect,
        // and the first step limit of 100 times the scaled length of x.
        if (iter == 1) {
            for (int j = 0; j < n; ++j)
                diag[static_cast<size_t>(j)] = wa2[static_cast<size_t>(j)] == 0.0 ? 1.0 : wa2[static_cast<size_t>(j)];
            for (int j = 0; j < n; ++j)
                wa3[static_cast<size_t>(j)] = diag[static_cast<size_t>(j)] * xFull[static_cast<size_t>(j)];
            xnorm = OptEnorm(n, wa3.data());
            delta = factor * xnorm;
            if (delta == 0.0)
                delta = factor;
        }
        // Q transposed times fvec into qtf.
        for (int i = 0; i < m; ++i)
            wa4[static_cast<size_t>(i)] = fvec[static_cast<size_t>(i)];
        // Applies the stored reflections to the residuals. A diagonal entry of the reflection
        // vector is needed up to this point; R's diagonal from wa1 then takes its place, which
        // OptLmpar expects.
        for (int j = 0; j < std::min(m, n); ++j) {
            const double ajj = fjac[static_cast<size_t>(j + j * ldfjac)];
            if (ajj != 0.0) {
                double sum = 0.0;
                for (int i = j; i < m; ++i)
                    sum += fjac[static_cast<size_t>(i + j * ldfjac)] * wa4[static_cast<size_t>(i)];
                const double temp = -sum / ajj;
                for (int i = j; i < m; ++i)
                    wa4[static_cast<size_t>(i)] += fjac[static_cast<size_t>(i + j * ldfjac)] * temp;
            }
            fjac[static_cast<size_t>(j + j * ldfjac)] = wa1[static_cast<size_t>(j)];
            qtf[static_cast<size_t>(j)] = wa4[static_cast<size_t>(j)];
        }
        // The scaled gradient's norm.
        double gnorm = 0.0;
        if (fnorm != 0.0)
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[static_cast<size_t>(j)];
                if (wa2[static_cast<size_t>(l)] == 0.0)
                    continue;
                double sum = 0.0;
                for (int i = 0; i <= j; ++i)
                    sum += fjac[static_cast<size_t>(i + j * ldfjac)] * (qtf[static_cast<size_t>(i)] / fnorm);
                gnorm = std::max(gnorm, std::fabs(sum / wa2[static_cast<size_t>(l)]));
            }
        if (gnorm <= gtol)
            goto done;
        // The scales only ever grow. This has to come before the call of OptLmpar, which
        // overwrites the column norms in wa2.
        for (int j = 0; j < n; ++j)
            diag[static_cast<size_t>(j)] = std::max(diag[static_cast<size_t>(j)], wa2[static_cast<size_t>(j)]);
        for (;;) {
            OptLmpar(n, fjac.data(), ldfjac, ipvt.data(), diag.data(), qtf.data(), delta, par, wa1.data(),
                  wa2.data(), wa3.data(), wa4.data());
            // OptLmpar solves for the residuals themselves, so the step that reduces them has the
            // opposite sign.
            for (int j = 0; j < n; ++j) {
                wa1[static_cast<size_t>(j)] = -wa1[static_cast<size_t>(j)];
                trial[static_cast<size_t>(j)] = xFull[static_cast<size_t>(j)] + wa1[static_cast<size_t>(j)];
                wa3[static_cast<size_t>(j)] = diag[static_cast<size_t>(j)] * wa1[static_cast<size_t>(j)];
            }
            const double pnorm = OptEnorm(n, wa3.data());
            if (iter == 1)
                delta = std::min(delta, pnorm);
            const int status = LMResiduals(trial.data(), wa4.data());
            ++nfev;
            if (status)
                goto done;
            const double fnorm1 = OptEnorm(m, wa4.data());
            // The relative drop of the squared norm: from 10 to 8 it is 1 - 0.64 = 0.36. A norm
            // ten times as large or worse counts as -1 without being squared.
            double actred = -1.0;
            if (0.1 * fnorm1 < fnorm)
                actred = 1.0 - std::pow(fnorm1 / fnorm, 2);
            // R times the step in pivot order: the change of the residuals that the linear model
            // predicts.
            for (int j = 0; j < n; ++j) {
                wa3[static_cast<size_t>(j)] = 0.0;
                const int l = ipvt[static_cast<size_t>(j)];
                const double temp = wa1[static_cast<size_t>(l)];
                for (int i = 0; i <= j; ++i)
                    wa3[static_cast<size_t>(i)] += fjac[static_cast<size_t>(i + j * ldfjac)] * temp;
            }
            double prered, dirder;
            {
                const double temp1 = OptClampMagnitude(OptEnorm(n, wa3.data()) / fnorm);
                const double temp2 = OptClampMagnitude(std::sqrt(par) * pnorm / fnorm);
                prered = temp1 * temp1 + temp2 * temp2 / 0.5;
                dirder = -(temp1 * temp1 + temp2 * temp2);
                if (!std::isfinite(prered) || !std::isfinite(dirder)) {
                    const bool tiny = std::fabs(temp1) < 1e-100;
                    prered = tiny ? 1e-100 : 1e50;
                    dirder = tiny ? -1e-100 : -1e50;
                }
            }
            // Compares the real gain with the predicted one. Up to 0.25 the step limit shrinks by
            // a factor from 0.1 to 0.5; from 0.75, or with an undamped step, it becomes twice the
            // step just made. A gain of 0.36 against a predicted 0.4 gives 0.9 and widens it.
            const double ratio = prered != 0.0 ? actred / prered : 0.0;
            if (ratio <= 0.25) {
                double temp = actred >= 0.0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
                if (0.1 * fnorm1 >= fnorm || temp < 0.1)
                    temp = 0.1;
                delta = temp * std::min(delta, pnorm / 0.1);
                par /= temp;
            } else if (par == 0.0 || ratio >= 0.75) {
                delta = pnorm / 0.5;
                par *= 0.5;
            }
            // Even a small real gain is accepted. x changes only here and at the end, so it never
            // shows a rejected trial. The swap makes the trial's residuals the current ones
            // without copying.
            if (ratio >= 1e-4) {
                for (int j = 0; j < n; ++j) {
                    xFull[static_cast<size_t>(j)] = trial[static_cast<size_t>(j)];
                    wa2[static_cast<size_t>(j)] = diag[static_cast<size_t>(j)] * xFull[static_cast<size_t>(j)];
                }
                fvec.swap(wa4);
                wa4.resize(static_cast<size_t>(m));
                xnorm = OptEnorm(n, wa2.data());
                fnorm = fnorm1;
                std::copy(xFull.begin(), xFull.begin() + n, x);
                ShowPoint(x);
            }
            if ((std::fabs(actred) <= ftol && prered <= ftol && 0.5 * ratio <= 1.0) || delta <= xtol * xnorm)
                goto done;
            if (nfev >= maxfev)
                goto done;
            if ((std::fabs(actred) <= kOptEpsmch && prered <= kOptEpsmch && 0.5 * ratio <= 1.0) ||
                delta <= kOptEpsmch * xnorm || gnorm <= kOptEpsmch)
                goto done;
            // After a rejected step the same Jacobian is used again with the smaller limit; an
            // accepted one calls for a new Jacobian.
            if (ratio >= 1e-4)
                break;
        }
    }
done:
    std::copy(xFull.begin(), xFull.begin() + n, x);
    return 0;
}

// ---- Differential Evolution ----

int COptimizer::OptimizeDifferentialEvolution(int n, double* x, std::vector<double>& population,
                                              const COptimizerSettings& settings)
{
    const int np = settings.deMultiplier * n;
    std::vector<double> next, candidates, costs, candidateCosts;
    try {
        next.assign(population.size(), 0.0);
        candidates.assign(population.size(), 0.0);
        costs.assign(static_cast<size_t>(np), 0.0);
        candidateCosts.assign(static_cast<size_t>(np), 0.0);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    const double cr = settings.dePCros;
    const double f = settings.deFact;
    // A draw of u at or above 1 would name the member or variable one past the end.
    const auto index = [](double u, int count) { return std::min(static_cast<int>(u * count), count - 1); };
    const auto member = [](std::vector<double>& pool, int i) { return pool.data() + static_cast<size_t>(i) * kOptMaxVars; };
    double previousBest = 1e30;
    int status = 0;
    int poll = 0;
    for (int k = 1; settings.deMaxIter >= 1 && settings.deMaxIter >= k; ++k) {
        EvaluateAll(costs.data(), population.data(), n, np, status);
        const int best = static_cast<int>(std::min_element(costs.begin(), costs.end()) - costs.begin());
        const double bestCost = costs[static_cast<size_t>(best)];
        for (int i = 0; i < np; ++i) {
            double* xi = member(population, i);
            // The next generation starts as a copy of this one, so a member whose candidate loses,
            // or is not compared after a stop, survives the swap.
            std::copy(xi, xi + kOptMaxVars, member(next, i));
            // Three different donors, none of them member i. 0 marks a place not yet filled, so
            // member 0 is never a donor and all three are drawn again if one fails. At least 5
            // members are needed for the loop to end for every i.
            int r[3] = {0, 0, 0};
            while (r[0] == 0 || r[1] == 0 || r[2] == 0) {
                r[0] = r[1] = r[2] = 0;
                int d = index(RandomUniform(), np);
                if (d != i)
                    r[0] = d;
                d = index(RandomUniform(), np);
                if (d != i && d != r[0])
                    r[1] = d;
                d = index(RandomUniform(), np);
                if (d != i && d != r[0] && d != r[1])
                    r[2] = d;
            }
            const double* x0 = member(population, r[0]);
            const double* x1 = member(population, r[1]);
            const double* x2 = member(population, r[2]);
            double* v = member(candidates, i);
            // Variables that the crossover below does not reach keep the member's own values.
            std::copy(xi, xi + kOptMaxVars, v);
            if (RandomUniform() > 0.5) {
                if (cr >= RandomUniform()) {
                    const double u3 = RandomUniform();
                    const double u4 = RandomUniform();
                    // Turns two uniform draws into one normally distributed factor, shared by all
                    // variables of the candidate.
                    const double normal = std::sqrt(-2.0 * std::log(u3)) * std::cos(2.0 * std::numbers::pi * u4);
                    for (int j = 0; j < n; ++j)
                        v[j] = xi[j] + normal * (x0[j] + x1[j] - 2.0 * xi[j]);
                } else {
                    for (int j = 0; j < n; ++j)
                        v[j] = xi[j] + x0[j] - x1[j];
                }
            } else {
                // Changes a run of neighbouring variables from a random start, wrapping at the
                // end: with n = 3 and start 2 the order is 2, 0, 1. At least one is changed, and
                // the run goes on while the draws are not below cr.
                const int start = index(RandomUniform(), n);
                int p = start;
                for (;;) {
                    v[p] = x0[p] + f * (x1[p] - x2[p]);
                    p = (p + 1) % n;
                    if (p == start || RandomUniform() < cr)
                        break;
                }
            }
        }
        EvaluateAll(candidateCosts.data(), candidates.data(), n, np, status);
        for (int i = 0; i < np; ++i) {
            if (costs[static_cast<size_t>(i)] > candidateCosts[static_cast<size_t>(i)]) {
                std::copy(member(candidates, i), member(candidates, i) + kOptMaxVars, member(next, i));
                costs[static_cast<size_t>(i)] = candidateCosts[static_cast<size_t>(i)];
            }
            // Asks for a stop at every tenth comparison, counted on across generations, or at once
            // when one is already noted.
            if (++poll >= 10 || stopRequested) {
                poll = 0;
                // The members not selected keep their old values (copied into the next generation).
                if (BreakTest()) {
                    status = kStatusStoppedByUser;
                    break;
                }
            }
        }
        population.swap(next);
        // best was found before the selection, but its place can only have been taken by a cheaper
        // candidate, so x costs no more than bestCost.
        std::copy(member(population, best), member(population, best) + n, x);
        ShowPoint(x);
        // From generation deIPrint on, the run ends when the best cost moves by less than 1e-8
        // between generations. The first comparison is against 1e30, so it does not end the run
        // for costs of ordinary size.
        if (k >= settings.deIPrint) {
            if (std::fabs(bestCost - previousBest) < 1e-8)
                break;
            previousBest = bestCost;
        }
        if (abort)
            break;
    }
    return status;
}
