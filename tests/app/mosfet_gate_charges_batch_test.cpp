// The gate charges of level 1 to 3 MOSFETs in a transient run by the built program ("ondrix @file"):
// a device held at rest by DC sources on all four terminals prints on every row, the operating
// point's row (T = 0) and the first time point included, QGS = CGS·VGS, QGD = CGD·VGD and
// QGB = CGB·VGB with Meyer's capacitances written out here:
//  - Cox = 3.9·ε0/TOX·Leff·Weff (Leff = L − 2·LD, Weff = W, level 3 W − 2·WD), the overlaps
//    CGSO·W, CGDO·W, CGBO·Leff;
//  - cut-off (VGS − VON ≤ −PHI): CGB = Cox + CGBO·Leff, CGS and CGD the overlaps alone;
//  - saturation (VDS ≥ VDSAT): CGS = 2/3·Cox + CGSO·W, CGD and CGB the overlaps;
//  - triode (level 1, VBS = 0: VON = VTO, VDSAT = VGS − VTO; d = 2·VDSAT − VDS):
//    CGS = 2/3·Cox·(1 − ((VDSAT − VDS)/d)²) + CGSO·W, CGD = 2/3·Cox·(1 − (VDSAT/d)²) + CGDO·W;
//  - level 1 saturation at VBS = −1: VON = VTO + GAMMA·(√(PHI − VBS) − √PHI), VDSAT = VGS − VON.
// Within 2e-6 relative (the printed seven digits). Before, those rows printed 0: the charges held
// only their change since the operating point. The same holds for the first run of the modes that
// carry a state over ("Leave", "Retrace"): it has no earlier run to carry from (its charges grew
// from 0 before).
#include "shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using valuetable::ParseTables;
using valuetable::ValueTable;

constexpr double kGateOxidePermittivity = 3.9 * 8.854214871e-12;

struct Bias {
    double vd, vg, vb;
};

struct HandCaps {
    double cgs, cgd, cgb;
};

struct ChargeCase {
    const char* name;
    const char* card;
    double l, w, tox;
    Bias bias;
    HandCaps (*caps)(double cox, const Bias& bias);
};

constexpr double kCgso = 3e-10, kCgdo = 2.5e-10, kCgbo = 2e-10;

HandCaps CutOff(double cox, const Bias&)
{
    return {0.0, 0.0, cox};
}

HandCaps SaturatedLevelOne(double cox, const Bias& b)
{
    const double von = 0.8 + 0.4 * (std::sqrt(0.65 - b.vb) - std::sqrt(0.65));
    EXPECT_GE(b.vd, b.vg - von);
    return {2.0 / 3.0 * cox, 0.0, 0.0};
}

HandCaps TriodeLevelOne(double cox, const Bias& b)
{
    const double vdsat = b.vg - 0.8;
    EXPECT_LT(b.vd, vdsat);
    const double d = 2.0 * vdsat - b.vd;
    const double gs = 2.0 / 3.0 * cox * (1.0 - (vdsat - b.vd) * (vdsat - b.vd) / (d * d));
    const double gd = 2.0 / 3.0 * cox * (1.0 - vdsat * vdsat / (d * d));
    return {gs, gd, 0.0};
}

const std::string kOverlaps = " CGSO=3E-10 CGDO=2.5E-10 CGBO=2E-10";
const std::string kLevelOne = "LEVEL=1 VTO=0.8 KP=60U GAMMA=0.4 PHI=0.65 LAMBDA=0.02 TOX=20N" + kOverlaps;

std::string AtRest(const ChargeCase& c)
{
    char sources[160];
    std::snprintf(sources, sizeof sources, "VD D 0 DC %g\nVG G 0 DC %g\nVB B 0 DC %g\n", c.bias.vd, c.bias.vg,
                  c.bias.vb);
    char device[80];
    std::snprintf(device, sizeof device, "M1 D G 0 B NM L=%gU W=%gU\n", c.l * 1e6, c.w * 1e6);
    return std::string("MOSFET at rest\n") + sources + device + ".MODEL NM NMOS (" + c.card + ")\n" +
           ".TRAN 1N 20N\n.PRINT TRAN QGS(M1) QGD(M1) QGB(M1) CGS(M1) CGD(M1) CGB(M1)\n.END\n";
}

TEST(MosfetGateChargesBatch, AtRestTheyAreMeyersCapacitancesTimesTheVoltagesOnEveryRow)
{
    const ChargeCase cases[] = {
        {"level 1, saturation", kLevelOne.c_str(), 2e-6, 10e-6, 20e-9, {3.0, 2.0, -1.0}, SaturatedLevelOne},
        {"level 1, triode", kLevelOne.c_str(), 2e-6, 10e-6, 20e-9, {0.5, 4.0, 0.0}, TriodeLevelOne},
        {"level 1, cut-off", kLevelOne.c_str(), 2e-6, 10e-6, 20e-9, {3.0, -1.0, 0.0}, CutOff},
        {"level 2, cut-off", "LEVEL=2 VTO=0.7 KP=50U GAMMA=0.5 PHI=0.7 TOX=25N NSUB=1E16 UO=600 CGSO=3E-10 "
                             "CGDO=2.5E-10 CGBO=2E-10",
         1.5e-6, 12e-6, 25e-9, {2.0, -1.5, -0.5}, CutOff},
        {"level 3, cut-off", "LEVEL=3 VTO=0.7 KP=80U GAMMA=0.5 PHI=0.7 TOX=15N NSUB=5E16 UO=500 VMAX=1.5E5 "
                             "THETA=0.1 ETA=0.05 KAPPA=0.2 XJ=0.2U CGSO=3E-10 CGDO=2.5E-10 CGBO=2E-10",
         1.5e-6, 15e-6, 15e-9, {2.5, -1.2, 0.0}, CutOff},
    };
    const char* const modes[] = {"", " /STATEVAR Leave", " /STATEVAR Retrace"};
    for (const ChargeCase& c : cases)
        for (const char* mode : modes) {
            SCOPED_TRACE(std::string(c.name) + mode);
            TempDir dir;
            WriteBytes(dir / "rest.cir", AtRest(c));
            WriteBytes(dir / "runs.bat", std::string("rest.cir /T") + mode + "\n");
            ASSERT_EQ(testdoubles::RunBatchFile(dir, "runs.bat"), kExitOk) << testdoubles::BatchReport(dir, "runs");
            const std::vector<ValueTable> tables = ParseTables(testdoubles::ReadText(dir, "rest.TNO"));
            ASSERT_EQ(tables.size(), 1u) << testdoubles::ReadText(dir, "rest.TNO");
            const ValueTable& t = tables[0];
            ASSERT_EQ(t.rows.size(), 21u);

            const double cox = kGateOxidePermittivity / c.tox * c.l * c.w;
            const HandCaps intrinsic = c.caps(cox, c.bias);
            const double cgs = intrinsic.cgs + kCgso * c.w;
            const double cgd = intrinsic.cgd + kCgdo * c.w;
            const double cgb = intrinsic.cgb + kCgbo * c.l;
            const double vgs = c.bias.vg, vgd = c.bias.vg - c.bias.vd, vgb = c.bias.vg - c.bias.vb;
            const struct {
                const char* column;
                double hand;
            } expected[] = {
                {"QGS(M1)", cgs * vgs}, {"QGD(M1)", cgd * vgd}, {"QGB(M1)", cgb * vgb},
                {"CGS(M1)", cgs},       {"CGD(M1)", cgd},       {"CGB(M1)", cgb},
            };
            for (const auto& e : expected) {
                const int column = t.Column(e.column);
                ASSERT_GE(column, 0) << e.column;
                for (const std::vector<double>& row : t.rows)
                    ASSERT_NEAR(row[static_cast<size_t>(column)], e.hand, 2e-6 * std::fabs(e.hand))
                        << e.column << " at " << row[0];
            }
        }
}

} // namespace
