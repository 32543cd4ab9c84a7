// The conductances of the MOSFET channel equations against central differences of the drain
// current the same functions return: gm = ∂Id/∂vgs, gds = ∂Id/∂vds, gmbs = ∂Id/∂vbs, for each level
// and for model cards that switch on each part of the equations (weak inversion, mobility
// degradation, the two saturation rules of level 2, the channel-length modulation from LAMBDA or
// from the depletion width, velocity saturation, static feedback and the short- and narrow-channel
// terms), over a bias grid from below threshold to strong inversion, linear to saturated, with the
// bulk reverse and slightly forward biased. The whole-device check of the stamped matrix
// (jacobian_check_test.cpp) covers the load around these functions.
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "models/mos_equations.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr double kNominalKelvin = 300.15;

struct ChannelCardCase {
    const char* name;
    const char* card;   // NAME=value pairs of the .MODEL card
    double l, w;        // drawn size, metres
};
void PrintTo(const ChannelCardCase& c, std::ostream* out) { *out << c.name; }

// The cards of the whole-device check, then variants that take the other branches.
const ChannelCardCase kChannelCards[] = {
    {"Level1", "LEVEL=1 VTO=0.7 KP=100U GAMMA=0.4 PHI=0.65 LAMBDA=0.02 TOX=20N", 2e-6, 10e-6},
    {"Level2WeakDepletionLength",
     "LEVEL=2 VTO=0.75 UO=600 TOX=20N NSUB=1E16 UCRIT=2E4 UEXP=0.15 XJ=0.25U LD=0.05U NFS=1E11 DELTA=0.4 NEFF=2",
     2e-6, 10e-6},
    {"Level2VelocitySaturated",
     "LEVEL=2 VTO=0.75 UO=600 TOX=20N NSUB=1E16 UCRIT=2E4 UEXP=0.15 XJ=0.25U LD=0.05U NFS=1E11 DELTA=0.4 NEFF=2 "
     "VMAX=5E4",
     2e-6, 10e-6},
    {"Level2LambdaVelocitySaturated",
     "LEVEL=2 VTO=0.8 UO=500 TOX=25N NSUB=2E16 UCRIT=1E4 UEXP=0.2 LAMBDA=0.03 VMAX=1E5 XJ=0.3U", 1.5e-6, 20e-6},
    {"Level2WithoutSubstrateDoping", "LEVEL=2 VTO=0.7 KP=60U GAMMA=0.5 PHI=0.6 LAMBDA=0.02 TOX=30N", 3e-6, 6e-6},
    {"Level3Full",
     "LEVEL=3 VTO=0.7 UO=600 TOX=20N NSUB=1E16 GAMMA=0.5 PHI=0.7 VMAX=1.5E5 THETA=0.05 ETA=0.1 KAPPA=0.3 XJ=0.2U "
     "LD=0.05U NFS=1E11 DELTA=0.5",
     2e-6, 10e-6},
    {"Level3WithoutVelocitySaturation",
     "LEVEL=3 VTO=0.7 UO=600 TOX=20N NSUB=1E16 GAMMA=0.5 PHI=0.7 THETA=0.08 ETA=0.2 KAPPA=0.5 XJ=0.2U LD=0.05U "
     "NFS=1E11 DELTA=0.5",
     1e-6, 10e-6},
    {"Level3StrongInversionOnly",
     "LEVEL=3 VTO=0.6 UO=450 TOX=15N NSUB=3E16 VMAX=1E5 THETA=0.1 ETA=0.05 KAPPA=0.2 XJ=0.15U LD=0.04U WD=0.1U",
     0.8e-6, 5e-6},
};

struct CDevice {
    CMosModel model;
    CMosTemperature t;
    CMosGeometry g;
};

// The model of the card at the nominal temperature, with its size as the load derives it.
CDevice DeviceOf(const ChannelCardCase& c)
{
    CModelValues values;
    values.values.assign(static_cast<size_t>(kMosValueCount), NOT_GIVEN);
    values.values[kMosPb] = 0.8;
    std::istringstream pairs(c.card);
    std::string pair;
    while (pairs >> pair) {
        const size_t equals = pair.find('=');
        const std::string name = pair.substr(0, equals);
        std::string number = pair.substr(equals + 1);
        double scale = 1;
        if (number.back() == 'U' || number.back() == 'N') {
            scale = number.back() == 'U' ? 1e-6 : 1e-9;
            number.pop_back();
        }
        const int slot = FindModelParameter(kModelNmos, name.c_str());
        EXPECT_GE(slot, 0) << name;
        if (slot >= 0)
            values.values[static_cast<size_t>(slot)] = std::stod(number) * scale;
    }
    CDevice d;
    d.model = MosModelOf(values, 1.0, kNominalKelvin);
    d.t = MosAtTemperature(d.model, kNominalKelvin, kNominalKelvin);
    d.g.leff = c.l - 2 * d.model.ld;
    d.g.weff = d.model.level == 3 ? c.w - 2 * d.model.wd : c.w;
    d.g.beta = d.t.kp * d.g.weff / d.g.leff;
    d.g.oxideCap = d.model.oxideCapFactor * d.g.leff * d.g.weff;
    MosSizeTerms(d.model, d.g);
    return d;
}

CMosChannel Channel(const CDevice& d, double vgs, double vds, double vbs)
{
    switch (d.model.level) {
    case 2:
        return MosChannelLevel2(d.model, d.t, d.g, vgs, vds, vbs);
    case 3:
        return MosChannelLevel3(d.model, d.t, d.g, vgs, vds, vbs);
    default:
        return MosChannelLevel1(d.model, d.t, d.g, vgs, vds, vbs);
    }
}

class MosChannelDerivatives : public ::testing::TestWithParam<ChannelCardCase> {};

// Each conductance within 1e-5 of the central difference (step 1 µV: its truncation error is of
// order (h/(n·Vt))² even in weak inversion), beside the rounding of the currents it divides by 2h.
TEST_P(MosChannelDerivatives, ConductancesAreTheDerivativesOfTheDrainCurrent)
{
    constexpr double step = 1e-6;
    constexpr double relative = 1e-5;
    const CDevice d = DeviceOf(GetParam());
    ASSERT_EQ(d.model.level, GetParam().name[5] - '0');
    int conducting = 0, weak = 0, saturated = 0;
    std::ostringstream failures;
    // vbs = 0 has a test of its own below.
    for (const double vbs : {-2.0, -0.5, -0.1, 0.2})
        for (const double vgs : {0.35, 0.55, 0.75, 0.95, 1.3, 2.1, 3.4, 5.0})
            for (const double vds : {0.01, 0.08, 0.3, 0.7, 1.5, 3.0, 5.0}) {
                const CMosChannel c = Channel(d, vgs, vds, vbs);
                if (c.id == 0)
                    continue;
                ++conducting;
                weak += vgs < c.von;
                saturated += vds > c.vdsat;
                const double stamped[3] = {c.gm, c.gds, c.gmbs};
                const char* names[3] = {"gm", "gds", "gmbs"};
                for (int k = 0; k < 3; ++k) {
                    const double dv[3] = {k == 0 ? step : 0, k == 1 ? step : 0, k == 2 ? step : 0};
                    const double up = Channel(d, vgs + dv[0], vds + dv[1], vbs + dv[2]).id;
                    const double down = Channel(d, vgs - dv[0], vds - dv[1], vbs - dv[2]).id;
                    const double differenced = (up - down) / (2 * step);
                    const double bound = relative * std::max(std::fabs(stamped[k]), std::fabs(differenced)) +
                                         32 * DBL_EPSILON * std::fabs(c.id) / step + 1e-18;
                    if (!(std::fabs(stamped[k] - differenced) <= bound))
                        failures << names[k] << " at vgs " << vgs << " vds " << vds << " vbs " << vbs << ": "
                                 << stamped[k] << " against " << differenced << " (id " << c.id << ")\n";
                }
            }
    EXPECT_EQ(failures.str(), "");
    // The grid reaches the regions it is meant to: conduction, saturation and (with NFS) weak
    // inversion.
    EXPECT_GT(conducting, 100);
    EXPECT_GT(saturated, 20);
    if (d.model.nfs != 0 && d.model.level != 1) {
        EXPECT_GT(weak, 5);
    }
}

// At vds = 0 the channel carries no current and gds is the slope of the linear region there (the
// load exchanges drain and source below 0, so the slope holds on both sides), against the
// three-point one-sided difference (−3·f(0) + 4·f(h) − f(2h))/(2h). Level 2's channel shortening
// from the depletion width tends to a value other than 0 as vds falls to 0, which that slope takes.
TEST_P(MosChannelDerivatives, AtZeroDrainVoltageGdsIsTheSlopeOfTheLinearRegion)
{
    constexpr double step = 1e-6;
    const CDevice d = DeviceOf(GetParam());
    int conducting = 0;
    for (const double vbs : {-1.0, -0.1})
        for (const double vgs : {0.55, 0.75, 1.3, 3.4}) {
            const CMosChannel c = Channel(d, vgs, 0.0, vbs);
            EXPECT_EQ(c.id, 0.0);
            EXPECT_EQ(c.gm, 0.0);
            EXPECT_EQ(c.gmbs, 0.0);
            const double slope =
                (-3 * c.id + 4 * Channel(d, vgs, step, vbs).id - Channel(d, vgs, 2 * step, vbs).id) / (2 * step);
            conducting += slope > 0;
            EXPECT_NEAR(c.gds, slope, 1e-5 * std::fabs(slope) + 1e-18) << "vgs " << vgs << " vbs " << vbs;
        }
    EXPECT_GT(conducting, 3);
}

// At vbs = 0 the forward-bias continuation of √(φ − vbs) meets the root in value and slope but not
// in curvature, and level 2's weak-inversion factor n takes that slope: with NFS its current has a
// corner there (through von, also in strong inversion), and gmbs is the slope on the reverse side,
// against the three-point one-sided difference (f(0)·3 − 4·f(−h) + f(−2h))/(2h), exact to order h².
TEST(MosChannelAtZeroBulkBias, Level2TakesTheSlopeOnTheReverseSide)
{
    constexpr double step = 1e-6;
    const CDevice d = DeviceOf(kChannelCards[1]);
    ASSERT_NE(d.model.nfs, 0.0);
    // Weak inversion, saturation and the linear region.
    for (const auto& [vgs, vds] : {std::pair{0.45, 1.0}, std::pair{1.5, 3.0}, std::pair{2.5, 0.2}}) {
        const CMosChannel c = Channel(d, vgs, vds, 0.0);
        ASSERT_GT(c.id, 0.0);
        const double reverseSide = (3 * c.id - 4 * Channel(d, vgs, vds, -step).id + Channel(d, vgs, vds, -2 * step).id) /
                                   (2 * step);
        const double forwardSide = (-3 * c.id + 4 * Channel(d, vgs, vds, step).id - Channel(d, vgs, vds, 2 * step).id) /
                                   (2 * step);
        SCOPED_TRACE(vgs);
        EXPECT_NEAR(c.gmbs, reverseSide, 1e-5 * std::fabs(reverseSide));
        // The corner is real: the two sides differ by far more than the tolerance.
        EXPECT_GT(std::fabs(forwardSide - reverseSide), 1e-3 * std::fabs(reverseSide));
    }
}

// Level 2 with VMAX but no NFS (the card of tests/app/data/numbers/mos2_vmax.cir): cut off at and
// below von, also between vbin = VTO − GAMMA·√PHI and von where the strong-inversion expression with
// the velocity-saturated vdsat would still give current; above von the current rises with the gate.
TEST(MosChannelLevel2Cutoff, VelocitySaturatedDeviceWithoutWeakInversionIsOffBelowVon)
{
    const CDevice d = DeviceOf({"Level2VmaxNoNfs", "LEVEL=2 VTO=0.8 KP=50U GAMMA=0.5 PHI=0.6 LAMBDA=0.02 TOX=25N "
                                                   "VMAX=5E4 UO=600", 2e-6, 20e-6});
    ASSERT_EQ(d.model.nfs, 0.0);
    const double vbin = 0.8 - 0.5 * std::sqrt(0.6);
    for (const double vbs : {0.0, -1.0}) {
        const double von = vbin + 0.5 * std::sqrt(0.6 - vbs);
        SCOPED_TRACE(vbs);
        for (const double vgs : {vbin - 0.1, vbin + 0.01, 0.5 * (vbin + von), von - 0.01, von}) {
            const CMosChannel c = Channel(d, vgs, 5.0, vbs);
            EXPECT_NEAR(c.von, von, 1e-12);
            EXPECT_EQ(c.id, 0.0) << vgs;
            EXPECT_EQ(c.gm, 0.0) << vgs;
        }
        double last = 0.0;
        for (const double above : {0.02, 0.1, 0.3, 1.0}) {
            const CMosChannel c = Channel(d, von + above, 5.0, vbs);
            EXPECT_GT(c.id, last) << above;
            EXPECT_GT(c.gm, 0.0) << above;
            last = c.id;
        }
    }
}

// A Newton step far from the solution can put a bulk at an absurd reverse bias (1e33 V was met on
// a 714-stage carry chain). The level-3 short-channel factor then has wponxj near 1e16, where
// wponxj / (1 + wponxj) rounds to 1, and level 2's velocity-saturation quartic meets radicands that
// rounding makes negative or zero: the channel must still give finite values and raise no
// floating-point exception (a division by zero ended the whole operating-point method).
TEST_P(MosChannelDerivatives, AnAbsurdReverseBulkBiasGivesFiniteValues)
{
    const CDevice d = DeviceOf(GetParam());
    for (const double vbs : {-1e10, -1e20, -1.2e33})
        for (const double vgs : {-3.7, 0.25, 5.0}) {
            std::feclearexcept(FE_ALL_EXCEPT);
            const CMosChannel c = Channel(d, vgs, 4.0, vbs);
            EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID)) << "vbs " << vbs << " vgs " << vgs;
            for (const double value : {c.id, c.gm, c.gds, c.gmbs, c.von, c.vdsat})
                EXPECT_TRUE(std::isfinite(value)) << "vbs " << vbs << " vgs " << vgs;
        }
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Floating nodes under a large Gmin come down to voltages such as 1e-157 V. The channel-length
// modulation from the depletion width divides by VDS, and its slopes overflowed there; below 1e-10 V
// the channel gives its limit at VDS = 0 with no floating-point exception.
TEST_P(MosChannelDerivatives, AVanishingDrainVoltageGivesTheLimitAtZero)
{
    const CDevice d = DeviceOf(GetParam());
    for (const double vgs : {1e-157, 0.5, 1.3, 3.4})
        for (const double vbs : {1e-157, -0.5}) {
            const CMosChannel atZero = Channel(d, vgs, 0.0, vbs);
            for (const double vds : {1e-300, 1e-157, 1e-20, 1e-11}) {
                SCOPED_TRACE(testing::Message() << "vgs " << vgs << " vbs " << vbs << " vds " << vds);
                std::feclearexcept(FE_ALL_EXCEPT);
                const CMosChannel c = Channel(d, vgs, vds, vbs);
                EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID));
                for (const double value : {c.id, c.gm, c.gds, c.gmbs, c.von, c.vdsat})
                    EXPECT_TRUE(std::isfinite(value));
                // The current is gds·vds: well below any tolerance. The slope is the one at 0.
                EXPECT_LE(std::fabs(c.id), std::fabs(atZero.gds) * 1e-10 + 1e-300);
                EXPECT_NEAR(c.gds, atZero.gds, 1e-9 * std::fabs(atZero.gds));
            }
        }
    std::feclearexcept(FE_ALL_EXCEPT);
}

INSTANTIATE_TEST_SUITE_P(Cards, MosChannelDerivatives, ::testing::ValuesIn(kChannelCards),
                         [](const ::testing::TestParamInfo<ChannelCardCase>& info) { return std::string(info.param.name); });

} // namespace
