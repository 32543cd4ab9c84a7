// Compares the Jacobian that a run's device families stamp with central differences of the
// currents they load, through the matrix alone, so one check serves every family.
//
// A load at the unknowns x leaves the linearised system G(x)·y = rhs(x). Its residual at y = x,
//     f(x) = G(x)·x − rhs(x),
// is the sum of the currents (and branch equations) the devices load at x: a family that stamps
// g·(y − x0) + i(x0) gives back i(x) there. So column j of G(x) must equal
//     (f(x + h·e_j) − f(x − h·e_j)) / 2h
// for every family whatever its model, up to the differencing error. The check runs in whatever
// mode the run is in (DC, or transient with the charge history of the last accepted point).
#pragma once
#include "engine/matrix_setup.h"
#include "solver/sparse_matrix.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace jacobian {

// One load of the run: G and rhs over the unknowns 1..n (index 0 is ground and stays zero).
struct CLinearised {
    int n = 0;
    std::vector<double> g;     // (n + 1) × (n + 1), row major
    std::vector<double> rhs;   // n + 1

    double G(int row, int col) const { return g[static_cast<size_t>(row * (n + 1) + col)]; }
    // Row i of G·x − rhs.
    double Residual(int i, const std::vector<double>& x) const
    {
        double sum = -rhs[static_cast<size_t>(i)];
        for (int k = 1; k <= n; ++k)
            sum += G(i, k) * x[static_cast<size_t>(k)];
        return sum;
    }
    // The magnitude of the terms that make up that row: what its rounding error is relative to.
    double Magnitude(int i, const std::vector<double>& x) const
    {
        double sum = std::fabs(rhs[static_cast<size_t>(i)]);
        for (int k = 1; k <= n; ++k)
            sum += std::fabs(G(i, k) * x[static_cast<size_t>(k)]);
        return sum;
    }
};

// Whether two loads stamped the same system, entry by entry within the relative tolerance (a
// bypassed load against the evaluation it repeats).
inline std::string SystemDifference(const CLinearised& expected, const CLinearised& actual,
                                    double relative)
{
    if (expected.g.size() != actual.g.size() || expected.rhs.size() != actual.rhs.size())
        return "the systems differ in size";
    std::ostringstream out;
    auto compare = [&](const std::vector<double>& a, const std::vector<double>& b,
                       const char* what) {
        for (size_t i = 0; i < a.size(); ++i)
            if (std::fabs(b[i] - a[i]) > relative * std::fabs(a[i]) + 1e-20)
                out << what << " " << i << ": " << b[i] << " against " << a[i] << "\n";
    };
    compare(expected.g, actual.g, "matrix entry");
    compare(expected.rhs, actual.rhs, "right-hand side");
    return out.str();
}

struct CMismatch {
    int row = 0;
    int col = 0;
    double stamped = 0.0;
    double differenced = 0.0;
};

// Steps and tolerances. The differences step node voltages by 1 µV and branch currents by 1 nA:
// for an exponential junction at Vt = 26 mV the central difference is then exact to
// (h/Vt)²/6 ≈ 3e-10 relative, far below kRelative. An entry passes when
//     |G − D| ≤ kRelative·max(|G|, |D|) + kRowShare·max|G(row, :)|
//               + kRounding·ε·max(row magnitude at x ± h)/h + kFloor,
// the second term an error too small beside the row's largest entry to change a Newton step, the
// third the rounding of the residual rows that the difference divides by 2h.
constexpr double kVoltageStep = 1e-6;
constexpr double kCurrentStep = 1e-9;
constexpr double kRelative = 1e-5;
constexpr double kRowShare = 1e-7;
constexpr double kRounding = 32.0;
constexpr double kFloor = 1e-15;

// The accepted point where the checks of a transient run look: the third after time 0, when the
// charges have a history of their own. Reached(time) is true at that point only.
struct CThirdPointAfterStart {
    int points = 0;
    bool checked = false;
    bool Reached(double time)
    {
        if (checked || time <= 0.0 || ++points < 3)
            return false;
        checked = true;
        return true;
    }
};

// A test that loads a run's devices at an accepted point on its own terms sets the iteration mode
// and the bypass; this puts them and the non-convergence count back as they were when it ends.
class CIterationSettingsKept {
public:
    explicit CIterationSettingsKept(CThread& run)
        : run_(run), mode_(run.iterationMode), bypass_(run.newton.bypass),
          count_(run.newton.nonConvergenceCount)
    {
    }
    ~CIterationSettingsKept()
    {
        run_.iterationMode = mode_;
        run_.newton.bypass = bypass_;
        run_.newton.nonConvergenceCount = count_;
    }
    CIterationSettingsKept(const CIterationSettingsKept&) = delete;
    CIterationSettingsKept& operator=(const CIterationSettingsKept&) = delete;

private:
    CThread& run_;
    int32_t mode_, bypass_, count_;
};

class CJacobianProbe {
public:
    // Reads where the run's reserved elements lie. Call after the matrix is set up and (when it
    // has been) factored: the probe itself never factors, so the places stay valid.
    explicit CJacobianProbe(CThread& run) : run_(run), n_(run.engine.setUp.matrixSize)
    {
        CSparseMatrix* matrix = ActiveMatrix(run);
        const CElementList* elements = run.engine.setUp.activeElements;
        if (!matrix || !elements)
            return;
        for (double* value : elements->Items()) {
            if (matrix->IsDiscard(value))
                continue;
            // A reserved value is the last member of its element record (solver/sparse_matrix.h).
            const auto* element = reinterpret_cast<const CSparseElement*>(reinterpret_cast<const char*>(value) -
                                                                          offsetof(CSparseElement, real));
            cells_.push_back({value, matrix->ExternalRowOf(element->row), matrix->ExternalColOf(element->col)});
        }
        std::sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.value < b.value; });
        cells_.erase(std::unique(cells_.begin(), cells_.end(),
                                 [](const Cell& a, const Cell& b) { return a.value == b.value; }),
                     cells_.end());
    }

    int Unknowns() const { return n_; }

    // Loads every family at x (entries 1..n) and reads the system.
    int Load(const std::vector<double>& x, CLinearised& out)
    {
        std::copy(x.begin() + 1, x.begin() + n_ + 1, run_.realSolution + 1);
        run_.engine.setUp.loadFlag = 1;
        if (const int status = Devices(run_))
            return status;
        out.n = n_;
        out.g.assign(static_cast<size_t>((n_ + 1) * (n_ + 1)), 0.0);
        for (const Cell& cell : cells_)
            out.g[static_cast<size_t>(cell.row * (n_ + 1) + cell.col)] = *cell.value;
        const std::vector<double>& rhs = run_.engine.setUp.rhs;
        out.rhs.assign(rhs.begin(), rhs.begin() + n_ + 1);
        out.rhs[0] = 0.0;
        return kStatusOk;
    }

    // Every entry of G at the present solution that its differences contradict; the run is loaded
    // at the present solution again afterwards.
    // relative: the entry's share of the tolerance (kRelative unless a case asks for more).
    int Check(std::vector<CMismatch>& mismatches, double relative = kRelative)
    {
        const std::vector<double> x(run_.realSolution, run_.realSolution + n_ + 1);
        CLinearised at, plus, minus;
        if (const int status = Load(x, at))
            return status;
        std::vector<double> rowLargest(static_cast<size_t>(n_ + 1), 0.0);
        for (int i = 1; i <= n_; ++i)
            for (int k = 1; k <= n_; ++k)
                rowLargest[static_cast<size_t>(i)] = std::max(rowLargest[static_cast<size_t>(i)], std::fabs(at.G(i, k)));
        const int nodes = run_.AnalogNodeCount();
        for (int j = 1; j <= n_; ++j) {
            const double h = j <= nodes ? kVoltageStep : kCurrentStep;
            std::vector<double> xp = x, xm = x;
            xp[static_cast<size_t>(j)] += h;
            xm[static_cast<size_t>(j)] -= h;
            if (const int status = Load(xp, plus))
                return status;
            if (const int status = Load(xm, minus))
                return status;
            for (int i = 1; i <= n_; ++i) {
                const double d = (plus.Residual(i, xp) - minus.Residual(i, xm)) / (2.0 * h);
                const double g = at.G(i, j);
                const double rounding = kRounding * std::numeric_limits<double>::epsilon() *
                                        std::max(plus.Magnitude(i, xp), minus.Magnitude(i, xm)) / h;
                if (std::fabs(g - d) > relative * std::max(std::fabs(g), std::fabs(d)) +
                                           kRowShare * rowLargest[static_cast<size_t>(i)] + rounding + kFloor)
                    mismatches.push_back({i, j, g, d});
            }
        }
        return Load(x, at);
    }

    // "node name" or "branch k" for an unknown.
    std::string NameOf(int unknown) const
    {
        for (int e = 0; e < run_.nodes.count; ++e)
            if (run_.nodes.entries[static_cast<size_t>(e)].number == unknown)
                return run_.nodes.entries[static_cast<size_t>(e)].Name();
        return "branch " + std::to_string(unknown);
    }

    // One line per mismatch: row, column, the stamped entry and its difference quotient.
    std::string Describe(const std::vector<CMismatch>& mismatches) const
    {
        std::ostringstream text;
        text.precision(8);
        for (const CMismatch& m : mismatches)
            text << "  d(row " << NameOf(m.row) << ")/d(" << NameOf(m.col) << "): stamped " << m.stamped
                 << ", differences " << m.differenced << "\n";
        return text.str();
    }

private:
    struct Cell {
        double* value;
        int row;
        int col;
    };
    CThread& run_;
    int n_ = 0;
    std::vector<Cell> cells_;
};

} // namespace jacobian
