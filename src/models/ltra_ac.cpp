// AC stamps of the lossy transmission line: the exact two-port of the line at jω.
//
// Branch rows (currents i1, i2 into the + pins):  y0·v1 - i1 - y0·e·v2 - e·i2 = 0 and the same
// with the ports exchanged, where y0 = sqrt(jωC/(R + jωL)) is the characteristic admittance and
// e = exp(-λ·LEN) with λ = sqrt((R + jωL)·jωC) the propagation term. The RG line keeps its
// resistive two-port at every frequency.
#include "models/ltra_devices.h"

#include "run/element_messages.h"
#include "netlist/run_object.h"
#include "solver/ac_stamping.h"
#include "support/safe_math.h"
#include "support/status_codes.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr int kMsgLtraUnsupported = 14181;

using Complex = std::complex<double>;

struct Propagation {
    Complex y0;
    Complex lambda;
};

// y0 and λ of the line at omega; false for a line outside the four cases.
bool LineAt(const CLossyLine& line, double omega, Propagation& out)
{
    const LtraLineValues& v = line.values;
    switch (line.lineCase) {
    case LtraCase::kRlc: {
        const double wl = omega * v.l;
        const double theta = 0.5 * std::atan(v.r / wl);
        const double series = std::sqrt(v.r * v.r + wl * wl);
        const double mag = std::sqrt(omega * v.c / series);
        const double thetaLambda = 0.5 * std::numbers::pi - theta;
        out.y0 = {mag * std::cos(theta), mag * std::sin(theta)};
        out.lambda = {mag * series * std::cos(thetaLambda), mag * series * std::sin(thetaLambda)};
        return true;
    }
    case LtraCase::kRc: {
        const double y = std::sqrt(0.5 * omega * v.c / v.r);
        const double l = std::sqrt(0.5 * omega * v.r * v.c);
        out.y0 = {y, y};
        out.lambda = {l, l};
        return true;
    }
    case LtraCase::kRg:
        out.y0 = {0.0, 0.0};
        out.lambda = {0.0, 0.0};
        return true;
    case LtraCase::kLc:
        out.y0 = {std::sqrt(v.c / v.l), 0.0};
        out.lambda = {0.0, omega * std::sqrt(v.l * v.c)};
        return true;
    default:
        return false;
    }
}

} // namespace

int CltraHeader::ACLoad(CThread& run, int flag)
{
    CAcLoadState& ac = run.engine.ac;
    if (flag != kAcStamp) {
        for (CDeviceInstance* item = head; item; item = item->next) {
            auto& line = static_cast<CLossyLine&>(*item);
            line.power->ClearAc();
            ACTwoPortStoredPower(ac, line.power->storedAC, line.branch, line.branch + 1, line.plusA, line.minusA,
                                 line.plusB, line.minusB);
            line.currentA.ac = ac.Value(line.branch);
            line.currentB.ac = ac.Value(line.branch + 1);
        }
        return kStatusOk;
    }
    // The incidences of the branches are the fixed part; the rest follows the frequency (and the
    // RG line's values the expressions evaluated at each pass).
    if (ac.terms == kAcFixedTerms) {
        for (CDeviceInstance* item = head; item; item = item->next) {
            auto& line = static_cast<CLossyLine&>(*item);
            const int p1 = line.plusA, n1 = line.minusA, p2 = line.plusB, n2 = line.minusB;
            const int b1 = line.branch, b2 = line.branch + 1;
            const struct {
                int row, col;
                double value;
            } ones[] = {{p1, b1, 1.0}, {n1, b1, -1.0}, {p2, b2, 1.0}, {n2, b2, -1.0}};
            for (const auto& one : ones)
                if (const int status = ACAddReal(ac, one.row, one.col, one.value))
                    return status;
        }
        return kStatusOk;
    }
    if (const int status = CalcRPN())
        return status;
    for (CDeviceInstance* item = head; item; item = item->next) {
        auto& line = static_cast<CLossyLine&>(*item);
        Propagation p;
        if (!LineAt(line, ac.omega, p))
            return ReportElementError(&run, line.element, kMsgLtraUnsupported);
        const double len = line.values.len;
        const double fade = SafeExp(-p.lambda.real() * len);
        const Complex e(fade * std::cos(p.lambda.imag() * len), -fade * std::sin(p.lambda.imag() * len));
        const Complex y0e = p.y0 * e;
        const int p1 = line.plusA, n1 = line.minusA, p2 = line.plusB, n2 = line.minusB;
        const int b1 = line.branch, b2 = line.branch + 1;
        int status = kStatusOk;
        auto real = [&](int row, int col, double value) {
            if (status == kStatusOk)
                status = ACAddReal(ac, row, col, value);
        };
        auto complex = [&](int row, int col, Complex value) {
            real(row, col, value.real());
            if (status == kStatusOk)
                status = ACAddImag(ac, row, col, value.imag());
        };
        if (line.lineCase == LtraCase::kRg) {
            const double a = (1.0 + run.options.gmin) * line.dc.a;
            const double b = (1.0 + run.options.gmin) * line.dc.b;
            const double ch = line.dc.ch;
            real(b1, p1, 1.0);
            real(b1, n1, -1.0);
            real(b1, p2, -ch);
            real(b1, n2, ch);
            real(b1, b2, a);
            real(b2, b2, ch);
            real(b2, p2, -b);
            real(b2, n2, b);
            real(b2, b1, 1.0);
        } else {
            complex(b1, p1, p.y0);
            complex(b1, n1, -p.y0);
            real(b1, b1, -1.0);
            complex(b1, p2, -y0e);
            complex(b1, n2, y0e);
            complex(b1, b2, -e);
            complex(b2, p2, p.y0);
            complex(b2, n2, -p.y0);
            real(b2, b2, -1.0);
            complex(b2, p1, -y0e);
            complex(b2, n1, y0e);
            complex(b2, b1, -e);
        }
        if (status != kStatusOk)
            return status;
    }
    return kStatusOk;
}
